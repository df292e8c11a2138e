/*
 * Turns a list of words into extension flags and back, both ways through kLinkExtensionWords, so a
 * new row serves reading and writing alike.
 */
#include "common/link_extensions.h"

#include <cstring>

unsigned ParseLinkExtensions(const char* answer) {
  unsigned flags = 0;
  if (!answer) return 0;
  const char* p = answer;
  while (*p) {
    while (*p == ' ') ++p;
    const char* start = p;
    while (*p && *p != ' ') ++p;
    const size_t len = static_cast<size_t>(p - start);
    if (len == 0) continue;
    for (const LinkExtensionWord& w : kLinkExtensionWords) {
      // Whole words only: the length test keeps "live" from matching the front of "livestate".
      if (strlen(w.word) == len && memcmp(w.word, start, len) == 0) flags |= w.flag;
    }
  }
  return flags;
}

std::string LinkExtensionsText(unsigned flags) {
  std::string text;
  for (const LinkExtensionWord& w : kLinkExtensionWords) {
    if (!(flags & w.flag)) continue;
    if (!text.empty()) text += ' ';
    text += w.word;
  }
  return text;
}
