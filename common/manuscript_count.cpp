#include "common/manuscript_count.h"

#include <algorithm>

namespace {

// Shift_JIS codes of the marks, written out: the fuzzing build's compiler
// keeps literals as they are in the source, which is UTF-8.
const uint32_t kRubyOpen = 0x8173;        // 《
const uint32_t kRubyClose = 0x8174;       // 》
const uint32_t kBarFull = 0x8162;         // ｜
const uint32_t kBarHalf = 0x7C;           // |
const uint32_t kBracketOpen = 0x816D;     // ［
const uint32_t kBracketClose = 0x816E;    // ］
const uint32_t kSharp = 0x8194;           // ＃
const uint32_t kFullSpace = 0x8140;       // U+3000

inline bool IsLead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
inline bool IsBar(uint32_t code) { return code == kBarFull || code == kBarHalf; }
inline bool IsBlank(uint32_t code) { return code == 0x20 || code == kFullSpace; }
// What can begin a ruby, an emphasis or an annotation; a line without one is
// counted in a single pass.
inline bool IsMark(uint32_t code) { return code == kRubyOpen || IsBar(code) || code == kBracketOpen; }

inline uint32_t Clamp(uint64_t n) { return n > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(n); }

// Squares filled one character at a time.
struct Layout {
  uint64_t columns;
  uint64_t characters = 0, blanks = 0, rows = 0;
  uint64_t column = 0;  // squares used in the current row; 0 before the first

  void Put(uint32_t code) {
    ++characters;
    if (IsBlank(code)) ++blanks;
    if (rows == 0) {
      rows = 1;
      column = 1;
    } else if (column < columns) {
      ++column;
    } else if (!HangsAtRowEnd(code)) {
      ++rows;
      column = 1;
    }
    // A hanging character shares the full row's last square.
  }
  LineCount Done() const {
    LineCount count;
    count.characters = Clamp(characters);
    count.blankless = Clamp(characters - blanks);
    count.rows = rows == 0 ? 1 : Clamp(rows);
    return count;
  }
};

}  // namespace

CountRules SaneCountRules(CountRules rules) {
  if (rules.columns < MANUSCRIPT_MIN_SIDE || rules.columns > MANUSCRIPT_MAX_SIDE) rules.columns = 20;
  if (rules.rows < MANUSCRIPT_MIN_SIDE || rules.rows > MANUSCRIPT_MAX_SIDE) rules.rows = 20;
  return rules;
}

bool HangsAtRowEnd(uint32_t code) {
  switch (code) {
    case 0x8141:  // 、
    case 0x8142:  // 。
    case 0x8143:  // ，
    case 0x8144:  // ．
    case 0x8166:  // ’
    case 0x8168:  // ”
    case 0x816A:  // ）
    case 0x816C:  // 〕
    case 0x816E:  // ］
    case 0x8170:  // ｝
    case 0x8172:  // 〉
    case 0x8174:  // 》
    case 0x8176:  // 」
    case 0x8178:  // 』
    case 0x817A:  // 】
    case 0xA1:    // ｡
    case 0xA3:    // ｣
    case 0xA4:    // ､
      return true;
    default:
      return false;
  }
}

bool IsRubyBaseKanji(uint32_t code) {
  if (code == 0x8157 || code == 0x8158 || code == 0x8159 || code == 0x815A || code == 0x8396) return true;  // 仝々〆〇ヶ
  const uint32_t lead = code >> 8, trail = code & 0xFF;
  if (trail < 0x40 || trail > 0xFC || trail == 0x7F) return false;  // no character at all
  if (lead == 0x88) return trail >= 0x9F;
  return (lead >= 0x89 && lead <= 0x9F) || (lead >= 0xE0 && lead <= 0xEA) || lead == 0xED || lead == 0xEE ||
         (lead >= 0xFA && lead <= 0xFC);
}

LineCount ManuscriptCounter::CountLine(const char* line, size_t len) {
  if (!line || len == 0) {
    LineCount empty;
    empty.rows = 1;
    return empty;
  }
  // The common line, without marks, in one tight pass: this runs over every
  // byte of a manuscript of tens of megabytes.
  const unsigned char* p = reinterpret_cast<const unsigned char*>(line);
  const uint64_t columns = m_rules.columns;
  const bool skip = m_rules.skipRuby;
  uint64_t characters = 0, blanks = 0, rows = 1, column = 0;
  size_t i = 0;
  while (i < len) {
    const unsigned char b = p[i];
    uint32_t code = b;
    if (b < 0x80) {
      ++i;
      if (b == ' ') ++blanks;
      if (b == '|' && skip) return CountMarkedLine(line, len);
    } else if (IsLead(b) && i + 1 < len) {
      code = static_cast<uint32_t>(b) << 8 | p[i + 1];
      i += 2;
      if (b == 0x81) {
        if (code == kFullSpace) ++blanks;
        if (skip && IsMark(code)) return CountMarkedLine(line, len);
      }
    } else {
      ++i;
    }
    ++characters;
    if (++column > columns) {
      // A hanging character shares the full row's last square.
      if (HangsAtRowEnd(code))
        column = columns;
      else {
        ++rows;
        column = 1;
      }
    }
  }
  LineCount count;
  count.characters = Clamp(characters);
  count.blankless = Clamp(characters - blanks);
  count.rows = Clamp(rows);
  return count;
}

// The marks are read left to right, the first that applies at a position:
//   ［＃…］            up to the first ］ after it: nothing
//   《《…》》          up to the first 》》 after it: the inside, as it stands
//   ｜base《reading》  base up to the first 《 after the bar, not empty, with
//                      no bar in it, and a 》 after that 《: the base
//   《reading》        right after a kanji, up to the first 》: nothing
// A mark without its closing counts as a character. The positions of each
// kind of mark are listed first, so that finding a closing is a search in a
// short list and a line full of marks is still counted in n log n.
LineCount ManuscriptCounter::CountMarkedLine(const char* line, size_t len) {
  const unsigned char* p = reinterpret_cast<const unsigned char*>(line);
  // Sized once for the longest line met, then written in place.
  if (m_codes.size() < len) m_codes.resize(len);
  uint32_t* codes = m_codes.data();
  for (int kind = 0; kind < MARK_KINDS; ++kind) m_marks[kind].clear();
  size_t n = 0;
  for (size_t i = 0; i < len;) {
    const unsigned char b = p[i];
    uint32_t code = b;
    if (IsLead(b) && i + 1 < len) {
      code = code << 8 | p[i + 1];
      i += 2;
    } else {
      ++i;
    }
    codes[n] = code;
    // Every mark is 0x81xx or the half-width bar.
    if (b == 0x81 || b == '|') {
      const uint32_t at = static_cast<uint32_t>(n);
      if (code == kRubyOpen) m_marks[MARK_OPEN].push_back(at);
      if (code == kRubyClose) {
        if (!m_marks[MARK_CLOSE].empty() && m_marks[MARK_CLOSE].back() + 1 == at)
          m_marks[MARK_DOUBLE].push_back(at - 1);
        m_marks[MARK_CLOSE].push_back(at);
      }
      if (code == kBracketClose) m_marks[MARK_BRACKET].push_back(at);
      if (IsBar(code)) m_marks[MARK_BAR].push_back(at);
    }
    ++n;
  }
  const uint32_t* c = codes;
  // The first position at or after from holding that kind, n when none.
  auto Next = [&](int kind, size_t from) -> size_t {
    const std::vector<uint32_t>& list = m_marks[kind];
    auto it = std::lower_bound(list.begin(), list.end(), from);
    return it == list.end() ? n : *it;
  };

  Layout layout{m_rules.columns};
  size_t i = 0;
  while (i < n) {
    const uint32_t x = c[i];
    if (x == kBracketOpen && i + 1 < n && c[i + 1] == kSharp) {
      const size_t j = Next(MARK_BRACKET, i + 2);
      if (j < n) {
        i = j + 1;
        continue;
      }
    }
    if (x == kRubyOpen && i + 1 < n && c[i + 1] == kRubyOpen) {
      const size_t j = Next(MARK_DOUBLE, i + 2);
      if (j < n) {
        for (size_t k = i + 2; k < j; ++k) layout.Put(c[k]);
        i = j + 2;
        continue;
      }
    }
    if (IsBar(x)) {
      const size_t k = Next(MARK_OPEN, i + 1);
      if (k < n && k > i + 1 && Next(MARK_BAR, i + 1) > k) {
        const size_t m = Next(MARK_CLOSE, k + 1);
        if (m < n) {
          for (size_t b = i + 1; b < k; ++b) layout.Put(c[b]);
          i = m + 1;
          continue;
        }
      }
    }
    if (x == kRubyOpen && i > 0 && IsRubyBaseKanji(c[i - 1])) {
      const size_t m = Next(MARK_CLOSE, i + 1);
      if (m < n) {
        i = m + 1;
        continue;
      }
    }
    layout.Put(x);
    ++i;
  }
  return layout.Done();
}

uint32_t SheetsOfRowsOn(uint32_t rows, uint32_t rowsPerSheet) {
  if (rowsPerSheet == 0) rowsPerSheet = 20;
  return rows / rowsPerSheet + (rows % rowsPerSheet ? 1 : 0);
}

uint32_t SheetTenthsOfRows(uint32_t rows, uint32_t rowsPerSheet) {
  if (rowsPerSheet == 0) rowsPerSheet = 20;
  const uint64_t tenths = (static_cast<uint64_t>(rows) * 10 + rowsPerSheet - 1) / rowsPerSheet;
  return tenths > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(tenths);
}

std::string FormatPrefixText(uint32_t columns, uint32_t rows) {
  if (columns == 20 && rows == 20) return std::string();
  return std::to_string(columns) + "\x81\x7e" + std::to_string(rows) + " ";  // "×"
}
