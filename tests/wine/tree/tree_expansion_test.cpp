// What the user had opened survives a rebuild of the file when the option
// asks for it, and always for a live rebuild; a live rebuild and a quiet
// selection leave a minimised viewer minimised. Driven through the link
// protocol's own entry points, on the real main window.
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

class ExpansionTest : public TreeTest {
 protected:
  void TearDown() override {
    ShowWindow(g_hMainWnd, SW_RESTORE);
    TreeTest::TearDown();
  }
};

void Poke(const char* item, const std::string& text = std::string()) { CarryOutPoke(item, text.c_str(), nullptr); }

// One rebuild as a client sends it; live puts the live item before the start.
// Where a live rebuild carries its mark: before the name, as the live bridge
// sends it, or after the ID, as older bridges did.
enum LiveMark { NOT_LIVE, LIVE_BEFORE_NAME, LIVE_BEFORE_START };

void Rebuild(const std::string& id, const std::vector<std::string>& lines, LiveMark live = NOT_LIVE) {
  if (live == LIVE_BEFORE_NAME) Poke(ITEM_LIVERESET);
  Poke(ITEM_FILENAME, "f.txt");
  Poke(ITEM_HIDEHANDLE, id);
  if (live == LIVE_BEFORE_START) Poke(ITEM_LIVERESET);
  Poke(ITEM_RESETSTART);
  for (const std::string& l : lines) Poke(ITEM_HEADLINE, l);
  Poke(ITEM_RESETEND);
  Pump();
}

const std::vector<std::string> kBook = {"//.A", "//..A1", "//...A1x", "//..A2", "//...A2x", "//.B", "//..B1"};

void Expand(const char* text, UINT how = TVE_EXPAND, int nth = 0) {
  HTREEITEM item = FindByText(text, nth);
  ASSERT_NE(item, nullptr) << text;
  TreeView_Expand(g_hTree, item, how);
}

TEST_F(ExpansionTest, OrdinaryRebuildFollowsTheDepthUnlessTheOptionIsOn) {
  g_settings.autoExpandDepth = 1;
  struct Case {
    bool option;
    std::string after;
  };
  const Case cases[] = {
      // Today's behaviour: everything back to depth 1, the file node selected.
      {false, "f.txt(ID_1) #0 + *\n  A #1\n    A1 #2\n      A1x #3\n    A2 #2\n      A2x #3\n  B #1\n    B1 #2\n"},
      // Kept: A and its A2 open, the selection on A2x as before.
      {true, "f.txt(ID_1) #0 +\n  A #1 +\n    A1 #2\n      A1x #3\n    A2 #2 +\n      A2x #3 *\n  B #1\n    B1 #2\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.option);
    g_settings.keepExpansion = c.option ? 1 : 0;
    DeleteAllFiles();
    Rebuild("1", kBook);
    Expand("A");
    Expand("A2");
    TreeView_SelectItem(g_hTree, FindByText("A2x"));
    Rebuild("1", kBook);
    EXPECT_EQ(Outline(true), c.after);
  }
}

TEST_F(ExpansionTest, KeptBranchesNewBranchesFollowTheDepthRemovedOnesAreGone) {
  g_settings.autoExpandDepth = 2;
  g_settings.keepExpansion = 1;
  Rebuild("1", kBook);
  // Depth 2 opened A and B; the user closes B and opens A1.
  Expand("B", TVE_COLLAPSE);
  Expand("A1");
  TreeView_SelectItem(g_hTree, FindByText("A1x"));
  // A2 and its child are gone; C is new with a child, so depth 2 opens it.
  Rebuild("1", {"//.A", "//..A1", "//...A1x", "//.B", "//..B1", "//.C", "//..C1"});
  EXPECT_EQ(Outline(true),
            "f.txt(ID_1) #0 +\n  A #1 +\n    A1 #2 +\n      A1x #3 *\n  B #1\n    B1 #2\n  C #1 +\n    C1 #2\n");
}

TEST_F(ExpansionTest, EqualTitlesAndDummyLevelsAreToldApartByTheirPlace) {
  g_settings.autoExpandDepth = 1;
  g_settings.keepExpansion = 1;
  const std::vector<std::string> lines = {"//.S", "//..x", "//.S", "//..y", "//.T", "//...deep"};
  Rebuild("1", lines);
  Expand("S", TVE_EXPAND, 1);  // the second S only
  Expand("T");
  Expand("", TVE_EXPAND);      // the dummy level below T
  Rebuild("1", lines);
  EXPECT_EQ(Outline(true), "f.txt(ID_1) #0 + *\n  S #1\n    x #2\n  S #1 +\n    y #2\n  T #1 +\n    ~ #2 +\n      deep #3\n");
}

TEST_F(ExpansionTest, CollapsedFileStaysCollapsedAndSelectionInAnotherFileStays) {
  g_settings.autoExpandDepth = 1;
  g_settings.keepExpansion = 1;
  Rebuild("1", kBook);
  Rebuild("2", {"//.other", "//..kid"});
  TreeView_Expand(g_hTree, FindFileNode(1), TVE_COLLAPSE);
  Expand("other");
  TreeView_SelectItem(g_hTree, FindByText("kid"));
  Rebuild("1", kBook);
  EXPECT_EQ(Outline(true),
            "f.txt(ID_1) #0\n  A #1\n    A1 #2\n      A1x #3\n    A2 #2\n      A2x #3\n  B #1\n    B1 #2\n"
            "f.txt(ID_2) #0 +\n  other #1 +\n    kid #2 *\n");
}

TEST_F(ExpansionTest, LiveRebuildKeepsStateAndLeavesAMinimisedViewerMinimised) {
  g_settings.autoExpandDepth = 1;
  g_settings.keepExpansion = 0;
  Rebuild("1", kBook);
  Expand("A");
  ShowWindow(g_hMainWnd, SW_MINIMIZE);
  Pump();
  ASSERT_TRUE(IsIconic(g_hMainWnd));

  for (LiveMark mark : {LIVE_BEFORE_NAME, LIVE_BEFORE_START}) {
    SCOPED_TRACE(mark);
    Rebuild("1", kBook, mark);
    EXPECT_TRUE(IsIconic(g_hMainWnd)) << "a live rebuild restored the window";
    EXPECT_EQ(Outline(true), "f.txt(ID_1) #0 + *\n  A #1 +\n    A1 #2\n      A1x #3\n    A2 #2\n      A2x #3\n  B #1\n    B1 #2\n");
  }

  // The live mark is for the rebuild it names alone: the next is ordinary.
  Rebuild("1", kBook);
  EXPECT_FALSE(IsIconic(g_hMainWnd)) << "an ordinary rebuild restores the window";
  EXPECT_EQ(Outline(true), "f.txt(ID_1) #0 + *\n  A #1\n    A1 #2\n      A1x #3\n    A2 #2\n      A2x #3\n  B #1\n    B1 #2\n");
}

HDDEDATA CALLBACK NoCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) { return nullptr; }

TEST_F(ExpansionTest, QuietSelectionSelectsWithoutRestoring) {
  Rebuild("1", kBook);
  ShowWindow(g_hMainWnd, SW_MINIMIZE);
  Pump();
  ASSERT_TRUE(IsIconic(g_hMainWnd));
  const std::string path = std::string("//.B") + PATH_SEPARATOR + "//..B1";
  DWORD instance = 0;
  // A data handle, as the service hands "__SelectItem__" its whole data.
  ASSERT_EQ(DdeInitializeA(&instance, NoCallback, APPCMD_CLIENTONLY, 0), static_cast<UINT>(DMLERR_NO_ERROR));
  auto select = [&](const char* item) {
    HDDEDATA data = DdeCreateDataHandle(instance, reinterpret_cast<LPBYTE>(const_cast<char*>(path.c_str())),
                                        static_cast<DWORD>(path.size() + 1), 0, nullptr, CF_TEXT, 0);
    EXPECT_TRUE(CarryOutPoke(item, path.c_str(), data));
    DdeFreeDataHandle(data);
    Pump();
  };
  select(ITEM_SELECTQUIET);
  EXPECT_TRUE(IsIconic(g_hMainWnd));
  EXPECT_EQ(TreeView_GetSelection(g_hTree), FindByText("B1"));
  TreeView_SelectItem(g_hTree, FindFileNode(1));
  select(ITEM_SELECTITEM);
  EXPECT_FALSE(IsIconic(g_hMainWnd));
  EXPECT_EQ(TreeView_GetSelection(g_hTree), FindByText("B1"));
  DdeUninitialize(instance);
}

TEST_F(ExpansionTest, EveryTransactionIsCounted) {
  const long before = std::stol(AnswerRequest(ITEM_LINKCOUNT));
  Rebuild("1", {"//.a"});                      // 5 pokes
  AnswerRequest(ITEM_REQUEST);                 // 1 request
  CarryOutExecute("__NoSuchCommand__");        // 1 execute, not processed
  CarryOutPoke("__NoSuchItem__", "", nullptr);  // 1 poke, not processed
  EXPECT_EQ(std::stol(AnswerRequest(ITEM_LINKCOUNT)), before + 1 + 5 + 1 + 1 + 1);
  EXPECT_EQ(std::string(PendingRequest()), REQ_NOTHING);
}

}  // namespace
