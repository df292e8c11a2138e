// Lines counted as a contest counts them, against hand-counted tables: rows
// with closing punctuation hanging at a row's end, ruby and annotations left
// out (and kept when the writer asks for raw characters), blanks left out of
// the second figure, every page format; then whole sections and the link
// item's counted form.
#include "common/manuscript_count.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/section_lengths.h"

namespace {

std::string Times(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

LineCount Count(const std::string& line, CountRules rules = CountRules()) {
  ManuscriptCounter counter(rules);
  return counter.CountLine(line.data(), line.size());
}

CountRules Format(uint32_t columns, uint32_t rows, bool skipRuby = true) {
  CountRules r;
  r.columns = columns;
  r.rows = rows;
  r.skipRuby = skipRuby;
  return r;
}

// Every character that hangs, as the table of HangsAtRowEnd has it.
const char* const kHanging[] = {"、", "。", "，", "．", "’", "”", "）", "〕", "］", "｝", "〉", "》", "」", "』", "】",
                                "｡", "｣", "､"};

TEST(Hanging, EveryHangingCharacterSharesTheLastSquareOfAFullRow) {
  for (const char* h : kHanging) {
    // 「　」 and 19 kana fill the row; the closing mark would be square 21.
    const std::string line = "　" + Times("あ", 19) + h;
    const LineCount c = Count(line);
    EXPECT_EQ(c.rows, 1u) << line;
    EXPECT_EQ(c.characters, 21u) << line;
    // Two full rows, then the mark: it hangs on the second row.
    EXPECT_EQ(Count(Times("あ", 40) + h).rows, 2u) << h;
    EXPECT_TRUE(HangsAtRowEnd(static_cast<unsigned char>(h[0]) < 0x80 || h[1] == '\0'
                                  ? static_cast<unsigned char>(h[0])
                                  : (static_cast<unsigned char>(h[0]) << 8 | static_cast<unsigned char>(h[1]))))
        << h;
  }
}

TEST(Hanging, NowhereElse) {
  for (const char* h : kHanging) {
    // Inside a row a mark takes its own square: 21 squares are two rows.
    EXPECT_EQ(Count("あ" + std::string(h) + Times("あ", 19)).rows, 2u) << h;
    // A line's first square has no row before it to hang in.
    EXPECT_EQ(Count(std::string(h) + Times("あ", 20)).rows, 2u) << h;
    // A mark after a hanging one's row starts the next row when it is not one.
    EXPECT_EQ(Count(Times("あ", 20) + h + "あ").rows, 2u) << h;
    // A row not yet full: the mark is simply its next square.
    EXPECT_EQ(Count(Times("あ", 18) + h + "あ").rows, 1u) << h;
  }
  // Characters that look like closings but start rows as any other.
  for (const char* notHanging : {"「", "『", "（", "ー", "？", "！", "…", "あ", "a", ")", "."}) {
    EXPECT_FALSE(HangsAtRowEnd(static_cast<unsigned char>(notHanging[0]) < 0x80
                                   ? static_cast<unsigned char>(notHanging[0])
                                   : (static_cast<unsigned char>(notHanging[0]) << 8 |
                                      static_cast<unsigned char>(notHanging[1]))))
        << notHanging;
    EXPECT_EQ(Count(Times("あ", 20) + notHanging).rows, 2u) << notHanging;
  }
}

TEST(Hanging, AClosingRunSharesTheSquare) {
  // 「。」」 at a row end: both in the last square.
  EXPECT_EQ(Count(Times("あ", 20) + "。」").rows, 1u);
  EXPECT_EQ(Count("　" + Times("あ", 19) + "。」").rows, 1u);
  EXPECT_EQ(Count(Times("あ", 20) + "。」あ").rows, 2u);
  // The row after a hang starts fresh: 20 more squares fit.
  EXPECT_EQ(Count(Times("あ", 20) + "。" + Times("い", 20)).rows, 2u);
  EXPECT_EQ(Count(Times("あ", 20) + "。" + Times("い", 21)).rows, 3u);
  // On a 10-square row.
  EXPECT_EQ(Count(Times("あ", 10) + "、", Format(10, 20)).rows, 1u);
  EXPECT_EQ(Count(Times("あ", 10) + "、", Format(11, 20)).rows, 1u);
  EXPECT_EQ(Count(Times("あ", 11) + "、", Format(10, 20)).rows, 2u);
}

TEST(Ruby, MarksAndReadingsCountNothing) {
  struct Case {
    const char* line;
    uint32_t characters;
    const char* why;
  };
  const Case cases[] = {
      {"｜親《よみ》", 1, "full-width bar"},
      {"|親《よみ》", 1, "half-width bar"},
      {"｜二文字《ふたもじ》だ", 4, "a bar's base of several characters"},
      {"親《おや》", 1, "a reading right after a kanji"},
      {"漢字《かんじ》です", 4, "a run of kanji before the reading"},
      {"々《おなじ》", 1, "々 counts as a kanji"},
      {"ヶ《か》", 1, "ヶ counts as a kanji"},
      {"あ《よみ》", 5, "after kana it is no ruby"},
      {"ｱ《よみ》", 5, "after half-width kana it is no ruby"},
      {"－《よみ》", 5, "a character whose second byte is | is no bar"},
      {"\x88\xfd《よみ》", 5, "a pair that is no character is no kanji"},
      {"《よみ》", 4, "nothing before it"},
      {"親《よみ", 4, "an unclosed reading"},
      {"親《よみ」", 5, "an unclosed reading with a bracket after"},
      {"｜親", 2, "a bar without a reading"},
      {"｜《よみ》", 5, "a bar with an empty base"},
      {"｜あ｜親《よみ》", 3, "the bar nearest the reading"},
      {"あ｜い《よ》う", 3, "a bar in the middle"},
      {"《《傍点》》", 2, "emphasis counts its inside"},
      {"これは《《大事》》です", 7, "emphasis in a sentence"},
      {"《《傍点", 4, "unclosed emphasis"},
      {"親《よ》子《こ》", 2, "two readings"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Count(c.line).characters, c.characters) << c.why << ": " << c.line;
    // Raw characters when the writer asks for them.
    ManuscriptCounter raw(Format(20, 20, false));
    std::string line = c.line;
    EXPECT_EQ(raw.CountLine(line.data(), line.size()).characters, CountCharacters(line.data(), line.size())) << c.line;
  }
}

TEST(Annotations, CountNothing) {
  struct Case {
    const char* line;
    uint32_t characters;
    uint32_t rows;
  };
  const Case cases[] = {
      {"［＃改ページ］", 0, 1},                       // a line of nothing but an annotation still takes its row
      {"本文［＃「本文」に傍点］です", 4, 1},
      {"［＃ここから２字下げ］あ［＃ここで字下げ終わり］", 1, 1},
      {"［＃閉じない", 6, 1},                          // unclosed: characters
      {"［ふつうの括弧］", 8, 1},                      // not an annotation without ＃
      {"［＃注］親《おや》", 1, 1},                    // ］ is no kanji: still a reading after 親
  };
  for (const Case& c : cases) {
    const LineCount n = Count(c.line);
    EXPECT_EQ(n.characters, c.characters) << c.line;
    EXPECT_EQ(n.rows, c.rows) << c.line;
  }
  EXPECT_EQ(Count("［＃改ページ］", Format(20, 20, false)).characters, 7u);
}

TEST(Ruby, LeftOutCharactersTakeNoSquares) {
  // 20 kanji with readings fill one row; the full stop then hangs.
  const std::string line = Times("漢《かん》", 20) + "。";
  const LineCount c = Count(line);
  EXPECT_EQ(c.characters, 21u);
  EXPECT_EQ(c.rows, 1u);
  EXPECT_EQ(Count(line, Format(20, 20, false)).rows, 5u);  // 101 raw characters, the last hanging
  // A long line of marks alone is counted in one pass, and right.
  const std::string bars = Times("｜", 5000) + "親《よみ》";
  EXPECT_EQ(Count(bars).characters, 4999u + 1u);
}

TEST(Blanks, LeftOutOfTheSecondFigureOnly) {
  struct Case {
    const char* line;
    uint32_t characters, blankless;
  };
  const Case cases[] = {
      {"あ い　う", 5, 3}, {"　　", 2, 0}, {"  ", 2, 0}, {"\tタブ", 3, 3}, {"", 0, 0}, {"｜　《よみ》", 1, 0},
  };
  for (const Case& c : cases) {
    const LineCount n = Count(c.line);
    EXPECT_EQ(n.characters, c.characters) << c.line;
    EXPECT_EQ(n.blankless, c.blankless) << c.line;
  }
  // Blanks still take squares.
  EXPECT_EQ(Count(Times("　", 21)).rows, 2u);
}

TEST(Formats, RowsSheetsAndNames) {
  struct Case {
    uint32_t columns, rows;
    uint32_t rowsOf100;  // a line of 100 kana
    uint32_t sheetsOf35; // 35 lines of 40 kana
    const char* name;
  };
  const Case cases[] = {
      {20, 20, 5, 4, ""},        {40, 30, 3, 2, "40×30 "}, {42, 34, 3, 2, "42×34 "},
      {40, 40, 3, 1, "40×40 "},  {10, 60, 10, 3, "10×60 "}, {60, 10, 2, 4, "60×10 "},
  };
  for (const Case& c : cases) {
    const CountRules rules = Format(c.columns, c.rows);
    EXPECT_EQ(Count(Times("あ", 100), rules).rows, c.rowsOf100) << c.columns;
    ManuscriptCounter counter(rules);
    uint32_t rows = 0;
    const std::string line = Times("あ", 40);
    for (int i = 0; i < 35; ++i) rows += counter.CountLine(line.data(), line.size()).rows;
    EXPECT_EQ(SheetsOfRowsOn(rows, c.rows), c.sheetsOf35) << c.columns << "x" << c.rows;
    EXPECT_EQ(FormatPrefixText(c.columns, c.rows), c.name);
  }
  // Sides out of range read as 20.
  for (uint32_t bad : {0u, 9u, 61u, 4000000000u}) {
    EXPECT_EQ(SaneCountRules(Format(bad, 30)).columns, 20u) << bad;
    EXPECT_EQ(SaneCountRules(Format(30, bad)).rows, 20u) << bad;
  }
  EXPECT_EQ(Count(Times("あ", 100), Format(5, 20)).rows, 5u);
  // Tenths of sheets, rounded up.
  EXPECT_EQ(SheetTenthsOfRows(570, 20), 285u);
  EXPECT_EQ(SheetTenthsOfRows(571, 20), 286u);
  EXPECT_EQ(SheetTenthsOfRows(0, 20), 0u);
  EXPECT_EQ(SheetTenthsOfRows(34, 34), 10u);
}

TEST(SectionCounting, HandCountedSectionsWithEveryRule) {
  // //.第一章                           heading 0
  // 　親《おや》が…  21 chars seen, 1 row  (「　」, 親, 18 あ, 。)
  // ［＃改ページ］                       0 chars, 1 row
  // //.空の章                            heading 1, no body
  // //.第三章                            heading 2
  // あ い                               3 chars, 2 blank-free, 1 row
  const std::string text = "//.第一章\r\n　親《おや》" + Times("あ", 18) + "。\r\n［＃改ページ］\r\n//.空の章\r\n//.第三章\r\nあ い";
  const HeadingSyntax rule = MakeHeadingSyntax("//", ".");
  OutlineLengths got;
  ComputeSectionLengths(text.data(), text.size(), rule, &got, CountRules());
  ASSERT_EQ(got.sections.size(), 3u);
  EXPECT_EQ(got.sections[0].characters, 21u);
  EXPECT_EQ(got.sections[0].blankless, 20u);
  EXPECT_EQ(got.sections[0].rows, 2u);
  EXPECT_EQ(got.sections[1].characters, 0u);  // a heading with no body
  EXPECT_EQ(got.sections[1].rows, 0u);
  EXPECT_EQ(SheetsOfRowsOn(got.sections[1].rows, 20), 0u);
  EXPECT_EQ(got.sections[2].characters, 3u);
  EXPECT_EQ(got.sections[2].blankless, 2u);
  EXPECT_EQ(got.total.characters, 24u);
  EXPECT_EQ(got.total.rows, 3u);
  // Raw characters: 親《おや》 is 5, ［＃改ページ］ 7, and the first line takes 2 rows.
  ComputeSectionLengths(text.data(), text.size(), rule, &got, Format(20, 20, false));
  EXPECT_EQ(got.sections[0].characters, 25u + 7u);
  EXPECT_EQ(got.sections[0].rows, 3u);
}

TEST(SectionLengthsItem, CountedFormRoundTripsAndOldFormStillReads) {
  OutlineLengths lengths;
  for (uint32_t i = 0; i < 300; ++i) {
    SectionLength l;
    l.characters = i * 977;
    l.rows = i * 13;
    l.blankless = i * 900;
    lengths.sections.push_back(l);
  }
  lengths.total.characters = 123456;
  lengths.total.rows = 7890;
  lengths.total.blankless = 120000;
  lengths.rules = Format(42, 34, false);
  const std::vector<std::string> pokes = EncodeSectionLengths(lengths, 200, true);
  ASSERT_GT(pokes.size(), 2u);
  EXPECT_EQ(pokes.back(), "T 300 123456,7890,120000 42x34 0");
  std::vector<SectionLength> read;
  for (size_t i = 0; i + 1 < pokes.size(); ++i) {
    EXPECT_LE(pokes[i].size(), 200u);
    SectionLengthsPoke p;
    ASSERT_TRUE(ParseSectionLengths(pokes[i].c_str(), pokes[i].size(), &p)) << pokes[i];
    EXPECT_TRUE(p.counted);
    EXPECT_EQ(p.first, read.size());
    read.insert(read.end(), p.entries.begin(), p.entries.end());
  }
  EXPECT_EQ(read, lengths.sections);
  SectionLengthsPoke t;
  ASSERT_TRUE(ParseSectionLengths(pokes.back().c_str(), pokes.back().size(), &t));
  EXPECT_EQ(t.kind, 'T');
  EXPECT_TRUE(t.counted);
  EXPECT_EQ(t.count, 300u);
  EXPECT_EQ(t.total, lengths.total);
  EXPECT_TRUE(t.rules == lengths.rules);

  // What a viewer of the first lengths reads stays exactly as it was.
  const std::vector<std::string> old = EncodeSectionLengths(lengths, 200);
  EXPECT_EQ(old.back(), "T 300 123456,7890");
  SectionLengthsPoke o;
  ASSERT_TRUE(ParseSectionLengths(old[0].c_str(), old[0].size(), &o));
  EXPECT_FALSE(o.counted);
  EXPECT_EQ(o.entries[1].blankless, o.entries[1].characters);
  ASSERT_TRUE(ParseSectionLengths(old.back().c_str(), old.back().size(), &o));
  EXPECT_TRUE(o.rules == CountRules());
}

TEST(SectionLengthsItem, MalformedCountedPokesAreRefused) {
  for (const char* bad : {"H 0 1,2,3 4,5", "H 0 1,2 4,5,6", "H 0 1,2,", "H 0 1,2,3,4", "T 1 1,2,3", "T 1 1,2,3 20x20",
                          "T 1 1,2,3 20x20 2", "T 1 1,2,3 9x20 1", "T 1 1,2,3 20x61 1", "T 1 1,2,3 20x20 1 ",
                          "T 1 1,2 20x20 1", "T 1 1,2,3 20*20 1", "T 1 1,2,3 x20 1"}) {
    SectionLengthsPoke p;
    EXPECT_FALSE(ParseSectionLengths(bad, strlen(bad), &p)) << bad;
  }
  SectionLengthsPoke p;
  EXPECT_TRUE(ParseSectionLengths("T 1 1,2,3 60x10 1", 17, &p));
  EXPECT_EQ(p.rules.columns, 60u);
  EXPECT_EQ(p.rules.rows, 10u);
  EXPECT_TRUE(p.rules.skipRuby);
}

TEST(SectionLengthsItem, CountingRulesAndTheFileOfLengthsSentAgain) {
  EXPECT_EQ(CountRulesText(CountRules()), "20x20 1");
  EXPECT_EQ(CountRulesText(Format(42, 34, false)), "42x34 0");
  EXPECT_EQ(CountRulesText(Format(70, 34, false)), "20x34 0");  // what it cannot say it says as 20
  CountRules r;
  ASSERT_TRUE(ParseCountRulesText("40x30 0", 7, &r));
  EXPECT_TRUE(r == Format(40, 30, false));
  for (const char* bad : {"", "__NOFILE__", "40x30", "40x30 2", "40x30 1 ", "40 30 1", "4x30 1", "40x300 1", "x 1"}) {
    CountRules kept = Format(33, 33);
    EXPECT_FALSE(ParseCountRulesText(bad, strlen(bad), &kept)) << bad;
    EXPECT_TRUE(kept == Format(33, 33)) << bad;
  }
  SectionLengthsPoke p;
  ASSERT_TRUE(ParseSectionLengths("F 4711", 6, &p));
  EXPECT_EQ(p.kind, 'F');
  EXPECT_EQ(p.fileId, 4711u);
  for (const char* bad : {"F", "F ", "F x", "F 12 ", "F 99999999999"}) EXPECT_FALSE(ParseSectionLengths(bad, strlen(bad), &p)) << bad;
}

TEST(SectionTips, NameTheFormatAndTheBlankFreeFigure) {
  SectionLength l;
  l.characters = 22778;
  l.blankless = 22001;
  l.rows = 1130;
  EXPECT_EQ(CountedTipText(l, CountRules(), true), "本文 22,778字　空白除く 22,001字　400字詰め 57枚");
  EXPECT_EQ(CountedTipText(l, CountRules(), false), "本文 22,778字　400字詰め 57枚");
  EXPECT_EQ(CountedTipText(l, CountRules(), false), SectionTipText(l));
  EXPECT_EQ(CountedTipText(l, Format(42, 34), true), "本文 22,778字　空白除く 22,001字　42×34 34枚");
  EXPECT_EQ(SheetsText(1130, Format(42, 34)), "42×34 34枚");
  EXPECT_EQ(SheetsText(0, CountRules()), "0枚");
}

}  // namespace
