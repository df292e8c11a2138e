// The heading search's match agrees with a reference that tries every
// character start; the copied outline holds one line per heading with its
// indent, text and length, and nothing is read outside the inputs.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/heading_search.h"
#include "common/outline_text.h"

namespace {

bool Lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Steps by whole characters, so a needle equal to a second byte is no match: in the bytes 81 7C,
// "|" (7C) is not found. An empty needle is never found, and a lone lead byte at the end just
// takes i past the text, which ends the loop.
bool Reference(const std::string& text, const std::string& needle) {
  if (needle.empty()) return false;
  for (size_t i = 0; i < text.size(); i += Lead(static_cast<unsigned char>(text[i])) ? 2 : 1) {
    if (text.compare(i, needle.size(), needle) == 0 && i + needle.size() <= text.size()) return true;
  }
  return false;
}

// Counts without overlaps; part must not be empty, or p would never advance.
size_t Count(const std::string& s, const std::string& part) {
  size_t n = 0;
  for (size_t p = s.find(part); p != std::string::npos; p = s.find(part, p + part.size())) ++n;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  std::string needle = in.ConsumeRandomLengthString(8);
  std::string text = in.ConsumeRandomLengthString(64);
  char* exactText = static_cast<char*>(malloc(text.size() ? text.size() : 1));
  char* exactNeedle = static_cast<char*>(malloc(needle.size() ? needle.size() : 1));
  if (!text.empty()) memcpy(exactText, text.data(), text.size());
  if (!needle.empty()) memcpy(exactNeedle, needle.data(), needle.size());
  if (HeadingTextContains(exactText, text.size(), exactNeedle, needle.size()) != Reference(text, needle)) abort();
  free(exactText);
  free(exactNeedle);

  // Outline lines of texts without line breaks, as tree items hold them.
  std::vector<OutlineLine> lines;
  while (in.remaining_bytes() > 0 && lines.size() < 32) {
    OutlineLine l;
    l.depth = in.ConsumeIntegralInRange<int>(-1, 20);
    l.dummy = in.ConsumeBool();
    l.hasLength = in.ConsumeBool();
    l.characters = in.ConsumeIntegral<uint32_t>();
    l.text = in.ConsumeRandomLengthString(16);
    // A break inside a text would look like the end of an outline line to the checks below.
    for (char& c : l.text)
      if (c == '\r' || c == '\n') c = ' ';
    lines.push_back(l);
  }
  std::string out = ComposeOutlineText(lines);
  // Breaks only separate lines, so n lines hold n - 1 of them and the last line has none.
  if (Count(out, "\r\n") != (lines.empty() ? 0 : lines.size() - 1)) abort();
  size_t begin = 0;
  for (const OutlineLine& l : lines) {
    size_t end = out.find("\r\n", begin);
    if (end == std::string::npos) end = out.size();
    std::string line = out.substr(begin, end - begin);
    size_t p = 0;
    // Depth 3 means two indents of two bytes each, and a depth of 1 or less means none. p grows
    // only after a match, so it never passes line.size(), beyond which compare would throw.
    for (int d = 1; d < l.depth; ++d, p += 2)
      if (line.compare(p, 2, "\x81\x40") != 0) abort();
    std::string shown = l.dummy ? std::string("\x81\x69\x8b\xf3\x8c\xa9\x8f\x6f\x82\xb5\x81\x6a") : l.text;
    if (line.compare(p, shown.size(), shown) != 0) abort();
    p += shown.size();
    if (l.hasLength) {
      // The tab must follow the text directly; what lies between it and the two closing bytes is
      // not compared.
      if (p >= line.size() || line[p] != '\t') abort();
      if (line.compare(line.size() - 2, 2, "\x8e\x9a") != 0) abort();
    } else if (p != line.size()) {
      abort();
    }
    begin = end + 2;
  }
  return 0;
}
