// One line counted by every rule agrees with a plain reference: the line's
// characters listed, the marks resolved by searching forward from each
// position, and the squares filled one by one into rows. The line is built
// from pieces that are mostly marks, closings, kanji and kana, so that the
// rules meet each other; any bytes never crash the counter.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/manuscript_count.h"

namespace {

// Shift_JIS pieces written out (this build keeps literals in UTF-8).
const char* const kPieces[] = {
    "\x81\x73",  // 《
    "\x81\x74",  // 》
    "\x81\x62",  // ｜
    "|",
    "\x81\x6d",  // ［
    "\x81\x94",  // ＃
    "\x81\x6e",  // ］
    "\x8a\xbf",  // 漢
    "\x81\x58",  // 々
    "\x82\xa0",  // あ
    "\x81\x42",  // 。
    "\x81\x76",  // 」
    "\x81\x41",  // 、
    "\x81\x40",  // full-width space
    " ",
    "a",
    "\xa1",      // ｡
    "\x81\x7c",  // －, second byte |
    "\x81",      // a lone lead byte (at the line's end it stands alone)
};

std::vector<uint32_t> Characters(const std::string& s) {
  std::vector<uint32_t> out;
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    if (lead && i + 1 < s.size()) {
      out.push_back(static_cast<uint32_t>(c) << 8 | static_cast<unsigned char>(s[i + 1]));
      i += 2;
    } else {
      out.push_back(c);
      i += 1;
    }
  }
  return out;
}

// First position at or after from holding what, or npos.
size_t Find(const std::vector<uint32_t>& c, size_t from, uint32_t what) {
  for (size_t k = from; k < c.size(); ++k)
    if (c[k] == what) return k;
  return std::string::npos;
}
size_t FindBar(const std::vector<uint32_t>& c, size_t from) {
  for (size_t k = from; k < c.size(); ++k)
    if (c[k] == 0x8162 || c[k] == '|') return k;
  return std::string::npos;
}
size_t FindDoubleClose(const std::vector<uint32_t>& c, size_t from) {
  for (size_t k = from; k + 1 < c.size(); ++k)
    if (c[k] == 0x8174 && c[k + 1] == 0x8174) return k;
  return std::string::npos;
}

bool Kanji(uint32_t x) {
  if (x == 0x8157 || x == 0x8158 || x == 0x8159 || x == 0x815A || x == 0x8396) return true;
  const uint32_t t = x & 0xFF;
  if (t < 0x40 || t == 0x7F || t > 0xFC) return false;
  if (x >= 0x889F && x <= 0x88FC) return true;
  if (x >= 0x8900 && x <= 0x9FFF) return true;
  if (x >= 0xE000 && x <= 0xEAFF) return true;
  if (x >= 0xED00 && x <= 0xEEFF) return true;
  return x >= 0xFA00 && x <= 0xFCFF;
}

std::vector<uint32_t> Seen(const std::vector<uint32_t>& c) {
  std::vector<uint32_t> seen;
  size_t i = 0;
  const size_t npos = std::string::npos;
  while (i < c.size()) {
    if (c[i] == 0x816D && i + 1 < c.size() && c[i + 1] == 0x8194) {
      size_t j = Find(c, i + 2, 0x816E);
      if (j != npos) {
        i = j + 1;
        continue;
      }
    }
    if (c[i] == 0x8173 && i + 1 < c.size() && c[i + 1] == 0x8173) {
      size_t j = FindDoubleClose(c, i + 2);
      if (j != npos) {
        seen.insert(seen.end(), c.begin() + static_cast<long>(i) + 2, c.begin() + static_cast<long>(j));
        i = j + 2;
        continue;
      }
    }
    if (c[i] == 0x8162 || c[i] == '|') {
      size_t k = Find(c, i + 1, 0x8173);
      size_t bar = FindBar(c, i + 1);
      if (k != npos && k > i + 1 && (bar == npos || bar > k)) {
        size_t m = Find(c, k + 1, 0x8174);
        if (m != npos) {
          seen.insert(seen.end(), c.begin() + static_cast<long>(i) + 1, c.begin() + static_cast<long>(k));
          i = m + 1;
          continue;
        }
      }
    }
    if (c[i] == 0x8173 && i > 0 && Kanji(c[i - 1])) {
      size_t m = Find(c, i + 1, 0x8174);
      if (m != npos) {
        i = m + 1;
        continue;
      }
    }
    seen.push_back(c[i]);
    ++i;
  }
  return seen;
}

bool Hangs(uint32_t x) {
  static const uint32_t kHang[] = {0x8141, 0x8142, 0x8143, 0x8144, 0x8166, 0x8168, 0x816A, 0x816C, 0x816E,
                                   0x8170, 0x8172, 0x8174, 0x8176, 0x8178, 0x817A, 0xA1,   0xA3,   0xA4};
  for (uint32_t h : kHang)
    if (h == x) return true;
  return false;
}

// Rows as squares filled: a row is full at columns squares; what would
// begin a new row hangs instead when it is a closing mark.
uint32_t Rows(const std::vector<uint32_t>& seen, uint32_t columns) {
  std::vector<std::vector<uint32_t>> rows;
  for (uint32_t x : seen) {
    if (rows.empty() || (rows.back().size() >= columns && !Hangs(x)))
      rows.push_back({x});
    else
      rows.back().push_back(x);
  }
  return rows.empty() ? 1 : static_cast<uint32_t>(rows.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  CountRules rules;
  rules.columns = in.ConsumeIntegralInRange<uint32_t>(0, 70);
  rules.rows = in.ConsumeIntegralInRange<uint32_t>(0, 70);
  rules.skipRuby = in.ConsumeBool();
  const bool pieces = in.ConsumeBool();
  std::string line;
  if (pieces) {
    while (in.remaining_bytes() > 0) {
      const uint8_t b = in.ConsumeIntegral<uint8_t>();
      if (b < 3 * (sizeof kPieces / sizeof kPieces[0]))
        line += kPieces[b % (sizeof kPieces / sizeof kPieces[0])];
      else
        line += static_cast<char>(b);
    }
  } else {
    line = in.ConsumeRemainingBytesAsString();
  }
  // A line never holds its break.
  for (char& ch : line)
    if (ch == '\r' || ch == '\n') ch = 'x';

  char* exact = static_cast<char*>(malloc(line.size() ? line.size() : 1));
  if (!line.empty()) memcpy(exact, line.data(), line.size());
  ManuscriptCounter counter(rules);
  const LineCount got = counter.CountLine(exact, line.size());
  // Counted again with the same counter: its buffers carry nothing over.
  const LineCount again = counter.CountLine(exact, line.size());
  free(exact);

  const CountRules sane = SaneCountRules(rules);
  const std::vector<uint32_t> all = Characters(line);
  const std::vector<uint32_t> seen = sane.skipRuby ? Seen(all) : all;
  uint32_t blankless = 0;
  for (uint32_t x : seen)
    if (x != ' ' && x != 0x8140) ++blankless;
  if (got.characters != seen.size() || got.blankless != blankless || got.rows != Rows(seen, sane.columns)) {
    fprintf(stderr, "mismatch: cols %u skip %d got %u %u %u want %zu %u %u line:", sane.columns, sane.skipRuby, got.characters, got.blankless, got.rows, seen.size(), blankless, Rows(seen, sane.columns));
    for (unsigned char ch : line) fprintf(stderr, " %02x", ch);
    fprintf(stderr, "\n");
    abort();
  }
  if (again.characters != got.characters || again.blankless != got.blankless || again.rows != got.rows) abort();
  return 0;
}
