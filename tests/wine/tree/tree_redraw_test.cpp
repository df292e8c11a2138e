// Drawing held off while headings go in: however a run of headings ends (the
// end of its transfer, the next transfer, a message that needs the rows, or
// nothing at all), the tree ends up drawn with every row in place.
#include <string>
#include <vector>

#include "tests/wine/tree/tree_fixture.h"
#include "viewer/link/link.h"
#include "viewer/settings/settings.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/tree.h"

using namespace treetest;

namespace {

// Pumps messages (the idle timer among them) until cond holds.
bool WaitFor(bool (*cond)(), DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  while (!cond()) {
    if (GetTickCount() - start > timeoutMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    Pump();
  }
  return true;
}

bool DrawingBack() { return !IsTreeDrawingHeld(g_hTree); }

std::vector<std::string> Lines(const char* prefix, int n) {
  static const int kRanks[4] = {1, 2, 2, 1};
  std::vector<std::string> lines;
  for (int i = 0; i < n; ++i)
    lines.push_back("//" + std::string(static_cast<size_t>(kRanks[i % 4]), '.') + prefix + std::to_string(i));
  return lines;
}

// A rebuild of file 1 as the link service runs it; end false leaves it open.
void Transfer(const std::vector<std::string>& lines, bool end = true) {
  SetOutlineFileId("1");
  BeginOutlineTransfer("f");
  StartOutlineFile();
  for (const std::string& l : lines) AddOutlineHeadline(l.c_str());
  if (end) EndOutlineTransfer();
}

void Continue(const std::vector<std::string>& lines) {
  for (const std::string& l : lines) AddOutlineHeadline(l.c_str());
}

// The tree has painted everything it was asked to.
bool NothingLeftToPaint() {
  Pump();
  return !GetUpdateRect(g_hTree, nullptr, FALSE);
}

// Every item of the texts, in the order given, is a shown row just below
// the one before (rows of a collapsed parent are not shown).
::testing::AssertionResult RowsInPlace(const std::vector<std::string>& texts) {
  const int height = TreeView_GetItemHeight(g_hTree);
  LONG lastTop = 0;
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string text = texts[i].substr(texts[i].find_first_not_of("/."));
    HTREEITEM item = FindByText(text);
    if (!item) return ::testing::AssertionFailure() << text << " is not in the tree";
    RECT rc;
    if (!TreeView_GetItemRect(g_hTree, item, &rc, TRUE))
      return ::testing::AssertionFailure() << text << " has no row";
    if (i > 0 && rc.top != lastTop + height)
      return ::testing::AssertionFailure() << text << " at " << rc.top << ", not " << lastTop + height;
    lastTop = rc.top;
  }
  return ::testing::AssertionSuccess();
}

class RedrawTest : public TreeTest {
 protected:
  void SetUp() override {
    TreeTest::SetUp();
    g_settings.autoExpandDepth = 19;
  }
  void TearDown() override {
    EndOutlineTransfer();
    TreeTest::TearDown();
  }
};

TEST_F(RedrawTest, TransfersOwnHeadingsBelowTheCollapsedFileNodeLeaveDrawingOn) {
  Transfer(Lines("h", 12));  // expanded in full: the next rebuild starts from it
  Transfer(Lines("h", 12), false);
  EXPECT_FALSE(IsTreeDrawingHeld(g_hTree));
  EXPECT_TRUE(NothingLeftToPaint());
}

TEST_F(RedrawTest, EndOfTransferDrawsAtOnceWithTheExpansionByDepth) {
  g_settings.autoExpandDepth = 1;
  Transfer({"//.a", "//..b"});
  TreeView_Expand(g_hTree, FindByText("a"), TVE_EXPAND);
  // A client that sends a name and headlines without a file-node start
  // continues below the expanded file.
  BeginOutlineTransfer("f");
  Continue({"//..b2", "//.c"});
  ASSERT_TRUE(IsTreeDrawingHeld(g_hTree));
  EndOutlineTransfer();
  EXPECT_FALSE(IsTreeDrawingHeld(g_hTree));
  EXPECT_EQ(Outline(true), "f(ID_1) #0 + *\n  a #1\n    b #2\n    b2 #2\n  c #1\n");
  EXPECT_TRUE(RowsInPlace({"a", "c"}));
  EXPECT_TRUE(NothingLeftToPaint());
}

TEST_F(RedrawTest, TransferLeftOpenIsDrawnByTheTimerAndStaysBusy) {
  Transfer(Lines("h", 8));
  BeginOutlineTransfer("f");
  const std::vector<std::string> more = Lines("more", 30);
  Continue(more);
  ASSERT_TRUE(IsTreeDrawingHeld(g_hTree));
  ASSERT_TRUE(WaitFor(DrawingBack, 5000)) << "drawing never came back";
  EXPECT_TRUE(IsBusy()) << "an open transfer keeps the viewer busy";
  EXPECT_TRUE(RowsInPlace({"h7", "more0", "more3", "more4", "more7"}));
  EXPECT_TRUE(NothingLeftToPaint());
  EXPECT_EQ(ReadTree().size(), 8 + more.size() + 1);
}

TEST_F(RedrawTest, HeadlinesAfterTheTransferAreShownInPlaceOnceTheyPause) {
  const std::vector<std::string> more = Lines("more", 30);
  Transfer(Lines("h", 8));
  Continue(more);
  ASSERT_TRUE(IsTreeDrawingHeld(g_hTree));
  ASSERT_TRUE(WaitFor(DrawingBack, 5000)) << "drawing never came back";
  EXPECT_FALSE(IsBusy());
  EXPECT_TRUE(RowsInPlace({"h7", "more0", "more3", "more4", "more7", "more8"}));
  EXPECT_TRUE(NothingLeftToPaint());
}

TEST_F(RedrawTest, NextTransferDrawsWhatTheOpenOneLeftAtItsStart) {
  Transfer(Lines("h", 8));
  BeginOutlineTransfer("f");
  Continue(Lines("more", 8));
  ASSERT_TRUE(IsTreeDrawingHeld(g_hTree));
  BeginOutlineTransfer("g");
  EXPECT_FALSE(IsTreeDrawingHeld(g_hTree));
}

// Messages whose effect depends on where the rows are: drawing comes back
// before they act, so they act on the rows as they now are.
TEST_F(RedrawTest, MessagesThatNeedTheRowsActOnTheRowsInPlace) {
  const struct {
    const char* name;
    void (*act)(HTREEITEM last);
  } cases[] = {
      {"select and show the last heading",
       [](HTREEITEM last) {
         TreeView_SelectItem(g_hTree, last);
         TreeView_EnsureVisible(g_hTree, last);
       }},
      {"End key", [](HTREEITEM) { SendMessageA(g_hTree, WM_KEYDOWN, VK_END, 0); }},
      {"scroll to the end", [](HTREEITEM) { SendMessageA(g_hTree, WM_VSCROLL, SB_BOTTOM, 0); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    DeleteAllFiles();
    const std::vector<std::string> more = Lines("more", 60);
    Transfer(Lines("h", 4));
    Pump();
    Continue(more);
    ASSERT_TRUE(IsTreeDrawingHeld(g_hTree));
    HTREEITEM last = FindByText("more59");
    ASSERT_NE(last, nullptr);
    c.act(last);
    EXPECT_FALSE(IsTreeDrawingHeld(g_hTree));
    RECT client, rc;
    GetClientRect(g_hTree, &client);
    ASSERT_TRUE(TreeView_GetItemRect(g_hTree, last, &rc, TRUE));
    EXPECT_TRUE(rc.top >= 0 && rc.bottom <= client.bottom) << "the last heading is out of view at " << rc.top;
    if (std::string(c.name) == "End key") {
      EXPECT_EQ(TreeView_GetSelection(g_hTree), last);
    }
    EXPECT_TRUE(NothingLeftToPaint());
  }
}

}  // namespace
