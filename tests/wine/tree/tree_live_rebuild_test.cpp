// A live rebuild of a file the tree shows is laid over the file's items: for
// each kind of edit the tree ends as an ordinary rebuild of the same lines
// would leave it (texts, images, dummy levels), while every item the edit
// did not touch keeps its handle, its expanded state, the selection and the
// first visible row; nothing shows "再構成中", and a rank warning still does.
#include <string>
#include <vector>

#include "common/link_names.h"
#include "tests/wine/tree/tree_fixture.h"
#include "viewer/link/link.h"
#include "viewer/settings/settings.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/tree.h"

using namespace treetest;

namespace {

void Poke(const char* item, const std::string& text = std::string()) { CarryOutPoke(item, text.c_str(), nullptr); }

// The status line as it reads after every poke of the rebuild.
std::vector<std::string> g_statusSeen;

void Rebuild(const std::string& id, const std::vector<std::string>& lines, bool live) {
  auto poke = [&](const char* item, const std::string& text = std::string()) {
    Poke(item, text);
    g_statusSeen.push_back(g_statusText);
  };
  if (live) poke(ITEM_LIVERESET);
  poke(ITEM_FILENAME, "f.txt");
  poke(ITEM_HIDEHANDLE, id);
  poke(ITEM_RESETSTART);
  for (const std::string& l : lines) poke(ITEM_HEADLINE, l);
  poke(ITEM_RESETEND);
  Pump();
}

// The headings below the file nodes, without state.
std::string HeadingsOutline() {
  std::string outline;
  for (const Node& n : ReadTree()) {
    if (n.depth == 0) continue;
    outline += std::string(static_cast<size_t>(n.depth) * 2, ' ') + (n.data == 1 ? "~" : "") + n.text + " #" +
               std::to_string(n.image) + "\n";
  }
  return outline;
}

// The outline without state, as an ordinary rebuild of the lines makes it
// (alone in the tree).
std::string OrdinaryOutline(const std::vector<std::string>& lines) {
  Rebuild("9", lines, false);
  return HeadingsOutline();
}

class LiveRebuildTest : public TreeTest {};

const std::vector<std::string> kBook = {"//.一", "//..一の一", "//..一の二", "//.二", "//..二の一",
                                        "//...二の一の一", "//.三", "//..三の一"};

TEST_F(LiveRebuildTest, EditsLandAsAnOrdinaryRebuildWouldAndUntouchedItemsStay) {
  g_settings.autoExpandDepth = 1;
  struct Case {
    const char* what;
    std::vector<std::string> lines;
    std::vector<std::string> gone;  // headings whose items go; every other item stays
  };
  const std::vector<std::string> all = {"一", "一の一", "一の二", "二", "二の一", "二の一の一", "三", "三の一"};
  const Case cases[] = {
      {"heading added",
       {"//.一", "//..一の一", "//..追加", "//..一の二", "//.二", "//..二の一", "//...二の一の一", "//.三", "//..三の一"},
       {}},
      {"heading removed", {"//.一", "//..一の二", "//.二", "//..二の一", "//...二の一の一", "//.三", "//..三の一"},
       {"一の一"}},
      {"heading renamed (its item stays)",
       {"//.一", "//..一の一", "//..改名", "//.二", "//..二の一", "//...二の一の一", "//.三", "//..三の一"},
       {}},
      {"rank changed", {"//.一", "//..一の一", "//.一の二", "//.二", "//..二の一", "//...二の一の一", "//.三", "//..三の一"},
       {"一の二"}},
      {"chapter added first",
       {"//.零", "//.一", "//..一の一", "//..一の二", "//.二", "//..二の一", "//...二の一の一", "//.三", "//..三の一"},
       {}},
      {"rank jump (dummy levels)", {"//.一", "//..一の一", "//..一の二", "//.二", "//....深い", "//.三", "//..三の一"},
       {}},
      {"all gone", {}, all},
      {"body lines only",
       {"本文", "//.一", "//..一の一", "//..一の二", "//.二", "//..二の一", "//...二の一の一", "//.三", "//..三の一"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetViewerState();
    const std::string expected = OrdinaryOutline(c.lines);
    ResetViewerState();
    Rebuild("1", kBook, false);
    // The writer opened 二 and its section, selected 三の一 and scrolled.
    TreeView_Expand(g_hTree, FindByText("二"), TVE_EXPAND);
    TreeView_Expand(g_hTree, FindByText("二の一"), TVE_EXPAND);
    TreeView_SelectItem(g_hTree, FindByText("三の一"));
    TreeView_SelectSetFirstVisible(g_hTree, FindByText("二"));
    const std::vector<Node> before = ReadTree();
    const HTREEITEM top = TreeView_GetFirstVisible(g_hTree);
    g_statusSeen.clear();
    SetStatusText("注意：前の知らせ");

    Rebuild("1", c.lines, true);

    EXPECT_EQ(HeadingsOutline(), expected);
    // Every item the edit left is the same item, in the same state.
    const std::vector<Node> after = ReadTree();
    for (const Node& old : before) {
      bool goes = false;
      for (const std::string& g : c.gone) goes = goes || g == old.text;
      if (goes) continue;
      bool found = false;
      for (const Node& now : after) {
        if (now.handle != old.handle) continue;
        found = true;
        // (an item left without children has nothing to show open)
        if (TreeView_GetChild(g_hTree, now.handle)) {
          EXPECT_EQ(now.expanded, old.expanded) << old.text;
        }
      }
      EXPECT_TRUE(found) << old.text << " was made anew";
    }
    const bool selectionStays = std::string(c.what) != "all gone";
    if (selectionStays) {
      EXPECT_EQ(TreeView_GetSelection(g_hTree), FindByText("三の一"));
      EXPECT_EQ(TreeView_GetFirstVisible(g_hTree), top) << "the top row moved";
    }
    for (const std::string& seen : g_statusSeen) EXPECT_NE(seen, "再構成中");
    const bool warns = std::string(c.what) == "rank jump (dummy levels)";
    EXPECT_EQ(std::string(g_statusText).find("警告：階層の設定が不適切です。") == 0, warns) << g_statusText;
    if (!warns) {
      EXPECT_STREQ(g_statusText, "注意：前の知らせ");
    }
  }
}

// A section carried elsewhere (a section move, or cut and pasted): its
// branches stay as open as they were, at their new place, and the section it
// passed keeps its own state.
TEST_F(LiveRebuildTest, MovedSectionKeepsWhatWasOpen) {
  g_settings.autoExpandDepth = 1;
  Rebuild("1", kBook, false);
  TreeView_Expand(g_hTree, FindByText("二"), TVE_EXPAND);
  TreeView_Expand(g_hTree, FindByText("二の一"), TVE_EXPAND);
  Rebuild("1", {"//.一", "//..一の一", "//..一の二", "//.三", "//..三の一", "//.二", "//..二の一", "//...二の一の一"},
          true);
  EXPECT_EQ(Outline(true),
            "f.txt(ID_1) #0 + *\n  一 #1\n    一の一 #2\n    一の二 #2\n  三 #1\n    三の一 #2\n  二 #1 +\n"
            "    二の一 #2 +\n      二の一の一 #3\n");
}

TEST_F(LiveRebuildTest, NewFileIsBuiltWholeAndOpensToTheDepth) {
  g_settings.autoExpandDepth = 2;
  const std::string toDepth =
      "f.txt(ID_1) #0 + *\n  一 #1 +\n    一の一 #2\n    一の二 #2\n  二 #1 +\n    二の一 #2\n      二の一の一 #3\n"
      "  三 #1 +\n    三の一 #2\n";
  Rebuild("1", kBook, true);
  EXPECT_EQ(Outline(true), toDepth);
  // A file that had no headings opens its new ones to the depth as well.
  ResetViewerState();
  Rebuild("1", {}, false);
  Rebuild("1", kBook, true);
  EXPECT_EQ(Outline(true), toDepth);
}

TEST_F(LiveRebuildTest, DrawingStaysHeldFromTheNameToTheEnd) {
  Rebuild("1", kBook, false);
  Poke(ITEM_LIVERESET);
  Poke(ITEM_FILENAME, "f.txt");
  EXPECT_TRUE(IsTreeDrawingHeld(g_hTree));
  Poke(ITEM_HIDEHANDLE, "1");
  Poke(ITEM_RESETSTART);
  // What asks the tree where its rows are does not bring drawing back.
  SendMessageA(g_hTree, TVM_GETNEXTITEM, TVGN_FIRSTVISIBLE, 0);
  SendMessageA(g_hTree, WM_VSCROLL, SB_TOP, 0);
  Poke(ITEM_HEADLINE, "//.新");
  EXPECT_TRUE(IsTreeDrawingHeld(g_hTree));
  Poke(ITEM_RESETEND);
  EXPECT_FALSE(IsTreeDrawingHeld(g_hTree));
  EXPECT_EQ(Outline(false), "f.txt(ID_1) #0\n  新 #1\n");
}

}  // namespace
