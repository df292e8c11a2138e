/*
 * Searches Shift_JIS text by a plain scan from one character start to the next.
 */
#include "common/heading_search.h"

#include <cstring>

#include "common/text_rules.h"

bool HeadingTextContains(const char* text, size_t textLength, const char* needle, size_t needleLength) {
  if (!text || !needle || needleLength == 0 || needleLength > textLength) return false;
  size_t i = 0;
  while (i + needleLength <= textLength) {
    if (memcmp(text + i, needle, needleLength) == 0) return true;
    // A lone lead byte at the end steps past textLength, which ends the loop.
    i += IsSjisLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
  }
  return false;
}
