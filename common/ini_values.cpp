// Value forms of the settings file.
#include "common/ini_values.h"

#include <cstring>

#include "common/text_rules.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

int32_t ParseIniNumber(const char* text, int32_t def) {
  if (!text) return def;
  const char* p = text;
  while (IsBlank(*p)) ++p;
  if (*p == '\0') return def;
  bool negative = false;
  if (*p == '+' || *p == '-') {
    negative = *p == '-';
    ++p;
  }
  // Unsigned arithmetic lets long input wrap: "4294967295" comes back as -1.
  uint32_t value = 0;
  // "0x" with no hex digit after it falls to the decimal branch, which reads the 0 and stops at
  // the x.
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && HexDigit(p[2]) >= 0) {
    for (p += 2; HexDigit(*p) >= 0; ++p) value = value * 16u + static_cast<uint32_t>(HexDigit(*p));
  } else {
    for (; *p >= '0' && *p <= '9'; ++p) value = value * 10u + static_cast<uint32_t>(*p - '0');
  }
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

void TrimTrailingLeadByte(char* text) {
  size_t len = strlen(text);
  text[CharacterPrefix(text, len, len)] = '\0';
}

const char* QuoteIniText(const char* text, char* out, size_t outSize) {
  size_t len = strlen(text);
  bool outerBlank = len > 0 && (IsBlank(text[0]) || IsBlank(text[len - 1]));
  // One quote character alone is no pair, hence the length check; differing quotes at the two ends
  // need no wrapping.
  bool outerQuotes = len >= 2 && (text[0] == '"' || text[0] == '\'') && text[len - 1] == text[0];
  if (!outerBlank && !outerQuotes) {
    CopyBounded(out, outSize, text);
    return out;
  }
  // Two quotes and the NUL take 3 bytes; returning here also keeps outSize - 2 below from wrapping
  // around.
  if (outSize < 3) {
    if (outSize) out[0] = '\0';
    return out;
  }
  out[0] = '"';
  // The closing quote and NUL stay inside out only while n is at most outSize - 3.
  size_t n = CopyBoundedN(out + 1, outSize - 2, text, len);
  out[1 + n] = '"';
  out[2 + n] = '\0';
  return out;
}
