// Section lengths of a manuscript: for every heading line, the characters of
// its section's body and the rows that body takes on 400-character manuscript
// paper (20 squares a row, 20 rows a sheet); the same for the whole file. The
// bridge counts them over the editor's whole text and sends them with the
// outline; the viewer shows them. Window-free; never reads past a length.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/heading_syntax.h"

inline constexpr uint32_t MANUSCRIPT_COLUMNS = 20;  // squares in a row
inline constexpr uint32_t MANUSCRIPT_ROWS = 20;     // rows on a sheet

struct SectionLength {
  uint32_t characters = 0;  // body characters, line breaks not counted
  uint32_t rows = 0;        // manuscript rows of those body lines
};
inline bool operator==(const SectionLength& a, const SectionLength& b) {
  return a.characters == b.characters && a.rows == b.rows;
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
};

// Heading lines are found as the bridge finds them (the heading scan with
// the syntax's marker and line-start rule) and ranked as the viewer ranks the
// headline it keeps (heading string skipped, the first rank character
// counted). Lines end at CR LF, a lone CR or a lone LF; a break at the very
// end of the text opens no further line.
void ComputeSectionLengths(const char* text, size_t length, const HeadingSyntax& syntax, OutlineLengths* out);

// One headline of an outline found otherwise (the heading rules): the offset
// of a byte of its line and its rank as the viewer counts it (below 1: no
// heading). Offsets rise.
struct HeadlineAt {
  size_t offset;
  int rank;
};
// The same counting over headlines already found, one entry per headline.
void ComputeSectionLengthsOf(const char* text, size_t length, const std::vector<HeadlineAt>& headlines,
                             OutlineLengths* out);

// The link item's texts (ASCII): pokes of "H <first> <c>,<r> <c>,<r> ..."
// carrying the entries from index first on, each poke at most maxBytes long,
// then one "T <count> <c>,<r>" with the number of entries and the file's
// totals. maxBytes below 64 counts as 64.
std::vector<std::string> EncodeSectionLengths(const OutlineLengths& lengths, size_t maxBytes);

struct SectionLengthsPoke {
  char kind = 0;  // 'H' entries, 'T' totals
  uint32_t first = 0;                   // 'H': index of the first entry
  std::vector<SectionLength> entries;   // 'H'
  uint32_t count = 0;                   // 'T': number of entries in all
  SectionLength total;                  // 'T'
};
// Reads one poke; false (out then holds no meaning) when it is not exactly one of the
// two forms, numbers beyond 32 bits included. Stops at len or a NUL.
bool ParseSectionLengths(const char* data, size_t len, SectionLengthsPoke* out);

// "12,345": decimal digits with a comma before every group of three.
std::string FormatThousands(uint32_t n);
// "本文 12,345字　400字詰め 35枚" in Shift_JIS: characters, then sheets.
std::string SectionTipText(const SectionLength& length);
// "12,345字" in Shift_JIS.
std::string CharacterCountText(uint32_t characters);
