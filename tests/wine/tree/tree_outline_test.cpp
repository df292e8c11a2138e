// The outline model: item kinds and texts, insertion by rank, lookup by
// heading path, on the real tree-view control of the main window.
#include <cstring>

#include "common/text_rules.h"
#include "tests/wine/tree/tree_fixture.h"
#include "viewer/link/link.h"
#include "viewer/settings/settings.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/tree.h"

using namespace treetest;

namespace {

const char kRankWarning[] = "警告：階層の設定が不適切です。(";
const char kLookupWarning[] = "警告：選択する見出しがありません。(";

std::string Dots(int n) { return std::string(static_cast<size_t>(n), '.'); }

// A chain //.L1, //..L2, ... down to rank n.
std::vector<std::string> Chain(int n) {
  std::vector<std::string> lines;
  for (int r = 1; r <= n; ++r) lines.push_back("//" + Dots(r) + "L" + std::to_string(r));
  return lines;
}

class OutlineTest : public TreeTest {};

struct InsertCase {
  const char* name;
  const char* headingString;
  const char* rankChar;
  std::vector<std::string> lines;
  std::string outline;  // below the file node "f(ID_1) #0"
  std::string warning;  // expected status line; empty for none
};

TEST_F(OutlineTest, HeadlinesArePlacedByRank) {
  const std::string longText(300, 'a');
  const InsertCase cases[] = {
      {"siblings and a child", "//", ".", {"//.A", "//..B", "//.C"}, "  A #1\n    B #2\n  C #1\n", ""},
      {"jump from the file node", "//", ".", {"//...X"}, "  ~ #1\n    ~ #2\n      X #3\n",
       std::string(kRankWarning) + "//...X)"},
      {"shallower after a jump", "//", ".", {"//.A", "//...C", "//..D"},
       "  A #1\n    ~ #2\n      C #3\n    D #2\n", std::string(kRankWarning) + "//...C)"},
      {"later warning replaces the earlier", "//", ".", {"//...X", "//.A", "//....Y"},
       "  ~ #1\n    ~ #2\n      X #3\n  A #1\n    ~ #2\n      ~ #3\n        Y #4\n",
       std::string(kRankWarning) + "//....Y)"},
      {"count stops at the first other byte", "//", ".", {"//.a", "//.. .x"}, "  a #1\n     .x #2\n", ""},
      {"own heading string and rank character", "#", "*", {"#*a", "#**Usage"}, "  a #1\n    Usage #2\n", ""},
      {"only the first byte of the rank setting counts", "//", ".*", {"//.a", "//.*b"}, "  a #1\n  *b #1\n", ""},
      {"rank 0 and short lines are ignored", "//", ".", {"//A", "/", "", "//.B", "//C", "//..D"},
       "  B #1\n    D #2\n", ""},
      {"a line over 255 bytes is cut", "//", ".", {"//." + longText}, "  " + std::string(252, 'a') + " #1\n", ""},
      {"Shift_JIS titles with a backslash byte", "//", ".", {"//.表示", "//..ソフト\\"},
       "  表示 #1\n    ソフト\\ #2\n", ""},
  };
  for (const InsertCase& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteAllFiles();
    SetStatusText("");
    lstrcpyA(g_settings.headingString, c.headingString);
    lstrcpyA(g_settings.rankChar, c.rankChar);
    StartFile("f", "1");
    AddLines(c.lines);
    EXPECT_EQ(Outline(), "f(ID_1) #0\n" + c.outline);
    EXPECT_EQ(StatusText(), c.warning);
  }
}

TEST_F(OutlineTest, DeepRanksShowTheirImagesAndStopAt19) {
  StartFile("f", "1");
  std::vector<std::string> lines = Chain(18);
  lines.push_back("//" + Dots(21) + "X");
  AddLines(lines);
  std::vector<Node> tree = ReadTree();
  ASSERT_EQ(tree.size(), 20u);
  for (int r = 1; r <= 19; ++r) {
    SCOPED_TRACE(r);
    EXPECT_EQ(tree[r].depth, r);
    EXPECT_EQ(tree[r].image, r <= 9 ? r : 10);
  }
  // Rank 19 at most: the rank characters beyond the nineteenth are text.
  EXPECT_EQ(tree[19].text, "..X");
  EXPECT_EQ(StatusText(), "");

  char line[ITEM_TEXT_SIZE];
  ASSERT_TRUE(GetHeadingLine(g_hTree, tree[12].handle, line));
  EXPECT_EQ(std::string(line), "//" + Dots(12) + "L12");
  ASSERT_TRUE(GetHeadingLine(g_hTree, tree[19].handle, line));
  EXPECT_EQ(std::string(line), "//" + Dots(21) + "X");
}

TEST_F(OutlineTest, FileNodeStartKeepsPlaceRenamesEmptiesAndSelects) {
  StartFile("a.txt", "10");
  AddLines({"//.A1"});
  StartFile("b.txt", "20");
  AddLines({"//.B1", "//..B2"});
  StartFile("c.txt", "30");
  TreeView_Expand(g_hTree, FindFileNode(20), TVE_EXPAND);

  StartFile("renamed.txt", "20");
  EXPECT_EQ(Outline(true), "a.txt(ID_10) #0\n  A1 #1\nrenamed.txt(ID_20) #0 *\nc.txt(ID_30) #0\n");
  AddLines({"//.N"});
  EXPECT_EQ(Outline(true), "a.txt(ID_10) #0\n  A1 #1\nrenamed.txt(ID_20) #0 *\n  N #1\nc.txt(ID_30) #0\n");

  StartFile("d.txt", "40");
  EXPECT_EQ(Outline(true),
            "a.txt(ID_10) #0\n  A1 #1\nrenamed.txt(ID_20) #0\n  N #1\nc.txt(ID_30) #0\nd.txt(ID_40) #0 *\n");
}

TEST_F(OutlineTest, HeadlinesWithoutTheirFileNodeGoNowhere) {
  // Before any file start (here: the started file has been removed).
  StartFile("gone.txt", "5");
  DeleteFileById(5);
  AddLines({"//.A", "//...B"});
  EXPECT_EQ(Outline(), "");

  // The started file removed in the middle of its transfer.
  StartFile("keep.txt", "1");
  AddLines({"//.K"});
  StartFile("drop.txt", "2");
  AddLines({"//.A", "//..B"});
  DeleteFileById(2);
  AddLines({"//...C", "//.D", "//....E"});
  EXPECT_EQ(Outline(), "keep.txt(ID_1) #0\n  K #1\n");

  // The started file moved by a file-up of the file below it: the move copies
  // it to a new node and removes the old one.
  StartFile("m.txt", "3");
  AddLines({"//.M"});
  TreeView_SelectItem(g_hTree, FindFileNode(1));
  SendMessageA(g_hTree, WM_TREE_FILEDOWN, 0, 0);  // m, keep
  HTREEITEM started = FindFileNode(3);
  TreeView_SelectItem(g_hTree, FindFileNode(1));
  SendMessageA(g_hTree, WM_TREE_FILEUP, 0, 0);  // keep, m (new node)
  ASSERT_NE(FindFileNode(3), started);
  AddLines({"//..N", "//.O"});
  EXPECT_EQ(Outline(), "keep.txt(ID_1) #0\n  K #1\nm.txt(ID_3) #0\n  M #1\n");
}

TEST_F(OutlineTest, ItemTextsAndFileIds) {
  StartFile("memo.txt", "660");
  AddLines({"//.A", "//..B", "//...C", "//....D", "//.....E"});
  // The first "(ID_" counts: this node is file 9, a node of its own.
  StartFile("x(ID_9).txt", "660");

  HTREEITEM memo = FindFileNode(660);
  ASSERT_TRUE(memo);
  EXPECT_EQ(FindByText("memo.txt(ID_660)"), memo);
  EXPECT_EQ(FindFileNode(9), FindByText("x(ID_9).txt(ID_660)"));
  EXPECT_EQ(FindFileNode(661), nullptr);

  HTREEITEM b = FindByText("B");
  HTREEITEM e = FindByText("E");
  char text[ITEM_TEXT_SIZE];
  ASSERT_TRUE(GetHeadingLine(g_hTree, b, text));
  EXPECT_STREQ(text, "//..B");
  EXPECT_FALSE(GetHeadingLine(g_hTree, memo, text));
  EXPECT_STREQ(text, "memo.txt(ID_660)");
  EXPECT_EQ(FileNodeOfItem(e), memo);
  EXPECT_EQ(FileNodeOfItem(memo), memo);
  EXPECT_EQ(FileIdOfItem(e), 660);
  EXPECT_EQ(FileIdOfItem(nullptr), -1);
  EXPECT_EQ(FileNodeOfItem(nullptr), nullptr);

  // A dummy heading is a heading with the empty text.
  DeleteAllFiles();
  StartFile("d", "1");
  AddLines({"//...C"});
  HTREEITEM dummy2 = TreeView_GetChild(g_hTree, TreeView_GetChild(g_hTree, FindFileNode(1)));
  EXPECT_TRUE(IsDummyHeading(g_hTree, dummy2));
  EXPECT_FALSE(IsDummyHeading(g_hTree, FindByText("C")));
  EXPECT_TRUE(ReadItemText(g_hTree, dummy2, text));
  EXPECT_STREQ(text, "");
  ASSERT_TRUE(GetHeadingLine(g_hTree, dummy2, text));
  EXPECT_STREQ(text, "//..");
}

TEST_F(OutlineTest, ParseFileIdReadsTheNumberAfterTheFirstMark) {
  const struct {
    const char* text;
    int32_t id;
  } cases[] = {
      {"memo.txt(ID_660)", 660}, {"x(ID_9).txt(ID_660)", 9}, {"a(ID_-42)", -42}, {"a(ID_ 7)", 7},
      {"a(ID_12", 1},  // the last character is taken as the ")"
      {"a(ID_)", 0},   {"no mark", 0},  {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseFileId(c.text), c.id) << c.text;
}

TEST_F(OutlineTest, LongHeadingStringsStayWithinTheLineBuffer) {
  StartFile("f", "1");
  AddLines({"//.A", "//..Bcdefgh"});
  // A heading string of 250 bytes makes the line 259 bytes: cut at 255.
  std::string hs(250, '#');
  lstrcpyA(g_settings.headingString, hs.c_str());
  char line[ITEM_TEXT_SIZE];
  ASSERT_TRUE(GetHeadingLine(g_hTree, FindByText("Bcdefgh"), line));
  EXPECT_EQ(std::string(line), (hs + "..Bcdefgh").substr(0, 255));
}

// The tree used by the lookup cases:
//   f(ID_1): A > dummy > C; A > B; S > T; S > U (a second S); 表示 > ソ; Case
//   g(ID_2): dummy > dummy > C
void BuildLookupTree() {
  StartFile("f", "1");
  AddLines({"//.A", "//...C", "//..B", "//.S", "//..T", "//.S", "//..U", "//.表示", "//..ソ", "//.Case"});
  StartFile("g", "2");
  AddLines({"//...C"});
}

TEST_F(OutlineTest, SelectHeadingByPathFollowsLevels) {
  const std::string sep = "\\\\\\";
  struct LookupCase {
    const char* name;
    const char* fileId;
    std::string path;
    std::string selected;  // "file" for the file node; "" when the selection stays
    int nth;               // which item of that text
    std::string warning;
  };
  const LookupCase cases[] = {
      {"empty path: the file node", "1", "", "file", 0, ""},
      {"rank 1 then rank 2", "1", "//.A" + sep + "//..B", "B", 0, ""},
      {"rank 1 then rank 3 through a dummy", "1", "//.A" + sep + "//...C", "C", 0, ""},
      {"first of two equal siblings", "1", "//.S", "S", 0, ""},
      {"dummy segment as the heading path writes it", "1", "//.A" + sep + " " + sep + "//...C", "C", 0, ""},
      {"single deep segment through two dummies", "2", "//...C", "C", 1, ""},
      {"only the first of equal siblings is followed", "1", "//.S" + sep + "//..U", "", 0,
       std::string(kLookupWarning) + "//..U)"},
      {"missing second segment", "1", "//.A" + sep + "//..Z", "", 0, std::string(kLookupWarning) + "//..Z)"},
      {"trailing space differs", "1", "//.Case ", "", 0, std::string(kLookupWarning) + "//.Case )"},
      {"letter case differs", "1", "//.case", "", 0, std::string(kLookupWarning) + "//.case)"},
      {"no dummy where the rank skips", "1", "//..B", "", 0, std::string(kLookupWarning) + "//..B)"},
      {"empty segment", "1", "//.A" + sep, "", 0, std::string(kLookupWarning) + ")"},
      {"segment without rank characters", "1", "//A", "", 0, std::string(kLookupWarning) + "//A)"},
      {"Shift_JIS last segment ending in a backslash byte", "1", "//.表示" + sep + "//..ソ", "ソ", 0, ""},
      // 表 ends in 0x5C: the plain byte search splits one byte early, as the bridge does;
      // the segment is compared (and quoted) cut as headings are, without its lone lead byte.
      {"Shift_JIS inner segment ending in a backslash byte", "1", "//.表" + sep + "//..x", "", 0,
       std::string(kLookupWarning) + "//.)"},
      {"unknown file ID: nothing", "3", "//.A", "", 0, ""},
  };
  BuildLookupTree();
  HTREEITEM start = FindByText("T");
  for (const LookupCase& c : cases) {
    SCOPED_TRACE(c.name);
    TreeView_SelectItem(g_hTree, start);
    SetStatusText("");
    SelectHeadingByPath(g_hTree, c.fileId, c.path.c_str());
    HTREEITEM want = c.selected.empty()            ? start
                     : c.selected == "file"        ? FindFileNode(ReadDecimal(c.fileId))
                                                   : FindByText(c.selected, c.nth);
    ASSERT_TRUE(want);
    EXPECT_EQ(TreeView_GetSelection(g_hTree), want);
    EXPECT_EQ(StatusText(), c.warning);
  }
}

TEST_F(OutlineTest, SelectingRevealsTheHeading) {
  BuildLookupTree();
  HTREEITEM file = FindFileNode(1);
  TreeView_SelectItem(g_hTree, file);
  CollapseSubtree(file);
  TreeView_Expand(g_hTree, file, TVE_COLLAPSE);
  SelectHeadingByPath(g_hTree, "1", ("//.A\\\\\\//...C"));
  HTREEITEM c = FindByText("C");
  EXPECT_EQ(TreeView_GetSelection(g_hTree), c);
  RECT r;
  EXPECT_TRUE(TreeView_GetItemRect(g_hTree, c, &r, TRUE)) << "C is not visible";
}

TEST_F(OutlineTest, FindChildHeadingSkipsDummiesOrFindsThem) {
  BuildLookupTree();
  HTREEITEM file = FindFileNode(1);
  HTREEITEM a = FindByText("A");
  EXPECT_EQ(FindChildHeading(g_hTree, file, "//.A"), FindByText("A", 0));
  EXPECT_EQ(FindChildHeading(g_hTree, file, "//.S"), FindByText("S", 0));
  EXPECT_EQ(FindChildHeading(g_hTree, a, ""), TreeView_GetChild(g_hTree, a));
  EXPECT_EQ(FindChildHeading(g_hTree, a, "//..B"), FindByText("B"));
  EXPECT_EQ(FindChildHeading(g_hTree, a, "//.."), nullptr) << "a dummy heading has no text to match";
  EXPECT_EQ(FindChildHeading(g_hTree, file, ""), nullptr);
  EXPECT_EQ(FindChildHeading(g_hTree, FindByText("B"), "//...x"), nullptr);
  EXPECT_TRUE(ItemTextEquals(g_hTree, FindByText("表示"), "表示"));
  EXPECT_FALSE(ItemTextEquals(g_hTree, FindByText("表示"), "表"));
}

TEST_F(OutlineTest, BuildHeadingPathRoundTrips) {
  BuildLookupTree();
  HTREEITEM c = FindByText("C");
  std::string path = BuildHeadingPath(g_hTree, c);
  EXPECT_EQ(path, "//.A\\\\\\ \\\\\\//...C");
  EXPECT_EQ(BuildHeadingPath(g_hTree, FindFileNode(1)), "");
  EXPECT_EQ(BuildHeadingPath(g_hTree, nullptr), "");
  EXPECT_EQ(BuildHeadingPath(g_hTree, FindByText("A")), "//.A");
  EXPECT_EQ(BuildHeadingPath(g_hTree, FindByText("C", 1)), " \\\\\\ \\\\\\//...C");
  // What the viewer answers for a jump leads the lookup back to the same item.
  for (const char* title : {"B", "C", "T", "ソ"}) {
    SCOPED_TRACE(title);
    HTREEITEM item = FindByText(title);
    TreeView_SelectItem(g_hTree, FindFileNode(1));
    SelectHeadingByPath(g_hTree, "1", BuildHeadingPath(g_hTree, item).c_str());
    EXPECT_EQ(TreeView_GetSelection(g_hTree), item);
  }
}

}  // namespace
