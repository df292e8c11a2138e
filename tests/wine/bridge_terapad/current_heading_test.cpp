// The current-heading path found in one copy of the text against the
// line-by-line search on TeraPad's own line positions, over the TeraPad
// double; the document stays byte for byte as it was.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "bridge/modes/modes.h"
#include "bridge/terapad/search.h"
#include "bridge/terapad/terapad.h"
#include "common/link_names.h"
#include "common/text_rules.h"
#include "tests/wine/bridge_terapad/access_test_util.h"

namespace {

using tpaccess::DoubleWithDocument;

// The selection's climb as it ran on line positions alone, each line asked
// of TeraPad: the result the search in the copy must give.
bool LineByLinePath(cls_TeraPad& accessor, const HeadingSyntax& syntax, int caretLine, std::string& path,
                    const std::string* copy = nullptr) {
  path.clear();
  std::unique_ptr<CSearch> made(copy ? new CSearch(accessor, copy->c_str(), copy->size()) : new CSearch(accessor));
  CSearch& search = *made;
  search.m_line = caretLine;
  const int lineStart = syntax.lineStart ? 1 : 0;
  if (search.SearchUp(syntax.marker.c_str(), lineStart, 1) != 0) return false;
  search.GetResult(path);
  unsigned currentRank = CountRank(path.data(), path.size(), syntax.headingString.size(), syntax.rankChars.c_str());
  std::string candidate;
  while (currentRank > 1) {
    if (search.SearchUp(syntax.marker.c_str(), lineStart, 0) != 0) break;
    if (search.GetResult(candidate) != 0) continue;
    const unsigned rank =
        CountRank(candidate.data(), candidate.size(), syntax.headingString.size(), syntax.rankChars.c_str());
    if (rank < currentRank) {
      path = candidate + PATH_SEPARATOR + path;
      currentRank = rank;
    }
  }
  return true;
}

HeadingSyntax Syntax(const std::string& headingString, const std::string& rankChars) {
  return HeadingSyntax{headingString, rankChars, headingString.empty(), headingString + rankChars, {}};
}

struct Document {
  const char* name;
  std::string text;
};

std::vector<Document> Documents() {
  return {
      // CR LF, a heading after program text, a lone LF, a last line without its end.
      {"mixed", "前書き\r\n//.第一章\r\n本文\r\nx = 1; //..節\r\n//..二節\r\n本文\n最後の行 //.終章"},
      // Parts, chapters and sections with skipped ranks and equal titles, LF only.
      {"novel lf", "まえがき\n\n//.第一部\n本文\n//...いきなり節\n本文\n//..第一章\n//...同じ\n本文\n//...同じ\n"
                   "本文\n//.第二部\n//..第一章\n本文\n\n"},
      {"novel crlf", "まえがき\r\n//.第一部\r\n//..第一章\r\n本文\r\n//....深い\r\n本文\r\n//..第二章\r\n"
                     ".行頭の点\r\n本文\r\n"},
      // Lone CRs, and a line-start heading only after one.
      {"lone cr", "本文\r.一\r//.二\r\n本文\r//..三\r本文"},
      {"no heading", "本文だけ\r\n二行目\r\n"},
      {"empty", ""},
  };
}

class CurrentHeadingTest : public ::testing::TestWithParam<const char*> {};

TEST_P(CurrentHeadingTest, CopySearchGivesTheLineByLinePathAtEveryCaretLine) {
  const std::vector<HeadingSyntax> syntaxes = {Syntax("//", "."), Syntax("", "."), Syntax("", ""),
                                               Syntax("//", "")};
  for (const Document& doc : Documents()) {
    SCOPED_TRACE(doc.name);
    DoubleWithDocument d;
    ASSERT_TRUE(d.Start(GetParam(), doc.text)) << d.error();
    cls_TeraPad accessor(d.tp().mainWindow());
    ASSERT_NE(accessor.EditorPane(), nullptr);
    const long lines = d.Query(TPD_Q_LINE_COUNT);
    ASSERT_GT(lines, 0);
    const char* text = accessor.GetText();
    ASSERT_NE(text, nullptr);
    for (const HeadingSyntax& syntax : syntaxes) {
      for (int caret = 0; caret <= lines; ++caret) {  // one line past the end as well
        SCOPED_TRACE("marker \"" + syntax.marker + "\" caret line " + std::to_string(caret));
        std::string expected, got = "previous";
        const bool expectedFound = LineByLinePath(accessor, syntax, caret, expected);
        ASSERT_EQ(d.Query(TPD_Q_RESET), 1);
        const bool found = CurrentHeadingPath(accessor, syntax, text, strlen(text), true, caret, got);
        EXPECT_EQ(found, expectedFound);
        EXPECT_EQ(got, expected);
        // In the copy: the caret line, the last line and each heading taken.
        if (caret < lines) {
          EXPECT_LE(d.Query(TPD_Q_LINEINDEX), 7) << "not line by line";
        }
      }
    }
    EXPECT_EQ(d.Query(TPD_Q_SAME_AS_SNAPSHOT), 1);
    EXPECT_EQ(d.Query(TPD_Q_CLEAR), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(BothReads, CurrentHeadingTest,
                         ::testing::Values(tpdouble::kDouble073, tpdouble::kDouble072));

TEST(CurrentHeading, FarClimbAsksOnlyAFewLinePositions) {
  // A heading 2,900 lines above the caret, the outermost one further up.
  std::string doc = "//.部\r\n" + tpaccess::LinesDocument(3000, 50);
  DoubleWithDocument d;
  ASSERT_TRUE(d.Start(tpdouble::kDouble073, doc)) << d.error();
  cls_TeraPad accessor(d.tp().mainWindow());
  const char* text = accessor.GetText();
  ASSERT_NE(text, nullptr);
  const HeadingSyntax syntax = Syntax("//", ".");
  ASSERT_EQ(d.Query(TPD_Q_RESET), 1);
  std::string path;
  ASSERT_TRUE(CurrentHeadingPath(accessor, syntax, text, strlen(text), true, 2995, path));
  EXPECT_EQ(path, "//.見出し");
  EXPECT_LE(d.Query(TPD_Q_LINEINDEX), 6) << "not two per line";
  EXPECT_EQ(d.Query(TPD_Q_GETTEXT), 0);
  EXPECT_EQ(d.Query(TPD_Q_TRANSFER), 0) << "the copy given is the one searched";
}

TEST(CurrentHeading, CopyThatIsNotThePanesFallsBackToItsLinePositions) {
  // The copy holds a line more than the pane: the caret line's start does
  // not agree, and the search goes line by line on TeraPad's positions.
  const std::string doc = "//.一\r\n本文\r\n//..二\r\n本文\r\n本文\r\n";
  DoubleWithDocument d;
  ASSERT_TRUE(d.Start(tpdouble::kDouble073, doc)) << d.error();
  cls_TeraPad accessor(d.tp().mainWindow());
  const std::string other = "//.別\r\n" + doc;
  for (int caret = 0; caret < 6; ++caret) {
    SCOPED_TRACE(caret);
    std::string expected, path;
    const bool expectedFound = LineByLinePath(accessor, Syntax("//", "."), caret, expected, &other);
    ASSERT_EQ(d.Query(TPD_Q_RESET), 1);
    EXPECT_EQ(CurrentHeadingPath(accessor, Syntax("//", "."), other.c_str(), other.size(), true, caret, path),
              expectedFound);
    EXPECT_EQ(path, expected);
    if (caret == 4) {
      EXPECT_GE(d.Query(TPD_Q_LINEINDEX), 6) << "line by line";
    }
  }
}

// Through window messages (TeraPad before 0.73) the text is read only as far
// as the caret line: in one piece, untouched, when that fits the first one.
TEST(CurrentHeading, WindowMessageReadStopsAtTheCaretLine) {
  const std::string doc = tpaccess::LinesDocument(2000, 10);  // about 44 KB
  DoubleWithDocument d;
  ASSERT_TRUE(d.Start(tpdouble::kDouble072, doc)) << d.error();
  cls_TeraPad accessor(d.tp().mainWindow());
  HWND pane = accessor.EditorPane();
  const struct {
    int caretLine;
    bool edits;
  } cases[] = {{100, false}, {1800, true}, {1999, true}, {2000, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caretLine);
    ASSERT_EQ(d.Query(TPD_Q_RESET), 1);
    const LRESULT end = SendMessageA(pane, EM_LINEINDEX, static_cast<WPARAM>(c.caretLine) + 1, 0);
    bool whole = true;
    const char* text = accessor.GetLeadingText(end, &whole);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(whole, end < 0 || static_cast<size_t>(end) >= doc.size());
    const std::string expectedPrefix = doc.substr(0, end < 0 ? doc.size() : static_cast<size_t>(end));
    EXPECT_EQ(std::string(text), expectedPrefix);
    EXPECT_EQ(d.Query(TPD_Q_TRANSFER), 0);
    EXPECT_EQ(d.Query(TPD_Q_CLEAR) > 0, c.edits);
    EXPECT_EQ(d.Query(TPD_Q_UNDO), d.Query(TPD_Q_CLEAR));
    EXPECT_EQ(d.Query(TPD_Q_SAME_AS_SNAPSHOT), 1);
    std::string path, expected;
    ASSERT_TRUE(CurrentHeadingPath(accessor, Syntax("//", "."), text, strlen(text), whole, c.caretLine, path));
    ASSERT_TRUE(LineByLinePath(accessor, Syntax("//", "."), c.caretLine, expected));
    EXPECT_EQ(path, expected);
    EXPECT_EQ(path, "//.見出し");
  }
}

}  // namespace
