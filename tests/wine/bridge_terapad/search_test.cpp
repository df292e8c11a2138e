// CSearch over the TeraPad double's text and line positions.
#include <gtest/gtest.h>

#include <string>

#include "bridge/terapad/search.h"
#include "bridge/terapad/terapad.h"
#include "tests/wine/bridge_terapad/access_test_util.h"

namespace {

using tpaccess::DoubleWithDocument;

// Lines:      0         1            2        3                 4              5 (lone LF)  6 (no break)
const char kDocument[] =
    "前書き\r\n//.第一章\r\n本文\r\nx = 1; //..節\r\n//..二節\r\n本文\n最後の行 //.終章";

// Each test gets its own double holding kDocument and an accessor on its main window, and makes
// its own CSearch, so no position or result carries over from one test to the next.
class SearchFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(double_.Start(tpdouble::kDouble073, kDocument)) << double_.error();
    accessor_.reset(new cls_TeraPad(double_.tp().mainWindow()));
    // Without the editor pane the accessor has no text, and every search below would fail for the
    // wrong reason.
    ASSERT_NE(accessor_->EditorPane(), nullptr);
  }
  // Runs before the members are destroyed, so the accessor goes while the double is still there.
  void TearDown() override { accessor_.reset(); }

  struct Step {
    int first;
    int result;
    int line;
    const char* heading;  // what GetResult gives
  };
  // The search is passed by reference because each step starts from the m_line that the step
  // before left.
  void Walk(CSearch& search, const char* key, int atStart, const std::vector<Step>& steps) {
    for (size_t i = 0; i < steps.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(search.SearchUp(key, atStart, steps[i].first), steps[i].result);
      EXPECT_EQ(search.m_line, steps[i].line);
      // Filled beforehand, so a failed search must be seen to empty the string.
      std::string heading = "previous";
      // GetResult knows only 0 and 1, so both failures of SearchUp, 1 and 2, come out as 1.
      EXPECT_EQ(search.GetResult(heading), steps[i].result == 0 ? 0 : 1);
      EXPECT_EQ(heading, steps[i].heading);
    }
  }

  DoubleWithDocument double_;
  std::unique_ptr<cls_TeraPad> accessor_;
};

TEST_F(SearchFixture, ClimbsFromAHeadingLineThroughEveryHeadingAbove) {
  CSearch search(*accessor_);
  search.m_line = 4;
  Walk(search, "//.", 0,
       {
           {1, 0, 4, "//..二節"},  // the starting line itself
           {0, 0, 3, "//..節"},    // the key after program text
           {0, 0, 1, "//.第一章"},
           {0, 1, 0, ""},          // nothing down to line 0
           {0, 2, 0, ""},          // nothing left
       });
}

TEST_F(SearchFixture, AtStartSkipsKeysAfterOtherText) {
  CSearch search(*accessor_);
  search.m_line = 4;
  Walk(search, "//.", 1, {{0, 0, 1, "//.第一章"}, {0, 1, 0, ""}});
}

TEST_F(SearchFixture, EmptyKeyMatchesTheStartingLineWithoutItsBreak) {
  CSearch search(*accessor_);
  for (int line : {0, 2, 5}) {
    search.m_line = line;
    std::string heading;
    ASSERT_EQ(search.SearchUp("", 1, 1), 0);
    EXPECT_EQ(search.m_line, line);
    search.GetResult(heading);
    EXPECT_EQ(heading, line == 0 ? "前書き" : "本文") << line;
  }
}

TEST_F(SearchFixture, LastLineAndLinesPastTheEnd) {
  CSearch search(*accessor_);
  search.m_line = 6;
  Walk(search, "//.", 0, {{1, 0, 6, "//.終章"}});  // runs to the end of the text
  search.m_line = 50;                              // past the end: goes on from the lines above
  Walk(search, "//.", 0, {{1, 0, 6, "//.終章"}});
  search.m_line = 50;
  Walk(search, "//.", 1, {{1, 0, 4, "//..二節"}});
}

TEST_F(SearchFixture, LinesComeFromTheCopyTakenAtConstruction) {
  // Sets the counters to zero, so the one transfer counted next belongs to the constructor of
  // CSearch.
  ASSERT_EQ(double_.Query(TPD_Q_RESET), 1);
  CSearch search(*accessor_);
  EXPECT_EQ(double_.Query(TPD_Q_TRANSFER), 1);
  search.m_line = 6;
  ASSERT_EQ(search.SearchUp("//.", 1, 1), 0);
  ASSERT_EQ(search.m_line, 4);
  EXPECT_EQ(double_.Query(TPD_Q_TRANSFER), 1);  // the text crossed once
  EXPECT_EQ(double_.Query(TPD_Q_GETTEXT), 0);
  // Lines 6, 5 and 4: two positions each, and the text length for the last line.
  EXPECT_EQ(double_.Query(TPD_Q_LINEINDEX), 6);

  // Unlike a heading, a line from GetLine keeps its break. A number outside 0 to 6 returns 1 and
  // empties the string.
  std::string line;
  EXPECT_EQ(search.GetLine(1, line), 0);
  EXPECT_EQ(line, "//.第一章\r\n");
  EXPECT_EQ(search.GetLine(5, line), 0);
  EXPECT_EQ(line, "本文\n");
  EXPECT_EQ(search.GetLine(7, line), 1);
  EXPECT_EQ(line, "");
  line = "kept?";
  EXPECT_EQ(search.GetLine(-1, line), 1);
  EXPECT_EQ(line, "");
}

TEST(Search, DocumentWithoutLineBreaksIsOneLine) {
  DoubleWithDocument d;
  ASSERT_TRUE(d.Start(tpdouble::kDouble072, "a = b; //..一行だけ")) << d.error();
  cls_TeraPad accessor(d.tp().mainWindow());
  CSearch search(accessor);
  search.m_line = 0;
  ASSERT_EQ(search.SearchUp("//.", 0, 1), 0);
  std::string heading;
  ASSERT_EQ(search.GetResult(heading), 0);
  EXPECT_EQ(heading, "//..一行だけ");
  EXPECT_EQ(search.SearchUp("//.", 0, 0), 2);
  EXPECT_EQ(search.m_line, 0);
}

// An accessor on a null window gives no text. Even the empty key then finds nothing, and m_line
// still runs down from 3 to 0.
TEST(Search, WithoutTextNothingIsFound) {
  cls_TeraPad empty(nullptr);
  CSearch search(empty);
  search.m_line = 3;
  EXPECT_EQ(search.SearchUp("", 0, 1), 1);
  EXPECT_EQ(search.m_line, 0);
  std::string heading = "x";
  EXPECT_EQ(search.GetResult(heading), 1);
  EXPECT_EQ(heading, "");
  std::string line = "x";
  EXPECT_EQ(search.GetLine(0, line), 1);
  EXPECT_EQ(line, "");
}

// MatchLine works on the line it is handed, so no document is needed. It also sets what GetResult
// gives, and a miss must clear the heading of the match before it.
TEST(Search, MatchLineComparesBytes) {
  cls_TeraPad empty(nullptr);
  CSearch search(empty);
  const struct {
    const char* line;
    const char* key;
    int atStart;
    int result;
    const char* heading;
  } cases[] = {
      {"//.a\r\n", "//.", 1, 0, "//.a"},
      {"x//.a\n", "//.", 1, 1, ""},
      {"x//.a\n", "//.", 0, 0, "//.a"},
      {"ab\rcd", "", 1, 0, "ab"},
      {"none", "//", 0, 1, ""},
      {"ソx", "\\x", 0, 0, "\\x"},  // the second byte of ソ is a backslash
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(search.MatchLine(c.line, c.key, c.atStart), c.result);
    std::string heading;
    EXPECT_EQ(search.GetResult(heading), c.result);
    EXPECT_EQ(heading, c.heading);
  }
}

}  // namespace
