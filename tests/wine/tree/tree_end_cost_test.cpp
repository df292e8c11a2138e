// What "__ReSetEND__" asks of the tree: after a file was filled afresh, the
// expansion by depth sends a number of tree messages that does not grow with
// the file at depth 0, and at depth d only the messages for the items it
// opens. Under Wine every tree message pays a scan over every item, so any
// walk here costs the file's size squared. Counted by a subclass of the tree.
#include <string>
#include <vector>

#include "tests/wine/tree/tree_fixture.h"
#include "viewer/link/link.h"
#include "viewer/settings/settings.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/tree.h"

using namespace treetest;

namespace {

WNDPROC g_counted;
bool g_counting;
long g_treeMessages;
long g_expands;

LRESULT CALLBACK CountingProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (g_counting && msg >= TV_FIRST && msg < TV_FIRST + 0x100) {
    ++g_treeMessages;
    if (msg == TVM_EXPAND) ++g_expands;
  }
  return CallWindowProcA(g_counted, wnd, msg, wParam, lParam);
}

// Ranks 1, 2, 3, 2, 1, ...: every rank-1 and rank-2 heading but the last
// ones has children.
std::vector<std::string> Lines(int n) {
  static const int kRanks[4] = {1, 2, 3, 2};
  std::vector<std::string> lines;
  for (int i = 0; i < n; ++i)
    lines.push_back("//" + std::string(static_cast<size_t>(kRanks[i % 4]), '.') + "h" + std::to_string(i));
  return lines;
}

struct EndCost {
  long messages = 0;
  long expands = 0;
  long startMessages = 0;  // of "__ReSetSTART__" (the note of the expansion among them)
};

class EndCostTest : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    g_counted = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrA(g_hTree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingProc)));
  }
  void TearDown() override {
    SetWindowLongPtrA(g_hTree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_counted));
    TreeTest::TearDown();
  }

  // A rebuild of file 1 with the lines; between the headlines and the end,
  // meddle (when given) does what another client or the user might.
  EndCost Rebuild(const std::vector<std::string>& lines, int depth, void (*meddle)() = nullptr) {
    g_settings.autoExpandDepth = depth;
    SetOutlineFileId("1");
    BeginOutlineTransfer("f.txt");
    g_treeMessages = 0;
    g_counting = true;
    StartOutlineFile();
    g_counting = false;
    const long start = g_treeMessages;
    for (const std::string& l : lines) AddOutlineHeadline(l.c_str());
    if (meddle) meddle();
    g_treeMessages = g_expands = 0;
    g_counting = true;
    EndOutlineTransfer();
    g_counting = false;
    Pump();
    return EndCost{g_treeMessages, g_expands, start};
  }
};

int ExpandedItems() {
  int n = 0;
  for (const Node& node : ReadTree()) n += node.expanded ? 1 : 0;
  return n;
}

TEST_F(EndCostTest, AtDepthZeroTheEndSendsAFixedNumberOfTreeMessages) {
  const EndCost small = Rebuild(Lines(40), 0);
  EXPECT_EQ(ExpandedItems(), 0);
  // The same file again, fully expanded first: its start empties it.
  SendMessageA(g_hTree, WM_TREE_EXPANDALL, 0, 0);
  ASSERT_GT(ExpandedItems(), 0);
  const EndCost large = Rebuild(Lines(2000), 0);
  EXPECT_EQ(ExpandedItems(), 0);
  EXPECT_EQ(large.messages, small.messages) << "the end's messages grow with the file";
  EXPECT_LE(large.messages, 12) << "more than the file node's own";
}

TEST_F(EndCostTest, AtDepthTwoTheEndOpensTheFileAndItsRankOneBranchesOnly) {
  for (int n : {40, 400}) {
    const EndCost cost = Rebuild(Lines(n), 2);
    const int opened = 1 + n / 4;  // the file and every rank-1 heading (each has children)
    EXPECT_EQ(ExpandedItems(), opened) << n;
    EXPECT_EQ(cost.expands, opened) << n << ": the openings alone (the fresh file is collapsed already)";
    // Each rank-1 heading: its child asked, itself opened, its next sibling asked.
    EXPECT_LE(cost.messages, 3 * (n / 4) + 12) << n;
  }
}

// What the end would not find collapsed, because something opened it while
// the headlines came, is collapsed as before.
TEST_F(EndCostTest, BranchesOpenedDuringTheTransferAreCollapsedAtItsEnd) {
  struct Case {
    const char* what;
    void (*meddle)();
  } cases[] = {
      {"a branch expanded", [] { TreeView_Expand(g_hTree, FindByText("h0"), TVE_EXPAND); }},
      {"a deep heading selected", [] { TreeView_SelectItem(g_hTree, FindByText("h2")); }},
      {"all expanded", [] { SendMessageA(g_hTree, WM_TREE_EXPANDALL, 0, 0); }},
  };
  for (const Case& c : cases) {
    Rebuild(Lines(40), 0, c.meddle);
    EXPECT_EQ(ExpandedItems(), 0) << c.what << "\n" << Outline(true);
  }
}

// A rebuild that keeps the expansion reads the items it placed from its own
// list; with anything else done to the tree meanwhile it walks the tree. Both
// give the same tree: levels without heading lines, equal titles, branches
// opened and closed against the depth's, the selection deep inside.
TEST_F(EndCostTest, KeptExpansionIsTheSameReadFromTheListOrWalked) {
  const std::vector<std::string> shape = {"//.A", "//..B", "//....D", "//..B", "//...C", "//.A", "//...E",
                                          "//..F", "//.G", "//..H", "//...I"};
  std::string results[2];
  for (int walked = 0; walked < 2; ++walked) {
    g_settings.keepExpansion = 0;
    Rebuild(shape, 2);
    // Against the depth's: the first A closed, its second B opened, the
    // dummy below the second A opened; the selection on E.
    TreeView_Expand(g_hTree, FindByText("A"), TVE_COLLAPSE);
    TreeView_Expand(g_hTree, FindByText("B", 1), TVE_EXPAND);
    TreeView_Expand(g_hTree, FindByText("H"), TVE_EXPAND);
    TreeView_SelectItem(g_hTree, FindByText("E"));
    const std::string before = Outline(true);
    g_settings.keepExpansion = 1;
    // The selection made again is a message that may expand: the end walks.
    void (*reselect)() = [] { TreeView_SelectItem(g_hTree, TreeView_GetSelection(g_hTree)); };
    Rebuild(shape, 2, walked ? reselect : nullptr);
    results[walked] = Outline(true);
    EXPECT_EQ(results[walked], before) << (walked ? "walked" : "from the list");
  }
  EXPECT_EQ(results[0], results[1]);
  g_settings.keepExpansion = 0;
}

// The note taken before a rebuild reads the file's items from the list the
// last rebuild that kept the expansion placed, while nothing has been added
// to or removed from the tree since; otherwise it walks the tree. Both note
// the same.
TEST_F(EndCostTest, ExpansionNotedFromTheLastListOrWalkedIsTheSame) {
  const std::vector<std::string> shape = {"//.A", "//..B", "//....D", "//..B", "//...C", "//.A", "//...E",
                                          "//..F", "//.G", "//..H", "//...I"};
  std::string results[2];
  for (int walked = 0; walked < 2; ++walked) {
    g_settings.keepExpansion = 1;
    Rebuild(shape, 2);  // kept: its list stays for the next rebuild
    // The user opens and closes branches and selects a deep heading.
    TreeView_Expand(g_hTree, FindByText("A"), TVE_COLLAPSE);
    TreeView_Expand(g_hTree, FindByText("B", 1), TVE_EXPAND);
    TreeView_Expand(g_hTree, FindByText("H"), TVE_EXPAND);
    TreeView_SelectItem(g_hTree, FindByText("I"));
    if (walked) {
      // An item added and removed elsewhere: the list can no longer be trusted.
      TVINSERTSTRUCTA ins = {};
      ins.hParent = TVI_ROOT;
      ins.hInsertAfter = TVI_LAST;
      ins.item.mask = TVIF_TEXT;
      ins.item.pszText = const_cast<char*>("other");
      TreeView_DeleteItem(g_hTree, TreeView_InsertItem(g_hTree, &ins));
    }
    const std::string before = Outline(true);
    Rebuild(shape, 2);
    results[walked] = Outline(true);
    EXPECT_EQ(results[walked], before) << (walked ? "walked" : "from the list");
  }
  EXPECT_EQ(results[0], results[1]);
  g_settings.keepExpansion = 0;
}

// A rebuild that keeps the expansion, after any fresh fill (one that kept it
// or a plain one) with nothing done to the tree since, knows every item's
// state from that fill's list: its note asks no item of the file, and its end
// sends what a plain end sends (the expansion by depth) and no message more an
// item. The outline stays the
// user's through rebuilds one after another, the selection hidden below a
// closed branch among them.
TEST_F(EndCostTest, RebuildAfterAKeptOneAsksNoItemOfTheFile) {
  const std::vector<std::string> shape = {"//.A", "//..B", "//....D", "//..B", "//...C", "//.A", "//...E",
                                          "//..F", "//.G", "//..H", "//...I"};
  g_settings.keepExpansion = 1;
  Rebuild(shape, 2);
  TreeView_Expand(g_hTree, FindByText("B", 1), TVE_EXPAND);
  TreeView_Expand(g_hTree, FindByText("H"), TVE_EXPAND);
  TreeView_SelectItem(g_hTree, FindByText("E"));
  TreeView_Expand(g_hTree, FindByText("A", 1), TVE_COLLAPSE);  // E's branch closed over it
  const std::string before = Outline(true);
  for (int again = 0; again < 3; ++again) {
    Rebuild(shape, 2);
    EXPECT_EQ(Outline(true), before) << "rebuild " << again;
  }
  g_settings.keepExpansion = 0;

  for (int n : {40, 400}) {
    const std::vector<std::string> lines = Lines(n);
    Rebuild(lines, 2);  // so that the plain start empties the same file as the next one
    const EndCost plain = Rebuild(lines, 2);
    g_settings.keepExpansion = 1;
    const EndCost first = Rebuild(lines, 2);
    const EndCost next = Rebuild(lines, 2);
    g_settings.keepExpansion = 0;
    EXPECT_EQ(ExpandedItems(), 1 + n / 4) << n;
    const struct {
      const char* what;
      const EndCost& cost;
    } kept[] = {{"the first after a plain one", first}, {"the next", next}};
    for (const auto& k : kept) {
      EXPECT_LE(k.cost.startMessages, plain.startMessages + 12)
          << n << ", " << k.what << ": the note asked the file's items";
      EXPECT_LE(k.cost.messages, plain.messages + 12) << n << ", " << k.what << ": the end asked the file's items";
    }
  }
}

// The list also follows what no walk sees from outside: a file new to the
// viewer, rebuilt while the option is on, lists its items for the next
// rebuild's note; a heading selected by its path opens the branches above
// it, and the list follows them. In both the next note asks no item of the
// file and the outline stays as it was.
TEST_F(EndCostTest, NewFilesAndSelectionsByPathKeepTheListsMarks) {
  const std::vector<std::string> once = {"//.A", "//..B", "//....D", "//..B", "//...C", "//.A", "//...E",
                                         "//..F", "//.G", "//..H", "//...I"};
  std::vector<std::string> shape;  // four times over: a note that reads would ask 44 items
  for (int k = 0; k < 4; ++k) shape.insert(shape.end(), once.begin(), once.end());
  struct Case {
    const char* what;
    void (*between)();  // done between the two kept rebuilds
    bool listKnown;     // the next note can take every state from the list
  } cases[] = {
      {"a new file, then nothing", nullptr, true},
      {"I selected by its path below H, which the depth left closed",
       [] {
         ASSERT_FALSE(TreeView_GetItemState(g_hTree, FindByText("H"), TVIS_EXPANDED) & TVIS_EXPANDED);
         SelectHeadingKeepingMarks("//.G\\\\\\//..H\\\\\\//...I");
         ASSERT_TRUE(TreeView_GetItemState(g_hTree, FindByText("H"), TVIS_EXPANDED) & TVIS_EXPANDED);
       },
       true},
      {"the first A's B selected by its path, then G closed by the user",
       [] {
         SelectHeadingKeepingMarks("//.A\\\\\\//..B");
         TreeView_Expand(g_hTree, FindByText("G"), TVE_COLLAPSE);
       },
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetViewerState();
    Pump();
    Rebuild(shape, 2);
    const EndCost plain = Rebuild(shape, 2);  // the same file again: its start empties what the next one's does
    ResetViewerState();
    Pump();
    g_settings.keepExpansion = 1;
    Rebuild(shape, 2);  // new to the viewer: nothing noted
    if (c.between) c.between();
    const std::string before = Outline(true);
    const EndCost next = Rebuild(shape, 2);
    g_settings.keepExpansion = 0;
    EXPECT_EQ(Outline(true), before);
    if (c.listKnown) {
      EXPECT_LE(next.startMessages, plain.startMessages + 12) << "the note asked the file's items";
    }
  }
}

}  // namespace
