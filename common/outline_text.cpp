/*
 * Turns outline lines into Shift_JIS text in one pass, with the wording of counts and sheets taken
 * from the section length functions.
 */
#include "common/outline_text.h"

#include "common/section_lengths.h"

namespace {

// Shift_JIS bytes written out (see section_lengths.cpp).
const char kIndent[] = "\x81\x40";                                        // U+3000
const char kDummyText[] = "\x81\x69\x8b\xf3\x8c\xa9\x8f\x6f\x82\xb5\x81\x6a";  // "（空見出し）"

}  // namespace

std::string ComposeOutlineText(const std::vector<OutlineLine>& lines) {
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    const OutlineLine& l = lines[i];
    if (i > 0) out += "\r\n";
    // Depth 1 gets no indent and depth 3 gets two spaces; a depth of 0 or less gets none either.
    for (int d = 1; d < l.depth; ++d) out += kIndent;
    out += l.dummy ? std::string(kDummyText) : l.text;
    if (l.hasLength) {
      out += '\t';
      out += CharacterCountText(l.characters);
      if (l.hasSheets) {
        out += '\t';
        out += SheetsText(l.rows, l.rules);
      }
    }
  }
  return out;
}
