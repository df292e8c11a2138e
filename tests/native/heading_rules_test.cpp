// Heading rules: which lines are headings under each rule, with their
// kinds, levels and titles, the traps of each rule, the symbol list check and
// the request's answer.
#include "common/heading_rules.h"

#include <gtest/gtest.h>

#include <cstring>

#include <string>
#include <vector>

#include "common/rule_outline.h"
#include "common/section_lengths.h"

namespace {

// This build's narrow literals are Shift_JIS already; the names say where a
// text is meant as the editor holds it.
std::string Sj(const std::string& text) { return text; }
std::string Utf8(const std::string& text) { return text; }

HeadingRules Rules(bool md, bool ao, bool ch, const std::string& symbolsUtf8 = "") {
  HeadingRules r;
  r.markdown = md;
  r.aozora = ao;
  r.chapters = ch;
  r.symbols = Sj(symbolsUtf8);
  return r;
}
const HeadingRules kMarkdown = Rules(true, false, false);
const HeadingRules kAozora = Rules(false, true, false);
const HeadingRules kChapters = Rules(false, false, true);
const HeadingRules kSymbols = Rules(false, false, false, "■□◆");
const HeadingRules kAll = Rules(true, true, true, "■□◆");

// One heading of a found list: "family kind level title".
std::vector<std::string> Found(const std::string& utf8Text, const HeadingRules& rules) {
  const std::string text = Sj(utf8Text);
  std::vector<std::string> out;
  for (const RuleHeading& h : FindRuleHeadings(text.data(), text.size(), rules)) {
    out.push_back(std::to_string(h.family) + " " + std::to_string(h.kind) + " " + std::to_string(h.level) + " " +
                  Utf8(h.title));
  }
  return out;
}

struct LineCase {
  const char* line;         
  const HeadingRules* rules;
  int kind;                 // 0: no heading
  const char* title;        
};

// Lines alone: is it a heading, of which kind, with what title.
const LineCase kLines[] = {
    // Markdown
    {"# 一章", &kMarkdown, 1, "一章"},
    {"###### 六", &kMarkdown, 6, "六"},
    {"####### 七つは多すぎる", &kMarkdown, 0, ""},
    {"   ## 三つの空白まで", &kMarkdown, 2, "三つの空白まで"},
    {"    ## 四つは字下げ", &kMarkdown, 0, ""},
    {"#hashtag", &kMarkdown, 0, ""},
    {"#タグ", &kMarkdown, 0, ""},
    {"#", &kMarkdown, 1, ""},
    {"##\t題", &kMarkdown, 2, "題"},
    {"# 題 ##", &kMarkdown, 1, "題"},
    {"# 題##", &kMarkdown, 1, "題##"},
    {"# C#  ", &kMarkdown, 1, "C#"},
    {"## ###", &kMarkdown, 2, ""},
    {"＃ 全角の井桁", &kMarkdown, 0, ""},
    {"　# 全角空白の後", &kMarkdown, 0, ""},
    {"# ソ #", &kMarkdown, 1, "ソ"},
    // Aozora Bunko
    {"第一章［＃「第一章」は大見出し］", &kAozora, 1, "第一章"},
    {"旅立ち［＃「旅立ち」は中見出し］", &kAozora, 2, "旅立ち"},
    {"朝［＃「朝」は小見出し］", &kAozora, 3, "朝"},
    {"［＃３字下げ］第二章［＃「第二章」は同行大見出し］", &kAozora, 1, "第二章"},
    {"窓の外［＃「窓の外」は窓中見出し］", &kAozora, 2, "窓の外"},
    {"［＃大見出し］第三章［＃大見出し終わり］", &kAozora, 1, "第三章"},
    {"［＃中見出し］｜東京《とうきょう》へ［＃中見出し終わり］", &kAozora, 2, "東京へ"},
    {"［＃小見出し］漢字《かんじ》［＃小見出し終わり］", &kAozora, 3, "漢字"},
    {"［＃大見出し］終わりのない見出し", &kAozora, 0, ""},
    {"［＃大見出し］題［＃中見出し終わり］", &kAozora, 0, ""},
    {"本文［＃「本文」に傍点］", &kAozora, 0, ""},
    {"［#大見出し］半角の井桁［#大見出し終わり］", &kAozora, 0, ""},
    {"彼は「大見出し」と言った", &kAozora, 0, ""},
    // Chapter lines
    {"第一章", &kChapters, 2, "第一章"},
    {"第一部", &kChapters, 1, "第一部"},
    {"第三節", &kChapters, 3, "第三節"},
    {"第十二話", &kChapters, 2, "第十二話"},
    {"第12回 出会い", &kChapters, 2, "第12回 出会い"},
    {"第１２幕", &kChapters, 2, "第１２幕"},
    {"第百二十章　終わりの始まり", &kChapters, 2, "第百二十章　終わりの始まり"},
    {"　　第二章「帰郷」", &kChapters, 2, "第二章「帰郷」"},
    {"第一章：出発", &kChapters, 2, "第一章：出発"},
    {"第一章で述べたように", &kChapters, 0, ""},
    {"第一章の終わり", &kChapters, 0, ""},
    {"彼の第一章は短い", &kChapters, 0, ""},
    {"第章", &kChapters, 0, ""},
    {"第x章", &kChapters, 0, ""},
    {"序章", &kChapters, 2, "序章"},
    {"終章　そして", &kChapters, 2, "終章　そして"},
    {"プロローグ", &kChapters, 2, "プロローグ"},
    {"エピローグ。", &kChapters, 2, "エピローグ。"},
    {"幕間", &kChapters, 2, "幕間"},
    {"閑話 休題", &kChapters, 2, "閑話 休題"},
    {"閑話休題", &kChapters, 0, ""},
    {"プロローグが好きだ", &kChapters, 0, ""},
    // Line-start symbols
    {"■第一の事件", &kSymbols, 1, "■第一の事件"},
    {"　□手がかり", &kSymbols, 2, "□手がかり"},
    {"◆夜", &kSymbols, 3, "◆夜"},
    {"彼は◆を見た", &kSymbols, 0, ""},
    {"◇違う記号", &kSymbols, 0, ""},
    {"●一覧にない", &kSymbols, 0, ""},
};

TEST(HeadingRulesTable, EachLineIsOrIsNotAHeadingOfItsKind) {
  for (const LineCase& c : kLines) {
    const std::vector<std::string> got = Found(c.line, *c.rules);
    if (c.kind == 0) {
      EXPECT_TRUE(got.empty()) << c.line << " -> " << (got.empty() ? "" : got[0]);
      continue;
    }
    ASSERT_EQ(got.size(), 1u) << c.line;
    const std::string kindAndTitle = got[0].substr(got[0].find(' ') + 1);
    // A line alone is the only kind of its rule: level 1.
    EXPECT_EQ(kindAndTitle, std::to_string(c.kind) + " 1 " + c.title) << c.line;
  }
}

TEST(HeadingRulesTable, NoRuleOnFindsNothing) {
  for (const LineCase& c : kLines) EXPECT_TRUE(Found(c.line, HeadingRules()).empty()) << c.line;
}

// The trail byte of ソ and 表 is a backslash, of many characters a "#" cannot
// be, but of some it is a "`" or "[": nothing matches inside a character.
TEST(HeadingRulesTable, MatchesAreMadeOnWholeCharacters) {
  // 「ソ」 0x83 0x5C: a symbol list of ソ finds no line that holds 表 (0x95 0x5C).
  EXPECT_TRUE(Found("表です", Rules(false, false, false, "ソ")).empty());
  // ［＃ read from the second byte of a character is no annotation: a lead
  // byte right before it takes its first byte.
  std::string text = std::string("\x88") + Sj("［＃大見出し］題［＃大見出し終わり］");
  EXPECT_TRUE(FindRuleHeadings(text.data(), text.size(), kAozora).empty());
  // The same bytes on a boundary are one.
  text = Sj("あ［＃大見出し］題［＃大見出し終わり］");
  EXPECT_EQ(FindRuleHeadings(text.data(), text.size(), kAozora).size(), 1u);
  // 第 followed by 十 (0x8F 0x5C) and 章: the backslash byte is a numeral's.
  EXPECT_EQ(Found("第十章", kChapters), (std::vector<std::string>{"2 2 1 第十章"}));
  // A line of 表 then "#": the # is a character of its own, but not at the start.
  EXPECT_TRUE(Found("表# 題", kMarkdown).empty());
  // A lone lead byte at a line's end does not swallow the line break.
  text = std::string("# a\x82\r\n# b");
  EXPECT_EQ(FindRuleHeadings(text.data(), text.size(), kMarkdown).size(), 2u);
}

TEST(HeadingRulesText, FencedBlocksHoldNoMarkdownHeadings) {
  const std::string text =
      "# 前\n"
      "```\n"
      "# 中はコード\n"
      "~~~\n"
      "# まだコード\n"
      "```\n"
      "# 後\n"
      "~~~~ info\n"
      "# コード\n"
      "~~~ 閉じない\n"
      "~~~~\n"
      "## 最後\n";
  EXPECT_EQ(Found(text, kMarkdown), (std::vector<std::string>{"0 1 1 前", "0 1 1 後", "0 2 2 最後"}));
  // Other rules are not fenced.
  EXPECT_EQ(Found("```\n第一章\n```\n", Rules(true, false, true)), (std::vector<std::string>{"2 2 1 第一章"}));
}

TEST(HeadingRulesText, SetextUnderlinesAreNoHeadings) {
  EXPECT_TRUE(Found("題\n===\n本文\n---\n", kMarkdown).empty());
}

TEST(HeadingRulesText, AozoraBlockTitleIsTheFirstLineInside) {
  const std::string text =
      "［＃ここから大見出し］\r\n"
      "\r\n"
      "　第一章　｜旅《たび》の始まり\r\n"
      "副題\r\n"
      "［＃ここで大見出し終わり］\r\n"
      "［＃ここから中見出し］\r\n"
      "［＃ここで中見出し終わり］\r\n"
      "本文\r\n";
  const std::string sj = Sj(text);
  const std::vector<RuleHeading> found = FindRuleHeadings(sj.data(), sj.size(), kAozora);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(Utf8(found[0].title), "第一章　旅の始まり");
  // The heading sits on its title's line.
  EXPECT_EQ(found[0].lineBegin, Sj("［＃ここから大見出し］\r\n\r\n").size());
}

TEST(HeadingRulesText, SceneBreaksAreTitledByTheNextLine) {
  const std::string text =
      "◆\n"
      "\n"
      "　朝が来た。窓の外では雀が鳴いていて、遠くで電車の音がした。\n"
      "◇　◇　◇\n"
      "短い\n"
      "◆\n";
  EXPECT_EQ(Found(text, Rules(false, false, false, "◇◆")),
            (std::vector<std::string>{"3 2 2 ◆　朝が来た。窓の外では雀が鳴いていて、遠く", "3 1 1 ◇◇◇　短い",
                                      "3 2 2 ◆"}));
}

TEST(HeadingRulesText, LevelsAreCompressedToTheKindsPresent) {
  EXPECT_EQ(Found("中［＃「中」は中見出し］\n小［＃「小」は小見出し］\n", kAozora),
            (std::vector<std::string>{"1 2 1 中", "1 3 2 小"}));
  EXPECT_EQ(Found("第一章\n第一節\n第二章\n", kChapters),
            (std::vector<std::string>{"2 2 1 第一章", "2 3 2 第一節", "2 2 1 第二章"}));
  EXPECT_EQ(Found("## 二\n#### 四\n", kMarkdown), (std::vector<std::string>{"0 2 1 二", "0 4 2 四"}));
  // Symbols follow below the deepest kind of the other rules.
  EXPECT_EQ(Found("第一部\n第一章\n第一節\n◆\n本文\n", Rules(false, false, true, "◆")),
            (std::vector<std::string>{"2 1 1 第一部", "2 2 2 第一章", "2 3 3 第一節", "3 1 4 ◆　本文"}));
  EXPECT_EQ(Found("□下\n", kSymbols), (std::vector<std::string>{"3 2 1 □下"}));
}

TEST(HeadingRulesText, TheFirstMatchingRuleTakesALine) {
  // A Markdown heading that is also a chapter line is Markdown's.
  EXPECT_EQ(Found("# 第一章\n", kAll), (std::vector<std::string>{"0 1 1 第一章"}));
  // An annotated chapter line is Aozora's.
  EXPECT_EQ(Found("第一章［＃「第一章」は中見出し］\n", kAll), (std::vector<std::string>{"1 2 1 第一章"}));
  // A chapter line that starts with a symbol... does not: the symbol comes first.
  EXPECT_EQ(Found("■第一章\n", kAll), (std::vector<std::string>{"3 1 1 ■第一章"}));
}

// The walk passes over most lines at a glance of their first bytes and
// over most annotations at a glance of theirs; these are the lines it must
// still see, wherever they stand.
struct PlaceCase {
  const char* line;  // a heading under kAll
  int family;
};
const PlaceCase kPlaced[] = {
    {"第一章", RULE_CHAPTER},          {"　第二章　旅", RULE_CHAPTER},   {"\t 　序章", RULE_CHAPTER},
    {"# 題", RULE_MARKDOWN},           {"   ### 題", RULE_MARKDOWN},      {"■記号の行", RULE_SYMBOL},
    {"　　◆", RULE_SYMBOL},            {"夜［＃「夜」は大見出し］", RULE_AOZORA},
    {"漢字［＃「漢字」に傍点］と朝［＃「朝」は小見出し］", RULE_AOZORA},
    {"［＃３字下げ］［＃中見出し］昼［＃中見出し終わり］", RULE_AOZORA},
};

// Bytes of prose: full-width characters and, for an odd count, one ASCII letter.
std::string Prose(size_t bytes) {
  std::string out;
  for (size_t i = 0; i + 1 < bytes; i += 2) out += Sj("あ");
  if (bytes % 2) out += "a";
  return out;
}

TEST(HeadingRulesWalk, HeadingsAreFoundWhereverTheyStand) {
  // The heading's line after a line of prose of each length around the
  // walk's chunks (64 bytes) and batches (4 KB), at the text's start and end.
  const size_t before[] = {0, 1, 2, 3, 58, 59, 60, 61, 62, 63, 64, 65, 66, 127, 128, 4090, 4093, 4094, 4095, 4096, 4097};
  for (const char* end : {"\r\n", "\n", "\r"}) {
    for (const PlaceCase& c : kPlaced) {
      for (size_t b : before) {
        for (bool last : {false, true}) {
          const std::string lead = b == 0 ? std::string() : Prose(b) + end;
          const std::string text = lead + Sj(c.line) + (last ? "" : std::string(end) + Prose(b % 70) + end);
          const std::vector<RuleHeading> found = FindRuleHeadings(text.data(), text.size(), kAll);
          ASSERT_EQ(found.size(), 1u) << c.line << " after " << b << " bytes, last " << last;
          EXPECT_EQ(found[0].lineBegin, lead.size()) << c.line << " after " << b;
          EXPECT_EQ(found[0].family, c.family) << c.line << " after " << b;
        }
      }
    }
  }
}

TEST(HeadingRulesWalk, LinesThatOnlyLookLikeHeadingsAtAGlance) {
  const char* const lines[] = {
      "第一に、彼は",           // 第 then no chapter word
      "プールの水",              // プ of プロローグ
      "「第一章」",              // 「 first
      "　　",                    // spaces alone
      "　",                      // one full-width space
      "\x88# 題",                // "#" as the second byte of a character
      "\x88",                    // a lone lead byte
      "漢字［＃「漢字」に傍点］",  // an annotation that starts as a heading's does
      "見出し［＃「漢字」に傍点］",  // 見出し before the annotation
      "［＃「題」は大見出し",     // no closing bracket
  };
  for (const char* end : {"\r\n", "\n", "\r"}) {
    for (const char* line : lines) {
      for (size_t b : {0, 61, 62, 63, 4094, 4095}) {
        const std::string lead = b == 0 ? std::string() : Prose(b) + end;
        const std::string text = lead + Sj(line) + end + Prose(80) + end;
        EXPECT_TRUE(FindRuleHeadings(text.data(), text.size(), kAll).empty()) << line << " after " << b;
      }
    }
  }
}

HeadingSyntax Marker(const HeadingRules& rules = HeadingRules()) {
  HeadingSyntax syntax = MakeHeadingSyntax("//", ".");
  syntax.rules = rules;
  return syntax;
}

std::vector<std::string> Outline(const std::string& utf8Text, const HeadingRules& rules) {
  const std::string text = Sj(utf8Text);
  std::vector<std::string> out;
  for (const HeadingEntry& e : BuildRuleOutline(text.data(), text.size(), Marker(rules))) {
    out.push_back(std::to_string(e.lineStart) + " " + std::to_string(e.rank) + " " + Utf8(e.line));
  }
  return out;
}

TEST(RuleOutline, MarkersAndRulesMergeInTextOrderAndMarkersKeepTheirLines) {
  const std::string text =
      "第一章\n"          // 0
      "//.印の見出し\n"   // 7
      "//..第二節\n"      // 21: the marker has the line
      "第二章\n";         // 32
  EXPECT_EQ(Outline(text, kChapters),
            (std::vector<std::string>{"0 1 //.第一章", "7 1 //.印の見出し", "21 2 //..第二節", "32 1 //.第二章"}));
}

TEST(RuleOutline, NoRuleOnIsTheMarkerListItself) {
  const std::string text = Sj("第一章\n//.A\n# B\n//..C");
  const HeadingList plain = BuildHeadingList(text.data(), text.size(), Marker());
  const HeadingList ruled = BuildRuleOutline(text.data(), text.size(), Marker());
  ASSERT_EQ(ruled.size(), plain.size());
  for (size_t i = 0; i < plain.size(); ++i) {
    EXPECT_EQ(ruled[i].line, plain[i].line);
    EXPECT_EQ(ruled[i].lineStart, plain[i].lineStart);
    EXPECT_EQ(ruled[i].rank, plain[i].rank);
  }
}

TEST(RuleOutline, WithoutARankCharacterOnlyMarkersCount) {
  const std::string text = Sj("第一章\n");
  HeadingSyntax syntax = MakeHeadingSyntax("//", "");
  syntax.rules = kChapters;
  EXPECT_TRUE(BuildRuleOutline(text.data(), text.size(), syntax).empty());
}

TEST(RuleOutline, SectionLengthsCutAtRuleHeadings) {
  const std::string text = Sj("前書き\n第一章\n一二三\n第一節\n四五\n第二章\nあ\n");
  const HeadingList list = BuildRuleOutline(text.data(), text.size(), Marker(kChapters));
  OutlineLengths lengths;
  ComputeSectionLengthsOf(text.data(), text.size(), OutlineHeadlines(list, 2, '.'), &lengths);
  ASSERT_EQ(lengths.sections.size(), 3u);
  EXPECT_EQ(lengths.sections[0].characters, 5u);  // 一二三 and its section's 四五
  EXPECT_EQ(lengths.sections[1].characters, 2u);
  EXPECT_EQ(lengths.sections[2].characters, 1u);
  EXPECT_EQ(lengths.total.characters, 3u + 3u + 2u + 1u);
}

struct SymbolCase {
  const char* symbols;  
  const char* headingString;
  SymbolsProblem problem;
};

TEST(RuleSymbols, TheListIsCheckedCharacterByCharacter) {
  const SymbolCase cases[] = {
      {"", "//", SymbolsProblem::kNone},
      {"■□◆", "//", SymbolsProblem::kNone},
      {"■□◆◇●○★☆", "//", SymbolsProblem::kNone},
      {"■□◆◇●○★☆※", "//", SymbolsProblem::kTooMany},
      {"■*", "//", SymbolsProblem::kHalfWidth},
      {"■ｱ", "//", SymbolsProblem::kHalfWidth},
      {"■\t", "//", SymbolsProblem::kControl},
      {"■　◆", "//", SymbolsProblem::kSpace},
      {"■◆■", "//", SymbolsProblem::kRepeated},
      {"◆", "◆", SymbolsProblem::kHeadingString},
      {"□", "■□", SymbolsProblem::kHeadingString},
  };
  for (const SymbolCase& c : cases) {
    const std::string s = Sj(c.symbols), h = Sj(c.headingString);
    EXPECT_EQ(CheckRuleSymbols(s.data(), s.size(), h.data(), h.size(), nullptr), c.problem) << c.symbols;
  }
  // A lone lead byte is a single byte, not a character.
  EXPECT_EQ(CheckRuleSymbols("\x81\xa1\x81", 3, "//", 2, nullptr), SymbolsProblem::kHalfWidth);
  // 表's second byte is no match for a heading string of "\".
  const std::string hyou = Sj("表");
  EXPECT_EQ(CheckRuleSymbols(hyou.data(), hyou.size(), "\\", 1, nullptr), SymbolsProblem::kNone);
}

TEST(RulesAnswer, RoundTripsAndRefusesOtherTexts) {
  const HeadingRules rules = Rules(true, false, true, "■◆");
  const std::string answer = EncodeRulesAnswer("//", ".", rules);
  EXPECT_EQ(answer, "//\n.\nmarkdown chapters\n" + Sj("■◆") + "\n");
  std::string hs, rc;
  HeadingRules back;
  ASSERT_TRUE(ParseRulesAnswer(answer.data(), answer.size(), &hs, &rc, &back));
  EXPECT_EQ(hs, "//");
  EXPECT_EQ(rc, ".");
  EXPECT_TRUE(back == rules);

  const char* refused[] = {"__NOFILE__", "", "//\n.\n", "//\n.\nmarkdown\n\nmore"};
  for (const char* r : refused) EXPECT_FALSE(ParseRulesAnswer(r, strlen(r), &hs, &rc, &back)) << r;
  // Unknown words and bad symbols read as off.
  const std::string odd = "\n.\nmarkdown future\n*\n";
  ASSERT_TRUE(ParseRulesAnswer(odd.data(), odd.size(), &hs, &rc, &back));
  EXPECT_TRUE(back == Rules(true, false, false));
}

}  // namespace
