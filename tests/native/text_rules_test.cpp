#include "common/link_names.h"
#include "common/text_rules.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(ReadDecimal, ConventionsTable) {
  struct Case { const char* text; int32_t value; };
  const Case cases[] = {
      {"660", 660},        {"  42abc", 42},     {"\t-17", -17},     {"+5", 5},
      {"abc", 0},          {"", 0},             {"-", 0},           {" + 3", 0},
      {"12 34", 12},       {"0x1F", 0},         {"-2147483648", INT32_MIN},
      {"4294967295", -1},  // handles print as %d; wraps rather than overflowing
  };
  for (const Case& c : cases) EXPECT_EQ(ReadDecimal(c.text), c.value) << c.text;
  EXPECT_EQ(ReadDecimal(nullptr), 0);
  EXPECT_EQ(ReadDecimalN("123", 2), 12);  // bounded: never reads past len
}

TEST(CopyBounded, CutsAndTerminates) {
  char buf[4];
  EXPECT_EQ(CopyBounded(buf, sizeof buf, "abcdef"), 3u);
  EXPECT_STREQ(buf, "abc");
  EXPECT_EQ(CopyBoundedN(buf, sizeof buf, "xy", 2), 2u);
  EXPECT_STREQ(buf, "xy");
  char unterminated[3] = {'a', 'b', 'c'};
  EXPECT_EQ(CopyBoundedN(buf, 3, unterminated, 3), 2u);
  EXPECT_STREQ(buf, "ab");
}

TEST(SplitHeadingLine, RanksAndTexts) {
  struct Case { const char* line; const char* hs; char rc; int rank; const char* text; };
  const Case cases[] = {
      {"//.Introduction", "//", '.', 1, "Introduction"},
      {"//...Detail", "//", '.', 3, "Detail"},
      {"//. Notes", "//", '.', 1, " Notes"},
      {"//.. .x", "//", '.', 2, " .x"},
      {"//.....................X", "//", '.', 19, "..X"},  // 21 rank characters
      {"#**Usage", "#", '*', 2, "Usage"},
      {"//", "//", '.', 0, ""},
      {"/", "//", '.', 0, ""},                 // shorter than the heading string
      {"", "//", '.', 0, ""},
      {"ab.c", "//", '.', 1, "c"},             // the heading string is not tested
      {"..x", "", '.', 2, "x"},
  };
  for (const Case& c : cases) {
    char text[256];
    EXPECT_EQ(SplitHeadingLine(c.line, strlen(c.hs), c.rc, text, sizeof text), c.rank) << c.line;
    EXPECT_STREQ(text, c.text) << c.line;
  }
}

TEST(SplitHeadingLine, ShiftJisTitleEndingInBackslashByte) {
  // 表 is 0x95 0x5C: its second byte is a backslash.
  const std::string line = "//.." "表";
  ASSERT_EQ(static_cast<unsigned char>(line.back()), 0x5C);
  char text[256];
  EXPECT_EQ(SplitHeadingLine(line.c_str(), 2, '.', text, sizeof text), 2);
  EXPECT_EQ(std::string(text), "表");
}

std::vector<std::string> Segments(const std::string& path) {
  std::vector<std::string> out;
  size_t pos = 0, start = 0, len = 0;
  bool last = false;
  while (NextPathSegment(path.data(), path.size(), &pos, &start, &len, &last)) {
    out.push_back(path.substr(start, len));
    if (last) break;
  }
  return out;
}

TEST(HeadingPath, Segments) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Segments("//.A"), V({"//.A"}));
  EXPECT_EQ(Segments("//.A\\\\\\//..B"), V({"//.A", "//..B"}));
  EXPECT_EQ(Segments("//.A\\\\\\ \\\\\\//...C"), V({"//.A", " ", "//...C"}));
  EXPECT_EQ(Segments("//.A\\\\\\"), V({"//.A", ""}));                 // trailing separator
  EXPECT_EQ(Segments("\\\\\\\\\\\\"), V({"", "", ""}));                  // separators only
  EXPECT_EQ(Segments("a\\\\b"), V({"a\\\\b"}));                        // two backslashes are no separator
  EXPECT_EQ(Segments(""), V({""}));
  // A Shift_JIS title ending in 0x5C splits one byte early: the same in viewer and bridge.
  const std::string hyo = "//.表";  // ... 0x95 0x5C
  EXPECT_EQ(Segments(hyo + "\\\\\\//..B"), V({"//.\x95", "\\//..B"}));
  EXPECT_TRUE(IsDummySegment(" ", 1));
  EXPECT_FALSE(IsDummySegment("  ", 2));
}

TEST(FileNameStart, WindowsPaths) {
  struct Case { const char* path; const char* name; };
  const Case cases[] = {
      {"C:\\原稿\\長編.txt", "長編.txt"},
      {"C:/原稿/長編.txt", "長編.txt"},
      {"C:長編.txt", "長編.txt"},
      {"長編.txt", "長編.txt"},
      {"\\\\server\\share\\a.txt", "a.txt"},
      {"C:\\原稿\\", "原稿\\"},            // a folder keeps its separator
      {"C:\\原稿\\\\", "原稿\\\\"},
      {"C:\\ソ\\表", "表"},                  // 0x5C trail bytes are no separators
      {"C:\\ソ表.txt", "ソ表.txt"},
      {"C:\\dir\\\x83", "\x83"},           // a lone lead byte at the end is kept as it is
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_STREQ(c.path + FileNameStart(c.path, strlen(c.path)), c.name) << c.path;
}

TEST(CharacterPrefix, CutsOnCharacterBoundaries) {
  struct Case { const char* s; size_t room; size_t keep; };
  const Case cases[] = {
      {"abc", 2, 2},            {"abc", 9, 3},
      {"a\x82\xa0" "b", 2, 1},  // never the first half of a character
      {"a\x82\xa0" "b", 3, 3},  {"ab\x81", 9, 2},  // a lone lead byte at the end goes
      {"\x81\x81", 9, 2},       // a lead byte followed by a second byte is whole
      {"", 5, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(CharacterPrefix(c.s, strlen(c.s), c.room), c.keep) << c.s;
}

TEST(FileNodeText, ComposeAndParse) {
  char out[256];
  ComposeFileNodeText("a.txt", "1234", out, sizeof out);
  EXPECT_STREQ(out, "a.txt(ID_1234)");
  EXPECT_EQ(ParseFileIdText(out), 1234);
  EXPECT_EQ(ParseFileIdText("memo.txt(ID_660)"), 660);
  EXPECT_EQ(ParseFileIdText("x(ID_9).txt(ID_660)"), 9);  // the first "(ID_" counts
  EXPECT_EQ(ParseFileIdText("no id here"), 0);
  EXPECT_EQ(ParseFileIdText("(ID_"), 0);
  EXPECT_EQ(ParseFileIdText("w(ID_-5)"), -5);
}

TEST(FileNodeText, LongNameIsShortenedIdKeptWhole) {
  std::string name(300, 'n');
  char out[256];
  ComposeFileNodeText(name.c_str(), "123456", out, sizeof out);
  EXPECT_EQ(strlen(out), 255u);
  EXPECT_EQ(std::string(out).substr(255 - 11), "(ID_123456)");
  EXPECT_EQ(ParseFileIdText(out), 123456);
  // Double-byte names are never cut inside a character.
  std::string wide;
  for (int i = 0; i < 150; ++i) wide += "あ";
  ComposeFileNodeText(wide.c_str(), "1", out, sizeof out);
  std::string s(out);
  size_t nameLen = s.size() - strlen("(ID_1)");
  EXPECT_EQ(nameLen % 2, 0u);
  EXPECT_EQ(s.substr(nameLen), "(ID_1)");
  // A name ending in a lone lead byte loses it: it would swallow the "(".
  ComposeFileNodeText("memo\x81", "7", out, sizeof out);
  EXPECT_STREQ(out, "memo(ID_7)");
  ComposeFileNodeText("\x81\x81", "7", out, sizeof out);  // a whole character stays
  EXPECT_STREQ(out, "\x81\x81(ID_7)");
  ComposeFileNodeText("m", "12\x81", out, sizeof out);  // same for the closing ")"
  EXPECT_STREQ(out, "m(ID_12)");
  // An ID that cannot fit at all is cut, never overrun.
  std::string hugeId(400, '7');
  ComposeFileNodeText("f", hugeId.c_str(), out, sizeof out);
  EXPECT_EQ(strlen(out), 255u);
}

struct Collected {
  std::vector<std::string> lines;
  static void Add(void* ctx, const char* line, size_t len) {
    static_cast<Collected*>(ctx)->lines.emplace_back(line, len);
  }
};

std::vector<std::string> Scan(const std::string& text, const std::string& marker, bool lineStart) {
  Collected c;
  size_t n = ScanHeadlines(text.data(), text.size(), marker.data(), marker.size(), lineStart,
                           &Collected::Add, &c);
  EXPECT_EQ(n, c.lines.size());
  return c.lines;
}

TEST(ScanHeadlines, Rules) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Scan("//.A\r\n//..B\r\ntext\r\n//.C", "//.", false), V({"//.A", "//..B", "//.C"}));
  EXPECT_EQ(Scan("code(); //.Title  \nx", "//.", false), V({"//.Title  "}));
  EXPECT_EQ(Scan("//.A //.B\n", "//.", false), V({"//.A //.B"}));          // once per line
  EXPECT_EQ(Scan("//.A\r//.B\n//.C", "//.", false), V({"//.A", "//.B", "//.C"}));
  EXPECT_EQ(Scan(".a\n b.c\n\t.d\n..e", ".", true), V({".a", "..e"}));
  EXPECT_EQ(Scan("//.A\n", "", false), V());                                // empty marker: none
  EXPECT_EQ(Scan("", "//.", false), V());
}

bool Find(const std::string& text, size_t start, const std::string& seg, bool lineStart, size_t* end) {
  return FindHeadingLine(text.data(), text.size(), start, seg.data(), seg.size(), lineStart, LINK_TEXT_KEEP, end);
}

bool FindKept(const std::string& text, const std::string& seg, size_t keep, size_t* end) {
  return FindHeadingLine(text.data(), text.size(), 0, seg.data(), seg.size(), false, keep, end);
}

TEST(FindHeadingLine, Rules) {
  size_t end = 0;
  std::string t = "//.A\r\n//..B\r\n//.C";
  ASSERT_TRUE(Find(t, 0, "//..B", false, &end));
  EXPECT_EQ(end, 11u);
  ASSERT_TRUE(Find(t, 0, "//.C", false, &end));  // last line without a line end
  EXPECT_EQ(end, t.size());
  EXPECT_FALSE(Find(t, 11, "//.A", false, &end));  // only after the start
  EXPECT_FALSE(Find(t, t.size(), "//.C", false, &end));
  // A longer line that merely starts with the segment is passed over.
  std::string longer = "//.AB\n//.A\n";
  ASSERT_TRUE(Find(longer, 0, "//.A", false, &end));
  EXPECT_EQ(end, 10u);
  // Line-start mode: a mid-line occurrence is passed over.
  std::string ls = "x .a\n.a\n";
  ASSERT_TRUE(Find(ls, 0, ".a", true, &end));
  EXPECT_EQ(end, 7u);
  ASSERT_TRUE(Find(ls, 0, ".a", false, &end));
  EXPECT_EQ(end, 4u);
  // Empty segment: found only at a line end, never read past the text.
  EXPECT_TRUE(Find("ab\ncd", 0, "", false, &end));
  EXPECT_EQ(end, 2u);
}

TEST(FindHeadingLine, LongLinesAreFoundByTheirKeptPart) {
  size_t end = 0;
  // keep 6: "//.あい" is 7 bytes; a cut at 6 falls inside い and keeps "//.あ".
  const std::string doc = "//.x\n//.\x82\xa0\x82\xa2\n//.ab\n";
  ASSERT_TRUE(FindKept(doc, "//.\x82\xa0", 6, &end));
  EXPECT_EQ(end, 12u);
  // Cut between characters: "//.abc" of "//.abcd".
  ASSERT_TRUE(FindKept("//.abcd\n", "//.abc", 6, &end));
  EXPECT_EQ(end, 7u);
  // A segment shorter than the kept part names another heading.
  EXPECT_FALSE(FindKept("//.abcd\n", "//.ab", 6, &end));
  // A line that is not longer than the keep must equal the segment.
  EXPECT_FALSE(FindKept("//.abc\n", "//.ab", 6, &end));
  // A lone lead byte at the end of a line is no character: cut, as the
  // bridge's headlines are.
  ASSERT_TRUE(FindKept("//.ab\x81\n", "//.ab", 6, &end));
  EXPECT_EQ(end, 6u);
  // A whole segment longer than the keep is still found as before.
  ASSERT_TRUE(FindKept("//.abcdefgh\n", "//.abcdefgh", 6, &end));
  EXPECT_EQ(end, 11u);
  // The viewer's keep, with a title of 300 bytes.
  const std::string longLine = "//." + std::string(300, 'y');
  ASSERT_TRUE(FindKept("//.z\r\n" + longLine + "\r\n", longLine.substr(0, LINK_TEXT_KEEP), LINK_TEXT_KEEP, &end));
  EXPECT_EQ(end, 6u + longLine.size());
}

TEST(CountRank, Rules) {
  const char* t = "//...x";
  EXPECT_EQ(CountRank(t, 6, 2, "."), 3u);
  EXPECT_EQ(CountRank(t, 6, 2, ".."), 3u);  // first byte only
  EXPECT_EQ(CountRank(t, 6, 6, "."), 0u);
  EXPECT_EQ(CountRank(t, 6, 99, "."), 0u);
  EXPECT_EQ(CountRank(t, 6, 2, ""), 0u);
}

TEST(MatchKeyInLine, Rules) {
  size_t s = 0, n = 0;
  std::string line = "int a; //.Title\r\n";
  ASSERT_TRUE(MatchKeyInLine(line.data(), line.size(), "//.", 3, false, &s, &n));
  EXPECT_EQ(line.substr(s, n), "//.Title");
  EXPECT_FALSE(MatchKeyInLine(line.data(), line.size(), "//.", 3, true, &s, &n));
  ASSERT_TRUE(MatchKeyInLine(line.data(), line.size(), "", 0, true, &s, &n));
  EXPECT_EQ(line.substr(s, n), "int a; //.Title");
}

TEST(PackVersion, Table) {
  struct Case { const char* v; uint32_t packed; };
  const Case cases[] = {
      {"0.73.0.1", 4784129u}, {"0.73", 4784128u}, {"1.0.0.0", 16777216u},
      {"0.300", 44u << 16},   {"", 0u},           {"1.", 1u << 24},
      {"0.72.0.0", 0x00480000u}, {".5", 0u},
  };
  for (const Case& c : cases) EXPECT_EQ(PackVersion(c.v), c.packed) << c.v;
  EXPECT_LT(PackVersion("0.73"), PackVersion("0.73.0.1"));
  EXPECT_EQ(PackVersion(nullptr), 0u);
}

}  // namespace
