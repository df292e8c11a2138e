// Section lengths of a manuscript: for every heading line, the characters of
// its section's body and the rows that body takes on manuscript paper (how a
// line is counted: common/manuscript_count.h); the same for the whole file.
// The bridge counts them over the editor's whole text and sends them with the
// outline; the viewer shows them. Window-free; never reads past a length.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/manuscript_count.h"
#include "common/heading_syntax.h"

inline constexpr uint32_t MANUSCRIPT_COLUMNS = 20;  // squares in a row
inline constexpr uint32_t MANUSCRIPT_ROWS = 20;     // rows on a sheet

struct SectionLength {
  uint32_t characters = 0;  // body characters, line breaks not counted
  uint32_t rows = 0;        // manuscript rows of those body lines
  uint32_t blankless = 0;   // characters without half- and full-width spaces
};
inline bool operator==(const SectionLength& a, const SectionLength& b) {
  return a.characters == b.characters && a.rows == b.rows && a.blankless == b.blankless;
}

// Characters of one line without its line break: a Shift_JIS double-byte
// character counts one, and so does a single byte (also a lead byte that has
// nothing after it).
uint32_t CountCharacters(const char* line, size_t len);
// Every line starts a new row; an empty line takes one row.
uint32_t RowsOfLine(uint32_t characters);
// Whole sheets needed for the rows (a started sheet counts).
uint32_t SheetsOfRows(uint32_t rows);

struct OutlineLengths {
  // One entry per headline of the heading scan, in text order. A heading's
  // section runs from the line after it up to the next heading of the same
  // or a higher level (a smaller rank), so it holds its sub-sections' bodies;
  // heading lines themselves are never body. A headline without a rank is no
  // heading in the viewer: its line counts as body and its entry stays 0.
  std::vector<SectionLength> sections;
  SectionLength total;  // every body line of the file, the one before the first heading too
  CountRules rules;     // what they were counted by
};

// Heading lines are found as the bridge finds them (the heading scan with
// the syntax's marker and line-start rule) and ranked as the viewer ranks the
// headline it keeps (heading string skipped, the first rank character
// counted). Lines end at CR LF, a lone CR or a lone LF; a break at the very
// end of the text opens no further line. Body lines are counted by counting.
void ComputeSectionLengths(const char* text, size_t length, const HeadingSyntax& syntax, OutlineLengths* out,
                           const CountRules& counting = CountRules());

// One headline of an outline found otherwise (the heading rules): the offset
// of a byte of its line and its rank as the viewer counts it (below 1: no
// heading). Offsets rise.
struct HeadlineAt {
  size_t offset;
  int rank;
};
// The same counting over headlines already found, one entry per headline.
void ComputeSectionLengthsOf(const char* text, size_t length, const std::vector<HeadlineAt>& headlines,
                             OutlineLengths* out, const CountRules& counting = CountRules());

// The link item's texts (ASCII): pokes of "H <first> <c>,<r> <c>,<r> ..."
// carrying the entries from index first on, each poke at most maxBytes long,
// then one "T <count> <c>,<r>" with the number of entries and the file's
// totals. maxBytes below 64 counts as 64. With counted (only for a viewer that
// takes the "counting" extension) every record is "<c>,<r>,<b>" with the
// blank-free characters too, and the totals end in " <columns>x<rows> <1|0>",
// the format and whether ruby and annotations were left out.
std::vector<std::string> EncodeSectionLengths(const OutlineLengths& lengths, size_t maxBytes, bool counted = false);

// "20x20 1": the format and whether ruby and annotations are left out, as
// the counting request answers and the counted totals end.
std::string CountRulesText(const CountRules& rules);
// False for anything but exactly that form with sides of 10 to 60.
bool ParseCountRulesText(const char* text, size_t len, CountRules* out);

struct SectionLengthsPoke {
  char kind = 0;  // 'H' entries, 'T' totals, 'F' the file of lengths sent again
  bool counted = false;                 // the records carry blank-free characters
  uint32_t first = 0;                   // 'H': index of the first entry
  std::vector<SectionLength> entries;   // 'H'
  uint32_t count = 0;                   // 'T': number of entries in all
  SectionLength total;                  // 'T'
  CountRules rules;                     // 'T': 20 x 20 without the format
  uint32_t fileId = 0;                  // 'F'
};
// Reads one poke; false (out then holds no meaning) when it is not exactly one of the
// forms, numbers beyond 32 bits, a poke with both kinds of record and a format
// outside 10 to 60 included. Stops at len or a NUL. Without the blank-free
// figure, blankless holds the characters.
bool ParseSectionLengths(const char* data, size_t len, SectionLengthsPoke* out);

// "12,345": decimal digits with a comma before every group of three.
std::string FormatThousands(uint32_t n);
// "本文 12,345字　400字詰め 35枚" in Shift_JIS: characters, then sheets.
std::string SectionTipText(const SectionLength& length);
// With what a newer bridge sends: "本文 12,345字　空白除く 12,001字　400字詰め
// 35枚" (the blank-free figure when it is known), and for formats other than
// 20 x 20 the format before the sheets ("…　42×34 12枚").
std::string CountedTipText(const SectionLength& length, const CountRules& rules, bool blankless);
// "57枚" or "42×34 12枚".
std::string SheetsText(uint32_t rows, const CountRules& rules);
// "12,345字" in Shift_JIS.
std::string CharacterCountText(uint32_t characters);
