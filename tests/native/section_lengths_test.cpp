// Section lengths against hand-counted manuscripts, the link item's texts,
// the numbers as the tips show them, the copied outline's exact bytes and the
// heading search's text match.
#include "common/section_lengths.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/heading_search.h"
#include "common/outline_text.h"
#include "common/text_rules.h"

namespace {

HeadingSyntax DefaultRule() { return MakeHeadingSyntax("//", "."); }

OutlineLengths Lengths(const std::string& text, const HeadingSyntax& rule = DefaultRule()) {
  OutlineLengths out;
  ComputeSectionLengths(text.data(), text.size(), rule, &out);
  return out;
}

SectionLength L(uint32_t characters, uint32_t rows) {
  SectionLength l;
  l.characters = characters;
  l.rows = rows;
  l.blankless = characters;  // what the two-figure form reads as
  return l;
}

void ExpectLengths(const OutlineLengths& got, const std::vector<SectionLength>& sections, SectionLength total,
                   const char* what) {
  ASSERT_EQ(got.sections.size(), sections.size()) << what;
  for (size_t i = 0; i < sections.size(); ++i) {
    EXPECT_EQ(got.sections[i].characters, sections[i].characters) << what << ", heading " << i;
    EXPECT_EQ(got.sections[i].rows, sections[i].rows) << what << ", heading " << i;
  }
  EXPECT_EQ(got.total.characters, total.characters) << what << ", total";
  EXPECT_EQ(got.total.rows, total.rows) << what << ", total";
}

TEST(CountCharacters, DoubleAndSingleByteCountOneEach) {
  struct Case { std::string line; uint32_t characters; };
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {"あいう", 3},
      {"ab漢字", 4},
      {"ｱｲｳ", 3},               // half-width katakana: one byte each
      {"表ソ", 2},              // second bytes 0x5C stay inside their characters
      {"a\tb　c", 5},           // a tab and a full-width space are characters too
      {std::string("x\x82"), 2},  // a lead byte with nothing after it
  };
  for (const Case& c : cases) EXPECT_EQ(CountCharacters(c.line.data(), c.line.size()), c.characters) << c.line;
  EXPECT_EQ(CountCharacters(nullptr, 5), 0u);
}

TEST(ManuscriptPaper, RowsAndSheets) {
  struct Rows { uint32_t characters, rows; };
  for (Rows r : {Rows{0, 1}, Rows{1, 1}, Rows{20, 1}, Rows{21, 2}, Rows{40, 2}, Rows{41, 3}, Rows{400, 20}})
    EXPECT_EQ(RowsOfLine(r.characters), r.rows) << r.characters;
  struct Sheets { uint32_t rows, sheets; };
  for (Sheets s : {Sheets{0, 0}, Sheets{1, 1}, Sheets{20, 1}, Sheets{21, 2}, Sheets{700, 35}, Sheets{701, 36}})
    EXPECT_EQ(SheetsOfRows(s.rows), s.sheets) << s.rows;
}

// Counted by hand, line by line:
//   前書きです。                 body before the first heading: 6 characters, 1 row
//   //.第一章                    heading 0, rank 1
//   あいう…と (20 characters)    20, 1 row
//   (empty)                      0, 1 row
//   //..港にて                   heading 1, rank 2
//   ab漢字                       4, 1 row
//   x * 45                       45, 3 rows
//   //....深い                   heading 2, rank 4 (rank 3 skipped)
//   ｱｲｳ                          3, 1 row
//   //.第二章                    heading 3, rank 1
//   最後の行 (no line break)     4, 1 row
// Heading 2: 3 / 1. Heading 1: 49 / 4 of its own and heading 2's: 52 / 5.
// Heading 0: 20 / 2 and heading 1's: 72 / 7. Heading 3, the file's last: 4 / 1.
// File: 6 + 72 + 4 = 82 characters, 1 + 7 + 1 = 9 rows.
std::string Manuscript(const char* br) {
  const char* lines[] = {"前書きです。", "//.第一章", "あいうえおかきくけこさしすせそたちつてと", "",
                         "//..港にて",  "ab漢字",    "",  "//....深い", "ｱｲｳ", "//.第二章", "最後の行"};
  std::string text;
  for (size_t i = 0; i < sizeof lines / sizeof lines[0]; ++i) {
    if (i > 0) text += br;
    text += i == 6 ? std::string(45, 'x') : std::string(lines[i]);
  }
  return text;
}

TEST(SectionLengths, HandCountedManuscriptWithEveryKindOfLineBreak) {
  const std::vector<SectionLength> sections = {L(72, 7), L(52, 5), L(3, 1), L(4, 1)};
  for (const char* br : {"\r\n", "\n", "\r"}) {
    ExpectLengths(Lengths(Manuscript(br)), sections, L(82, 9), br[0] == '\r' && br[1] ? "CR LF" : br[0] == '\r' ? "CR" : "LF");
  }
  // A break at the very end opens no further (empty) line.
  ExpectLengths(Lengths(Manuscript("\r\n") + "\r\n"), sections, L(82, 9), "final break");
  // One more break there is one empty line of the last section.
  ExpectLengths(Lengths(Manuscript("\r\n") + "\r\n\r\n"), {L(72, 7), L(52, 5), L(3, 1), L(4, 2)}, L(82, 10),
                "final empty line");
}

TEST(SectionLengths, SmallCases) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<SectionLength> sections;
    SectionLength total;
  };
  const Case cases[] = {
      {"empty text", "", {}, L(0, 0)},
      {"only a line break", "\r\n", {}, L(0, 1)},
      {"no heading at all", "abc\r\nあ", {}, L(4, 2)},
      {"a heading without body", "//.A", {L(0, 0)}, L(0, 0)},
      {"heading after heading", "//.A\r\n//.B\r\nxy", {L(0, 0), L(2, 1)}, L(2, 1)},
      {"a deeper heading ends no section of a higher one", "//..a\r\n1\r\n//.b\r\n22\r\n//..c\r\n333",
       {L(1, 1), L(5, 2), L(3, 1)}, L(6, 3)},
      {"the marker inside a line makes a heading line", "code //.A\r\nbody", {L(4, 1)}, L(4, 1)},
      {"lone CR and LF mixed", "//.A\r1\n\r\n2\r\n", {L(2, 3)}, L(2, 3)},
      {"a 41-character line", "//.A\r\n" + std::string(41, 'z'), {L(41, 3)}, L(41, 3)},
  };
  for (const Case& c : cases) ExpectLengths(Lengths(c.text), c.sections, c.total, c.name);
}

TEST(SectionLengths, HeadingLinesFoundAsTheScanFindsThem) {
  // Line-start mode (empty heading string): a marker further in is body.
  const HeadingSyntax lineStart = MakeHeadingSyntax("", ".");
  ExpectLengths(Lengths(".章\r\n .x\r\nabc\r\n..節\r\nde", lineStart), {L(8, 3), L(2, 1)}, L(8, 3), "line start");
  // A headline without a rank character is no heading in the viewer: body.
  const HeadingSyntax noRank{"//", ".", false, "//"};
  ExpectLengths(Lengths("//.A\r\n//xy\r\nz", noRank), {L(5, 2), L(0, 0)}, L(5, 2), "rank 0");
  // Ranks beyond 19 count as 19, as the viewer counts them.
  const std::string deep = "//" + std::string(21, '.') + "X";
  ExpectLengths(Lengths("//.A\r\n" + deep + "\r\nab\r\n//" + std::string(19, '.') + "Y\r\nc"),
                {L(3, 2), L(2, 1), L(1, 1)}, L(3, 2), "rank 19");
}

TEST(SectionLengths, NumbersAsTheTipsShowThem) {
  struct Case { uint32_t n; const char* text; };
  const Case cases[] = {{0, "0"},         {7, "7"},         {999, "999"},          {1000, "1,000"},
                        {12345, "12,345"}, {100000, "100,000"}, {1234567, "1,234,567"}, {UINT32_MAX, "4,294,967,295"}};
  for (const Case& c : cases) EXPECT_EQ(FormatThousands(c.n), c.text);
  EXPECT_EQ(SectionTipText(L(12345, 700)), "本文 12,345字　400字詰め 35枚");
  EXPECT_EQ(SectionTipText(L(0, 0)), "本文 0字　400字詰め 0枚");
  EXPECT_EQ(SectionTipText(L(5, 20001)), "本文 5字　400字詰め 1,001枚");
  EXPECT_EQ(CharacterCountText(12345), "12,345字");
}

TEST(SectionLengthsItem, RoundTripInBoundedPokes) {
  OutlineLengths lengths;
  for (uint32_t i = 0; i < 500; ++i) lengths.sections.push_back(L(i * 977u, i * 13u));
  lengths.sections.push_back(L(UINT32_MAX, UINT32_MAX));
  lengths.total = L(123456789, 98765);
  for (size_t maxBytes : {size_t(0), size_t(64), size_t(100), size_t(4000)}) {
    std::vector<std::string> pokes = EncodeSectionLengths(lengths, maxBytes);
    ASSERT_GE(pokes.size(), 2u);
    std::vector<SectionLength> back;
    for (size_t i = 0; i + 1 < pokes.size(); ++i) {
      EXPECT_LE(pokes[i].size(), maxBytes < 64 ? 64 : maxBytes);
      SectionLengthsPoke p;
      ASSERT_TRUE(ParseSectionLengths(pokes[i].c_str(), pokes[i].size() + 1, &p)) << pokes[i];
      ASSERT_EQ(p.kind, 'H');
      EXPECT_EQ(p.first, back.size());
      back.insert(back.end(), p.entries.begin(), p.entries.end());
    }
    SectionLengthsPoke t;
    ASSERT_TRUE(ParseSectionLengths(pokes.back().c_str(), pokes.back().size(), &t));
    EXPECT_EQ(t.kind, 'T');
    EXPECT_EQ(t.count, lengths.sections.size());
    EXPECT_TRUE(t.total == lengths.total);
    EXPECT_TRUE(back == lengths.sections) << maxBytes;
  }
  // No headings: the totals alone.
  OutlineLengths none;
  none.total = L(3, 1);
  EXPECT_EQ(EncodeSectionLengths(none, 4000), std::vector<std::string>{"T 0 3,1"});
  EXPECT_EQ(EncodeSectionLengths(lengths, 4000)[0].compare(0, 12, "H 0 0,0 977,"), 0);
}

TEST(SectionLengthsItem, MalformedPokesAreRefused) {
  const char* bad[] = {"",      "H",       "H ",        "H x",      "H 0 1",         "H 0 1,",   "H 0 1,2 ",
                       "H 0  1,2", "H -1 1,2", "T 1 2",  "T 1 2,3 ", "T 1 2,3 4,5", "X 0 1,2",   "h 0 1,2",
                       "H 4294967296", "H 0 4294967296,1", "T 0 1,99999999999"};
  for (const char* b : bad) {
    SectionLengthsPoke p;
    EXPECT_FALSE(ParseSectionLengths(b, strlen(b), &p)) << b;
  }
  SectionLengthsPoke p;
  EXPECT_TRUE(ParseSectionLengths("T 0 4294967295,4294967295", 25, &p));
  EXPECT_EQ(p.total.characters, UINT32_MAX);
  // The text stops at a NUL or at the length, whichever comes first.
  EXPECT_TRUE(ParseSectionLengths("H 2 5,1\0 garbage", 17, &p));
  EXPECT_EQ(p.first, 2u);
  ASSERT_EQ(p.entries.size(), 1u);
  EXPECT_TRUE(ParseSectionLengths("H 2 5,1 9,9", 7, &p));
  EXPECT_EQ(p.entries.size(), 1u);
  EXPECT_FALSE(ParseSectionLengths(nullptr, 4, &p));
}

TEST(OutlineText, ExactBytesOfASmallOutline) {
  std::vector<OutlineLine> lines(5);
  lines[0].depth = 1, lines[0].text = "第一章", lines[0].hasLength = true, lines[0].characters = 12345;
  lines[1].depth = 2, lines[1].dummy = true;
  lines[2].depth = 3, lines[2].text = "夜明け";
  lines[3].depth = 1, lines[3].text = "第二章 表", lines[3].hasLength = true, lines[3].characters = 0;
  lines[4].depth = 2, lines[4].text = "ab", lines[4].hasLength = true, lines[4].characters = 1000;
  const std::string got = ComposeOutlineText(lines);
  EXPECT_EQ(got, "第一章\t12,345字\r\n　（空見出し）\r\n　　夜明け\r\n第二章 表\t0字\r\n　ab\t1,000字");
  // The same bytes written out: U+3000 is 81 40, "字" 8E 9A, "（空見出し）" as below.
  const std::string expected =
      "\x91\xe6\x88\xea\x8f\xcd\t12,345\x8e\x9a\r\n"
      "\x81\x40\x81\x69\x8b\xf3\x8c\xa9\x8f\x6f\x82\xb5\x81\x6a\r\n"
      "\x81\x40\x81\x40\x96\xe9\x96\xbe\x82\xaf\r\n"
      "\x91\xe6\x93\xf1\x8f\xcd \x95\x5c\t0\x8e\x9a\r\n"
      "\x81\x40" "ab\t1,000\x8e\x9a";
  EXPECT_EQ(got, expected);
  EXPECT_EQ(ComposeOutlineText({}), "");
}

TEST(HeadingSearch, MatchesOnCharacterBoundariesOnly) {
  struct Case { const char* text; const char* needle; bool found; };
  const Case cases[] = {
      {"第一章　旅立ち", "旅立", true},
      {"第一章　旅立ち", "第一章　旅立ち", true},
      {"abc", "b", true},
      {"ABC", "b", false},          // case-sensitive
      {"abc", "abcd", false},
      {"abc", "", false},           // nothing typed matches nothing
      {"表", "\\", false},          // 表 is 95 5C: its second byte is no backslash
      {"ソa", "\\a", false},
      {"a\\b", "\\", true},
      {"xソ", "ソ", true},
      {"\x82\xa0\x82\xa2", "\xa0\x82", false},  // across two characters
      {"", "a", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(HeadingTextContains(c.text, strlen(c.text), c.needle, strlen(c.needle)), c.found)
        << c.text << " / " << c.needle;
}

}  // namespace
