// The text of an outline as the viewer copies it to the clipboard: one line
// per heading in tree order, indented by level, with its section length when
// one is known. Window-free.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "common/manuscript_count.h"

struct OutlineLine {
  int depth = 1;               // 1 for a heading right below its file
  std::string text;            // the heading text (ignored for a dummy)
  bool dummy = false;          // a level the text skipped
  bool hasLength = false;
  uint32_t characters = 0;     // body characters of the section
  bool hasSheets = false;      // the sheets follow the characters
  uint32_t rows = 0;           // manuscript rows of the section
  CountRules rules;            // the format they were counted on
};

// Lines joined by CR LF (none after the last); each starts with one full-width
// space (U+3000) per level below the first; a dummy heading reads
// "（空見出し）"; a known length follows as TAB and "12,345字", and its
// sheets as TAB and "51枚" ("42×34 12枚" on other formats than 20 x 20).
// Shift_JIS.
std::string ComposeOutlineText(const std::vector<OutlineLine>& lines);
