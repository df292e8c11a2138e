#include "common/heading_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

HeadingSyntax Rule(const std::string& headingString = "//", const std::string& rankChars = ".") {
  return MakeHeadingSyntax(headingString, rankChars);
}

HeadingList List(const std::string& text, const HeadingSyntax& rule = Rule()) {
  return BuildHeadingList(text.data(), text.size(), rule);
}

std::vector<std::string> Lines(const HeadingList& list) {
  std::vector<std::string> out;
  for (const HeadingEntry& e : list) out.push_back(e.line);
  return out;
}

const char kDoc[] =
    "preamble\r\n"        // 0
    "//.A\r\n"            // 10
    "body a\r\n"          // 16
    "//..B\r\n"           // 24
    "//...C\r\n"          // 31
    "//...D\r\n"          // 39
    "text //..E tail\n"   // 47: a heading after program text
    "//.F";               // 63, no line break at the end

TEST(HeadingList, FindsEveryHeadingWithItsLineAndRank) {
  const HeadingList list = List(kDoc);
  ASSERT_EQ(Lines(list), (std::vector<std::string>{"//.A", "//..B", "//...C", "//...D", "//..E tail", "//.F"}));
  const size_t starts[] = {10, 24, 31, 39, 47, 63};
  const unsigned ranks[] = {1, 2, 3, 3, 2, 1};
  for (size_t i = 0; i < list.size(); ++i) {
    EXPECT_EQ(list[i].lineStart, starts[i]) << i;
    EXPECT_EQ(list[i].rank, ranks[i]) << i;
  }
}

TEST(HeadingList, LineEndsAndSyntaxes) {
  struct Case {
    std::string text;
    HeadingSyntax rule;
    std::vector<std::string> lines;
    std::vector<size_t> starts;
  };
  const Case cases[] = {
      {"//.a\n//.b\r//.c\r\n", Rule(), {"//.a", "//.b", "//.c"}, {0, 5, 10}},  // LF, lone CR, CRLF
      {"#**Usage\r\n# no\r\n#*x", Rule("#", "*"), {"#**Usage", "#*x"}, {0, 16}},
      // An empty heading string: only lines that begin with the rank character.
      {".one\r\n x.two\r\n..three", Rule("", "."), {".one", "..three"}, {0, 14}},
      {"", Rule(), {}, {}},
      {"//.a", Rule("", ""), {}, {}},  // an empty marker finds nothing
      {"//.a //.b\r\n", Rule(), {"//.a //.b"}, {0}},  // one heading per line
  };
  for (const Case& c : cases) {
    const HeadingList list = List(c.text, c.rule);
    EXPECT_EQ(Lines(list), c.lines) << c.text;
    std::vector<size_t> starts;
    for (const HeadingEntry& e : list) starts.push_back(e.lineStart);
    EXPECT_EQ(starts, c.starts) << c.text;
  }
}

TEST(HeadingList, RankIsCountedAfterTheHeadingString) {
  const HeadingList list = List("//.x\r\n//.......................y\r\n//. z");
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].rank, 1u);
  EXPECT_EQ(list[1].rank, 23u);  // the rank rule of the bridge counts them all
  EXPECT_EQ(list[2].rank, 1u);
}

TEST(HeadingList, SameOutlineComparesLinesInOrderNotPlaces) {
  const std::string base = "//.A\r\nbody\r\n//..B\r\n";
  struct Case {
    std::string other;
    bool same;
  };
  const Case cases[] = {
      {base, true},
      {"//.A\r\nmuch longer body text\r\n\r\n//..B\r\n", true},  // body edits only
      {"intro\r\n//.A\r\n//..B", true},                          // moved as a block
      {"//.A\r\nbody\r\n//..B\r\n//..C\r\n", false},             // added
      {"//.A\r\nbody\r\n", false},                               // removed
      {"//.A2\r\nbody\r\n//..B\r\n", false},                     // renamed
      {"//..B\r\n//.A\r\n", false},                              // moved past each other
      {"//.A\r\nbody\r\n//...B\r\n", false},                     // rank changed
      {"//.A \r\nbody\r\n//..B\r\n", false},                     // a trailing blank counts
  };
  const HeadingList a = List(base);
  for (const Case& c : cases) {
    // Both ways round: a longer list on either side is another outline.
    EXPECT_EQ(SameOutline(a, List(c.other)), c.same) << c.other;
    EXPECT_EQ(SameOutline(List(c.other), a), c.same) << "reversed: " << c.other;
  }
  EXPECT_TRUE(SameOutline(HeadingList(), HeadingList()));
  EXPECT_FALSE(SameOutline(HeadingList(), a));
  EXPECT_FALSE(SameOutline(a, HeadingList()));
}

}  // namespace
