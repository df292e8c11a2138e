/*
 * Compares LineIndex with the plain walk of LineStartOf over the same texts, under three rules of
 * which breaks end a line. The walk collects starts until TEXT_NPOS, and the index must then give
 * the same line count, the same starts and the right line for an offset. A second test covers an
 * index not yet built, cleared, or built from no text.
 */
#include "common/line_index.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/text_rules.h"

namespace {

// The flags are lone LF, then lone CR; a CR LF pair ends a line under all three.
const LineBreaks kAll{true, true};
const LineBreaks kCrLfAndLf{true, false};
const LineBreaks kCrLfOnly{false, false};

TEST(LineIndex, StartsAndLinesAgreeWithTheWalkUnderEachRule) {
  struct Case {
    std::string text;
    LineBreaks rule;
  };
  const Case cases[] = {
      {"", kAll},
      {"abc", kAll},
      {"a\r\nb", kCrLfOnly},
      {"a\r\n", kAll},  // an empty last line at the very end
      {"a\nb\rc\r\nd", kAll},
      {"a\nb\rc\r\nd", kCrLfAndLf},
      {"a\nb\rc\r\nd", kCrLfOnly},
      {"\r\r\n\n\r", kAll},
      {"\r\r\n\n\r", kCrLfAndLf},
      {"//.一\r\n本文\r\n//..二\r\n", kAll},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << '"' << c.text << "\" lf " << c.rule.loneLf << " cr " << c.rule.loneCr);
    LineIndex index;
    index.Build(c.text.data(), c.text.size(), c.rule);
    std::vector<size_t> walked;
    for (size_t line = 0;; ++line) {
      const size_t s = LineStartOf(c.text.data(), c.text.size(), c.rule, line);
      if (s == TEXT_NPOS) break;
      walked.push_back(s);
    }
    ASSERT_EQ(index.Lines(), walked.size());
    for (size_t line = 0; line < walked.size(); ++line) EXPECT_EQ(index.Begin(line), walked[line]) << line;
    EXPECT_EQ(index.End(walked.size() - 1), c.text.size());
    // Every offset, and those past the end, on the line whose start is the
    // last one at or before it.
    for (size_t pos = 0; pos <= c.text.size() + 2; ++pos) {
      size_t want = 0;
      while (want + 1 < walked.size() && walked[want + 1] <= pos) ++want;
      EXPECT_EQ(index.LineOf(pos), want) << pos;
    }
  }
}

TEST(LineIndex, EmptyBeforeBuildAndAfterClear) {
  LineIndex index;
  EXPECT_EQ(index.Lines(), 0u);
  EXPECT_EQ(index.LineOf(5), 0u);
  index.Build("a\r\nb", 4, kAll);
  EXPECT_EQ(index.Lines(), 2u);
  index.Clear();
  EXPECT_EQ(index.Lines(), 0u);
  index.Build(nullptr, 10, kAll);  // no text is one empty line
  EXPECT_EQ(index.Lines(), 1u);
  EXPECT_EQ(index.Begin(1), 0u);
}

}  // namespace
