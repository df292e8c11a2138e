// Outline transfers: file nodes, headings, the busy state, status texts and
// the expansion that ends a transfer.
#include <string>

#include "tests/wine/link/link_test_util.h"

namespace {

using linktest::ViewerTest;

TEST_F(ViewerTest, RebuildAddsTheFileSelectedWithItsHeadings) {
  ASSERT_TRUE(Rebuild("a.txt", "1234", {"//.A", "//..B", "//.C"}));
  auto items = Tree();
  EXPECT_EQ(sktest::FormatTree(items), "a.txt(ID_1234)\n  A\n    B\n  C\n");
  ASSERT_EQ(items.size(), 4u);
  EXPECT_TRUE(items[0].selected);
  // The image index follows the depth here: 0 for the file node, 1 for A, 2 for B.
  EXPECT_EQ(items[0].image, 0);
  EXPECT_EQ(items[1].image, 1);
  EXPECT_EQ(items[2].image, 2);
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(dde_.Request("1234"), "__RESISTEDFILE__");
}

TEST_F(ViewerTest, SecondRebuildOfTheSameIdReplacesNameAndHeadings) {
  ASSERT_TRUE(Rebuild("a.txt", "1234", {"//.古い", "//..古い下"}));
  ASSERT_TRUE(Rebuild("前.txt", "99", {}));
  // In Shift_JIS both 表 and ソ end in the byte 0x5C, the backslash, so the name also shows that
  // such bytes pass through unharmed. The ID alone finds the node: the new name replaces a.txt in
  // the first place, ahead of 前.txt, which was added later.
  ASSERT_TRUE(Rebuild("表ソ.txt", "1234", {"//.新しい"}));
  auto items = Tree();
  EXPECT_EQ(sktest::FormatTree(items), "表ソ.txt(ID_1234)\n  新しい\n前.txt(ID_99)\n");
  ASSERT_FALSE(items.empty());
  EXPECT_TRUE(items[0].selected) << "kept its place and is selected";
}

TEST_F(ViewerTest, RebuildWithoutHeadlinesLeavesAnEmptyFileNode) {
  ASSERT_TRUE(Rebuild("a.txt", "1234", {"//.A"}));
  // The same ID with no lines: the old heading A has to go although nothing takes its place.
  ASSERT_TRUE(Rebuild("a.txt", "1234", {}));
  auto items = Tree();
  ASSERT_EQ(items.size(), 1u);
  EXPECT_FALSE(items[0].hasChildren);
}

TEST_F(ViewerTest, BusyFromNameToEndWithTheStatusLine) {
  ASSERT_TRUE(dde_.PokeText("__FileName__", "途中.txt"));
  EXPECT_EQ(Status(), "再構成中");
  ASSERT_TRUE(dde_.PokeText("__HideHandle__", "10"));
  ASSERT_TRUE(dde_.PokeText("__ReSetSTART__", ""));
  ASSERT_TRUE(dde_.PokeText("__Headline__", "//.一"));
  EXPECT_EQ(Status(), "再構成中");
  // A second name before the end replaces the first.
  ASSERT_TRUE(dde_.PokeText("__FileName__", "改名.txt"));
  // The restart drops 一, which the first attempt had already added. The ID is not poked again; 10
  // from before still applies, as the final tree text shows.
  ASSERT_TRUE(dde_.PokeText("__ReSetSTART__", ""));
  ASSERT_TRUE(dde_.PokeText("__Headline__", "//.二"));
  ASSERT_TRUE(dde_.PokeText("__ReSetEND__", ""));
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(TreeText(), "改名.txt(ID_10)\n  二\n");
  EXPECT_TRUE(IsWindowVisible(viewer_.tree())) << "the tree draws again";
}

TEST_F(ViewerTest, RankWarningSurvivesTheEnd) {
  // Rank 3 follows rank 1 directly, so the viewer fills rank 2 with an empty heading. The items
  // are the file at depth 0, A at 1, the dummy at 2 and X at 3, which makes four.
  ASSERT_TRUE(Rebuild("w.txt", "5", {"//.A", "//...X"}));
  EXPECT_EQ(Status(), "警告：階層の設定が不適切です。(//...X)");
  auto items = Tree();
  ASSERT_EQ(items.size(), 4u) << sktest::FormatTree(items);
  EXPECT_EQ(items[2].text, "");
  EXPECT_EQ(items[2].lParam, 1) << "dummy heading";
  EXPECT_EQ(items[3].depth, 3);
  // The next clean transfer clears it at its end, not before.
  ASSERT_TRUE(dde_.PokeText("__FileName__", "w.txt"));
  EXPECT_EQ(Status(), "再構成中");
  ASSERT_TRUE(dde_.PokeText("__ReSetEND__", ""));
  EXPECT_EQ(Status(), "");
}

// A transfer left open after a rank warning, the rebuild commands while busy,
// a request, a new name and the end, again and again in one viewer.
TEST_F(ViewerTest, TransferLeftOpenAfterARankWarningThenCommandsWhileBusy) {
  // The ID has to belong to a live window. A rebuild command that got through would post a
  // key-down to it and leave "__ReSet__" pending, and the test looks for both.
  linktest::EditorWindow editor;
  for (int round = 0; round < 25; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(dde_.PokeText("__FileName__", "open.txt"));
    ASSERT_TRUE(dde_.PokeText("__HideHandle__", editor.id()));
    ASSERT_TRUE(dde_.PokeText("__ReSetSTART__", ""));
    ASSERT_TRUE(dde_.PokeText("__Headline__", "//.H1"));
    ASSERT_TRUE(dde_.PokeText("__Headline__", "//...H3"));
    EXPECT_EQ(Status(), "警告：階層の設定が不適切です。(//...H3)");
    PostCommand(400);                  // rebuild: ignored while busy
    // Rounds 0 to 24 give the commands 430 to 439, each of them at least twice.
    PostCommand(430 + round % 10);     // rebuild with a depth: ignored as well
    EXPECT_EQ(dde_.Request("__Request__"), "__NOTHING__");
    ASSERT_TRUE(dde_.PokeText("__FileName__", "next.txt"));
    ASSERT_TRUE(dde_.PokeText("__ReSetEND__", ""));
    EXPECT_EQ(Status(), "");
    // "next.txt" was poked without a "__ReSetSTART__" after it, so the node keeps the name
    // open.txt and its headings. The line of four blanks is the dummy of rank 2. Each round reuses
    // the ID, so the tree still holds a single file.
    EXPECT_EQ(TreeText(), "open.txt(ID_" + editor.id() + ")\n  H1\n    \n      H3\n");
    ASSERT_TRUE(viewer_.running());
  }
  EXPECT_EQ(editor.keyDowns(), 0) << "a rebuild command acted while busy";
  EXPECT_TRUE(ViewerAnswers());
}

TEST_F(ViewerTest, HeadlineAfterItsFileWasRemovedReachesNoRemovedItem) {
  ASSERT_TRUE(dde_.PokeText("__FileName__", "消.txt"));
  ASSERT_TRUE(dde_.PokeText("__HideHandle__", "12"));
  ASSERT_TRUE(dde_.PokeText("__ReSetSTART__", ""));
  ASSERT_TRUE(dde_.PokeText("__Headline__", "//.A"));
  ASSERT_TRUE(dde_.PokeText("__DeleteFile__", "12"));
  // The results of these two pokes are left open, since their file is gone. What counts is that
  // the transfer can still be ended, that the ID stays unregistered and that a later rebuild
  // works.
  dde_.PokeText("__Headline__", "//..B");
  dde_.PokeText("__Headline__", "//.C");
  ASSERT_TRUE(dde_.PokeText("__ReSetEND__", ""));
  EXPECT_EQ(dde_.Request("12"), "__NOFILE__");
  ASSERT_TRUE(Rebuild("next.txt", "13", {"//.N"}));
  EXPECT_NE(TreeText().find("next.txt(ID_13)\n  N\n"), std::string::npos) << TreeText();
  EXPECT_TRUE(ViewerAnswers());
}

TEST_F(ViewerTest, BulkRecordsAreInsertedAsSingleHeadlinePokesAre) {
  std::string sjis;
  // Each あ takes two bytes in Shift_JIS, so 126 of them make 252. With the four bytes of "//.."
  // the line has 256, one too many, and the cut at 255 splits the last character.
  for (int i = 0; i < 126; ++i) sjis += "あ";
  // As a client may send them: over 255 bytes (the viewer keeps 255, even
  // where that leaves a lone lead byte), a skipped rank, equal titles.
  const std::vector<std::string> lines = {"//.一", "//...跳び", "//.." + std::string(300, 'b'), "//.." + sjis,
                                          "//.同じ", "//.同じ", "//..下"};
  // Reads the tree anew on each call and writes one line per item, such as "0b.txt(ID_40)|0|sel":
  // depth, text, lParam and the selection mark. Equal results therefore mean more than equal
  // titles.
  auto detail = [&] {
    std::string out;
    for (const auto& it : Tree())
      out += std::to_string(it.depth) + it.text + "|" + std::to_string(it.lParam) + (it.selected ? "|sel" : "") + "\n";
    return out;
  };
  ASSERT_TRUE(Rebuild("c.txt", "41", {"//.c"}));
  ASSERT_TRUE(Rebuild("b.txt", "40", lines));
  const std::string expected = detail();
  const std::string warning = Status();
  EXPECT_NE(warning.find("警告"), std::string::npos);
  // Moves the selection away from b.txt and clears the warning. Without this step, the checks
  // after the bulk transfer could pass on what the single pokes had left behind.
  ASSERT_TRUE(Rebuild("c.txt", "41", {"//.c"}));
  ASSERT_EQ(Status(), "");

  ASSERT_TRUE(dde_.PokeText("__FileName__", "b.txt"));
  ASSERT_TRUE(dde_.PokeText("__HideHandle__", "40"));
  ASSERT_TRUE(dde_.PokeText("__ReSetSTART__", ""));
  ASSERT_TRUE(dde_.PokeText("__HeadlineBulk__", "")) << "no headline: acknowledged";
  std::string first, second;
  // The first poke carries three records, each with its newline, and the second the other four.
  // The second begins with a rank 2 line whose parent 一 came in the first, so the insert position
  // has to carry over from one poke to the next.
  for (size_t i = 0; i < 3; ++i) first += lines[i] + "\n";
  for (size_t i = 3; i < lines.size(); ++i) second += lines[i] + (i + 1 < lines.size() ? "\n" : "");
  ASSERT_TRUE(dde_.PokeText("__HeadlineBulk__", first));
  // The last record without its end, the data without a NUL.
  ASSERT_TRUE(dde_.Poke("__HeadlineBulk__", second.data(), static_cast<DWORD>(second.size())));
  ASSERT_TRUE(dde_.PokeText("__ReSetEND__", ""));
  EXPECT_EQ(detail(), expected);
  EXPECT_EQ(Status(), warning);
  // Guards against a comparison of two equally wrong trees: b.txt itself must be there, selected.
  EXPECT_NE(expected.find("0b.txt(ID_40)|0|sel"), std::string::npos) << expected;
}

class AutoExpandTest : public ViewerTest {
 protected:
  std::string Ini() const override { return "[ツリー]\r\n展開する深さ=2\r\n"; }
};

TEST_F(AutoExpandTest, EndExpandsToTheConfiguredDepthAndOneShotDepthOnce) {
  const std::vector<std::string> lines = {"//.A", "//..B", "//...C", "//....D"};
  // Joins the depths of the open items that have children, in tree order. D is a leaf and can't
  // appear, so "01" means that the file and A are open while B is closed.
  auto expandedRanks = [&] {
    std::string s;
    for (const auto& it : Tree())
      if (it.expanded && it.hasChildren) s += std::to_string(it.depth);
    return s;
  };
  ASSERT_TRUE(Rebuild("e.txt", "3", lines));
  EXPECT_EQ(expandedRanks(), "01") << "file and rank 1 open, rank 2 closed";

  ASSERT_TRUE(dde_.PokeText("__SetExpandRank__", "3"));
  // A depth of n opens the depths 0 to n-1: the one-shot 3 gives "012", where the configured 2
  // gives "01".
  ASSERT_TRUE(Rebuild("e.txt", "3", lines));
  EXPECT_EQ(expandedRanks(), "012");
  ASSERT_TRUE(Rebuild("e.txt", "3", lines));
  EXPECT_EQ(expandedRanks(), "01") << "the one-shot depth is used once";

  // Zero is a depth of its own here and not "unset": it overrides the configured 2 for this
  // transfer.
  ASSERT_TRUE(dde_.PokeText("__SetExpandRank__", "0"));
  ASSERT_TRUE(Rebuild("e.txt", "3", lines));
  EXPECT_EQ(expandedRanks(), "") << "one-shot 0 leaves the file collapsed";
}

}  // namespace
