// The settings file's value forms against references: numbers as a 64-bit
// reading wrapped to 32 bits, quoting against the profile functions'
// trimming (outer blanks, then one pair of matching quotes), and every
// output inside its room.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/ini_values.h"

namespace {

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

int32_t ReferenceNumber(const std::string& t, int32_t def) {
  size_t i = 0;
  while (i < t.size() && Blank(t[i])) ++i;
  if (i == t.size()) return def;
  bool negative = false;
  if (t[i] == '+' || t[i] == '-') negative = t[i++] == '-';
  uint64_t v = 0;
  if (i + 2 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X') && Hex(t[i + 2]) >= 0) {
    for (i += 2; i < t.size() && Hex(t[i]) >= 0; ++i) v = v * 16 + static_cast<uint64_t>(Hex(t[i]));
  } else {
    for (; i < t.size() && t[i] >= '0' && t[i] <= '9'; ++i) v = v * 10 + static_cast<uint64_t>(t[i] - '0');
  }
  uint32_t low = static_cast<uint32_t>(v);
  if (negative) low = 0u - low;
  return static_cast<int32_t>(low);
}

std::string AsProfileReadsIt(std::string v) {
  while (!v.empty() && Blank(v.front())) v.erase(0, 1);
  while (!v.empty() && Blank(v.back())) v.pop_back();
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) v = v.substr(1, v.size() - 2);
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const int32_t def = in.ConsumeIntegral<int32_t>();
  const size_t room = in.ConsumeIntegralInRange<size_t>(0, 80);
  std::string text = in.ConsumeRemainingBytesAsString();
  text = text.substr(0, strlen(text.c_str()));  // the functions take NUL-terminated texts

  if (ParseIniNumber(text.c_str(), def) != ReferenceNumber(text, def)) abort();

  std::vector<char> trimmed(text.c_str(), text.c_str() + text.size() + 1);
  TrimTrailingLeadByte(trimmed.data());
  const size_t kept = strlen(trimmed.data());
  if (kept > text.size() || text.compare(0, kept, trimmed.data()) != 0 || kept + 1 < text.size()) abort();

  // Exactly sized: a write past the room trips ASan.
  char* out = static_cast<char*>(malloc(room ? room : 1));
  QuoteIniText(text.c_str(), out, room);
  if (room && strnlen(out, room) == room) abort();  // not terminated inside its room
  free(out);
  // With the room the header asks for, the profile functions read it back whole
  // (a line break cannot stand in a value of the file).
  if (text.find_first_of("\r\n") == std::string::npos) {
    std::vector<char> whole(text.size() + 3);
    if (AsProfileReadsIt(QuoteIniText(text.c_str(), whole.data(), whole.size())) != text) abort();
  }
  return 0;
}
