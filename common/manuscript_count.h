// How a body line is counted as a contest counts it: the characters a reader
// sees (ruby readings and annotations left out on request), the same without
// blanks, and the rows it takes on manuscript paper of a given format, with
// closing punctuation hanging at a row's end (ぶら下げ). Window-free; one
// line at a time, never past its length.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

inline constexpr uint32_t MANUSCRIPT_MIN_SIDE = 10;  // squares a row, rows a sheet
inline constexpr uint32_t MANUSCRIPT_MAX_SIDE = 60;

struct CountRules {
  uint32_t columns = 20;  // squares in a row
  uint32_t rows = 20;     // rows on a sheet
  // 「ルビと注記を数えない」: ruby marks and readings, emphasis marks and
  // ［＃…］ annotations count nothing.
  bool skipRuby = true;
};
inline bool operator==(const CountRules& a, const CountRules& b) {
  return a.columns == b.columns && a.rows == b.rows && a.skipRuby == b.skipRuby;
}
// Sides outside 10 to 60 read as 20.
CountRules SaneCountRules(CountRules rules);

struct LineCount {
  uint32_t characters = 0;  // what a reader sees, blanks included
  uint32_t blankless = 0;   // the same without half- and full-width spaces
  uint32_t rows = 0;        // manuscript rows; an empty line takes one
};

// Characters that never start a row: when one would take the first square of
// a new row it shares the last square of the row before, and so do the ones
// right after it (「。」」). code is a single byte or lead << 8 | trail.
bool HangsAtRowEnd(uint32_t code);
// The characters that count as kanji before a reading without a ruby bar
// (漢字《かんじ》): level 1 and 2 kanji, the IBM and NEC-selected extensions,
// 々 〆 〇 ヶ.
bool IsRubyBaseKanji(uint32_t code);

// Counts lines one by one, keeping its work buffers between them.
class ManuscriptCounter {
 public:
  explicit ManuscriptCounter(const CountRules& rules) : m_rules(SaneCountRules(rules)) {}
  // One line without its line break: a lead byte takes the byte after it
  // when the line holds one.
  LineCount CountLine(const char* line, size_t len);
  const CountRules& Rules() const { return m_rules; }

 private:
  LineCount CountMarkedLine(const char* line, size_t len);

  enum { MARK_OPEN, MARK_CLOSE, MARK_BRACKET, MARK_BAR, MARK_DOUBLE, MARK_KINDS };
  CountRules m_rules;
  std::vector<uint32_t> m_codes;              // the marked line's characters
  std::vector<uint32_t> m_marks[MARK_KINDS];  // where 《, 》, ］, a bar and 》》 stand in it
};

// Whole sheets needed for rows on a sheet of rowsPerSheet rows (a started
// sheet counts; rowsPerSheet 0 reads as 20).
uint32_t SheetsOfRowsOn(uint32_t rows, uint32_t rowsPerSheet);
// Sheets to one decimal, rounded up, in tenths (57 rows on 20-row sheets:
// 29, which reads 2.9).
uint32_t SheetTenthsOfRows(uint32_t rows, uint32_t rowsPerSheet);
// "42×34 " for formats other than 20 × 20, "" for 20 × 20; Shift_JIS.
std::string FormatPrefixText(uint32_t columns, uint32_t rows);
