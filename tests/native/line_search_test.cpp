#include "common/line_search.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/text_rules.h"

namespace {

const LineBreaks kAll{true, true};
const LineBreaks kCrLfAndLf{true, false};
const LineBreaks kCrLfOnly{false, false};

std::vector<size_t> Starts(const std::string& t, LineBreaks rule) {
  std::vector<size_t> out;
  for (size_t line = 0;; ++line) {
    const size_t s = LineStartOf(t.data(), t.size(), rule, line);
    if (s == TEXT_NPOS) break;
    out.push_back(s);
  }
  return out;
}

TEST(LineSearch, LinesUnderEachRuleOfBreaks) {
  struct Case {
    std::string text;
    LineBreaks rule;
    std::vector<size_t> starts;
  };
  const Case cases[] = {
      {"", kAll, {0}},
      {"abc", kAll, {0}},
      {"a\r\nb", kAll, {0, 3}},
      {"a\r\n", kAll, {0, 3}},          // a text ending in a break has an empty last line
      {"a\nb\rc\r\nd", kAll, {0, 2, 4, 7}},
      {"a\nb\rc\r\nd", kCrLfAndLf, {0, 2, 7}},
      {"a\nb\rc\r\nd", kCrLfOnly, {0, 7}},
      {"\r\r\n\n", kAll, {0, 1, 3, 4}},
      {"\r\r\n\n", kCrLfOnly, {0, 3}},
      {"a\r", kAll, {0, 2}},
      {"a\r", kCrLfOnly, {0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const std::vector<size_t> starts = Starts(c.text, c.rule);
    EXPECT_EQ(starts, c.starts);
    EXPECT_EQ(CountLines(c.text.data(), c.text.size(), c.rule), c.starts.size());
    for (size_t i = 0; i < starts.size(); ++i) {
      const size_t next = i + 1 < starts.size() ? starts[i + 1] : c.text.size();
      EXPECT_EQ(NextLineStart(c.text.data(), c.text.size(), c.rule, starts[i]), next) << i;
      if (i) {
        EXPECT_EQ(PreviousLineStart(c.text.data(), c.text.size(), c.rule, starts[i]), starts[i - 1]) << i;
      }
      EXPECT_TRUE(IsLineStart(c.text.data(), c.text.size(), c.rule, starts[i]));
    }
  }
}

TEST(LineSearch, LoneBreaks) {
  const std::string t = "a\r\nb\nc\rd\r\n\r";
  EXPECT_EQ(FindLoneBreak(t.data(), t.size(), 0, '\n'), 4u);
  EXPECT_EQ(FindLoneBreak(t.data(), t.size(), 5, '\n'), TEXT_NPOS);
  EXPECT_EQ(FindLoneBreak(t.data(), t.size(), 0, '\r'), 6u);
  EXPECT_EQ(FindLoneBreak(t.data(), t.size(), 7, '\r'), 10u) << "a CR at the very end is lone";
  EXPECT_EQ(FindLoneBreak(t.data(), t.size(), 0, 'x'), TEXT_NPOS);
  EXPECT_EQ(FindLoneBreak("\r\n", 2, 0, '\n'), TEXT_NPOS);
  EXPECT_EQ(FindLoneBreak("\n", 1, 0, '\n'), 0u);
}

// On a buffer that ends right after its last byte (no NUL after it), so that
// a look one byte past the end trips the address sanitizer.
TEST(LineSearch, LoneBreaksNeverReadPastAnExactBuffer) {
  struct Case {
    std::string text;
    char which;
    size_t from, found;
  } cases[] = {
      {"ab\r", '\r', 0, 2},       // a CR as the last byte: lone
      {"ab\r\n", '\r', 0, TEXT_NPOS},
      {"\r", '\r', 0, 0},
      {"a\r\nb\n", '\n', 0, 4},
      {"ab\n", '\n', 3, TEXT_NPOS},  // from the end itself
      {"\r\n\r\n", '\n', 0, TEXT_NPOS},
  };
  for (const Case& c : cases) {
    std::unique_ptr<char[]> exact(new char[c.text.size()]);
    memcpy(exact.get(), c.text.data(), c.text.size());
    EXPECT_EQ(FindLoneBreak(exact.get(), c.text.size(), c.from, c.which), c.found) << c.from;
  }
}

struct Step {
  bool first;
  int result;
  size_t line;
  const char* heading;
};

void Walk(const std::string& text, LineBreaks rule, size_t startLine, const char* key, bool atStart,
          const std::vector<Step>& steps) {
  TextLine at{startLine, LineStartOf(text.data(), text.size(), rule, startLine)};
  ASSERT_NE(at.begin, TEXT_NPOS);
  for (size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE(i);
    size_t s = 0, l = 0;
    EXPECT_EQ(SearchTextUp(text.data(), text.size(), rule, &at, steps[i].first, key, strlen(key), atStart, &s, &l),
              steps[i].result);
    EXPECT_EQ(at.number, steps[i].line);
    EXPECT_EQ(at.begin, LineStartOf(text.data(), text.size(), rule, at.number));
    if (steps[i].result == 0) {
      EXPECT_EQ(text.substr(s, l), steps[i].heading);
    }
  }
}

// The cases of the line-by-line search: lines 0 to 6, a lone LF before the
// last, which has no line end.
const std::string kDocument = "前書き\r\n//.第一章\r\n本文\r\nx = 1; //..節\r\n//..二節\r\n本文\n最後の行 //.終章";

TEST(LineSearch, ClimbsAsTheLineByLineSearchDoes) {
  Walk(kDocument, kAll, 4, "//.", false,
       {{true, 0, 4, "//..二節"}, {false, 0, 3, "//..節"}, {false, 0, 1, "//.第一章"}, {false, 1, 0, ""},
        {false, 2, 0, ""}});
  Walk(kDocument, kAll, 4, "//.", true, {{false, 0, 1, "//.第一章"}, {false, 1, 0, ""}});
  Walk(kDocument, kAll, 6, "//.", false, {{true, 0, 6, "//.終章"}, {false, 0, 4, "//..二節"}});
  Walk(kDocument, kAll, 5, "//.", false, {{true, 0, 4, "//..二節"}});
  // An empty key takes the start line whole, without its break.
  Walk(kDocument, kAll, 5, "", true, {{true, 0, 5, "本文"}});
  Walk(kDocument, kAll, 0, "", true, {{true, 0, 0, "前書き"}, {false, 2, 0, ""}});
  // Under CR LF alone, the lone LF joins lines 5 and 6: the heading is found
  // in that line after its break, as the line-by-line search takes it.
  Walk(kDocument, kCrLfOnly, 5, "//.", false, {{true, 0, 5, "//.終章"}});
  Walk(kDocument, kCrLfOnly, 5, "//.", true, {{true, 0, 4, "//..二節"}});
  Walk("no heading\r\nat all", kAll, 1, "//.", false, {{true, 1, 0, ""}});
  Walk("", kAll, 0, "//.", false, {{true, 1, 0, ""}});
}

TEST(LineSearch, BadInputStaysInside) {
  TextLine at{3, 100};
  EXPECT_EQ(SearchTextUp(nullptr, 0, kAll, &at, true, "//.", 3, false, nullptr, nullptr), 1);
  EXPECT_EQ(at.number, 0u);
  EXPECT_EQ(SearchTextUp("a", 1, kAll, nullptr, true, "a", 1, false, nullptr, nullptr), 1);
  EXPECT_EQ(PreviousLineStart("ab\ncd", 5, kAll, 99), 3u);
  EXPECT_EQ(NextLineStart("ab", 2, kAll, 7), 2u);
  EXPECT_FALSE(IsLineStart("ab", 2, kAll, 3));
}

}  // namespace
