// Counting on the real main window, in-process: the status line's count part
// following the selection, a target's progress and excess there and in the
// file's tip, lengths sent again outside a rebuild (taken only while the
// rebuild's items are all there), and the outline copy of what is shown.
#include <cstring>
#include <string>
#include <vector>

#include "common/count_target.h"
#include "tests/wine/tools/section_tip_probe.h"
#include "tests/wine/tree/tree_fixture.h"
#include "viewer/link/link.h"
#include "viewer/link/outline_transfer.h"
#include "viewer/res/resource.h"
#include "viewer/settings/counting_settings.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/count_status.h"
#include "viewer/tree/tree.h"
#include "viewer/tree/tree_tools.h"

using namespace treetest;

namespace {

CountTarget Sheets(uint32_t n) {
  CountTarget t;
  t.unit = CountTarget::SHEETS;
  t.amount = n;
  return t;
}

class CountingTest : public TreeTest {
 protected:
  void TearDown() override {
    SaveTarget("本.txt", CountTarget());
    TreeTest::TearDown();
  }
  void Command(int id) {
    SendMessageA(g_hMainWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    Pump();
  }
  static bool Lengths(const std::string& poke) { return TakeSectionLengths(poke.c_str(), poke.size() + 1); }
  // 本.txt: 第一章 > 港にて, 第三章 > (dummy) > 深い; counted lengths with
  // blank-free figures, on the given format.
  static void CountedFile(const std::string& id, const std::string& format = "20x20 1") {
    StartFile("本.txt", id);
    AddLines({"//.第一章", "//..港にて", "//.第三章", "//...深い"});
    ASSERT_TRUE(Lengths("H 0 17909,1020,17500 300,20,290 22778,1130,22001 5,1,5"));
    ASSERT_TRUE(Lengths("T 4 40687,2150,39501 " + format));
    EndOutlineTransfer();
  }
  static std::string Part() {
    HWND part = CountPartWindow();
    if (!part) return "no part";
    if (!IsWindowVisible(part)) return "hidden";
    char text[512] = "";
    GetWindowTextA(part, text, sizeof text);
    return text;
  }
  static void Select(HTREEITEM item) {
    TreeView_SelectItem(g_hTree, item);
    Pump();
  }
};

TEST_F(CountingTest, StatusPartFollowsTheSelection) {
  CountedFile("4711");
  SendMessageA(g_hTree, WM_TREE_EXPANDALL, 0, 0);
  struct Step {
    const char* select;  // heading text, or "" for the file node
    const char* part;
  };
  const Step steps[] = {
      {"第三章", "第三章　22,778字　57枚"},
      {"港にて", "港にて　300字　1枚"},
      {"", "本.txt　40,687字　108枚"},
      {"深い", "深い　5字　1枚"},
      {"第一章", "第一章　17,909字　51枚"},
  };
  for (const Step& s : steps) {
    Select(s.select[0] ? FindByText(s.select) : FindFileNode(4711));
    EXPECT_EQ(Part(), s.part) << s.select;
  }
  // The status line's own text keeps its part, untouched.
  SetStatusText("注意：ダミーの空見出しです。");
  EXPECT_EQ(StatusText(), "注意：ダミーの空見出しです。");
  EXPECT_EQ(Part(), "第一章　17,909字　51枚");
  // The part sits at the bar's right end, inside it.
  RECT bar, part;
  GetWindowRect(g_hStatus, &bar);
  GetWindowRect(CountPartWindow(), &part);
  EXPECT_GT(part.left, bar.left + (bar.right - bar.left) / 4);
  EXPECT_LE(part.right, bar.right);
  EXPECT_GT(part.right - part.left, 40);

  // A dummy level has no length: nothing to show.
  for (const Node& n : ReadTree())
    if (n.data == 1) Select(n.handle);
  EXPECT_EQ(Part(), "hidden");
  // Nothing selected, and a file without lengths.
  Select(nullptr);
  EXPECT_EQ(Part(), "hidden");
  StartFile("無.txt", "99");
  AddLines({"//.ただの章"});
  EndOutlineTransfer();
  Select(FindByText("ただの章"));
  EXPECT_EQ(Part(), "hidden");
  // The selected file's items removed: the part empties.
  Select(FindByText("第三章"));
  ASSERT_EQ(Part(), "第三章　22,778字　57枚");
  DeleteAllFiles();
  Pump();
  EXPECT_EQ(Part(), "hidden");
}

TEST_F(CountingTest, OtherFormatsAreNamed) {
  CountedFile("4712", "42x34 0");
  SendMessageA(g_hTree, WM_TREE_EXPANDALL, 0, 0);
  Select(FindByText("第三章"));
  EXPECT_EQ(Part(), "第三章　22,778字　42×34 34枚");
  EXPECT_EQ(SectionTipAt(FindByText("第三章")), "本文 22,778字　空白除く 22,001字　42×34 34枚");
  // Two-figure lengths (an older bridge): no blank-free figure, 400-square sheets.
  StartFile("旧.txt", "77");
  AddLines({"//.古い章"});
  ASSERT_TRUE(Lengths("H 0 12345,700"));
  ASSERT_TRUE(Lengths("T 1 12345,700"));
  EndOutlineTransfer();
  SendMessageA(g_hTree, WM_TREE_EXPANDALL, 0, 0);
  EXPECT_EQ(SectionTipAt(FindByText("古い章")), "本文 12,345字　400字詰め 35枚");
  Select(FindByText("古い章"));
  EXPECT_EQ(Part(), "古い章　12,345字　35枚");
}

TEST_F(CountingTest, TargetShowsProgressThenExcess) {
  SaveTarget("本.txt", Sheets(120));
  CountedFile("4713");
  SendMessageA(g_hTree, WM_TREE_EXPANDALL, 0, 0);
  Select(FindFileNode(4713));
  // 2,150 rows are 107.5 sheets of 20 rows.
  EXPECT_EQ(Part(), "本.txt　40,687字　108枚　107.5 / 120枚 (89%)");
  EXPECT_EQ(SectionTipAt(FindFileNode(4713)), "本文 40,687字　空白除く 39,501字　400字詰め 108枚　目標 107.5 / 120枚 (89%)");
  // A heading shows its own count and the file's progress.
  Select(FindByText("第一章"));
  EXPECT_EQ(Part(), "第一章　17,909字　51枚　全体 107.5 / 120枚 (89%)");
  // Past the target the part says by how much.
  SaveTarget("本.txt", Sheets(100));
  Select(FindFileNode(4713));
  EXPECT_EQ(Part(), "本.txt　40,687字　108枚　107.5 / 100枚 (107%)　超過 7.5枚");
  // A target of another file does nothing here.
  SaveTarget("本.txt", CountTarget());
  SaveTarget("別.txt", Sheets(3));
  Select(FindByText("第一章"));
  Select(FindFileNode(4713));
  EXPECT_EQ(Part(), "本.txt　40,687字　108枚");
  SaveTarget("別.txt", CountTarget());
}

TEST_F(CountingTest, LengthsSentAgainReachTheRebuildsItemsOnly) {
  CountedFile("4714");
  SendMessageA(g_hTree, WM_TREE_EXPANDALL, 0, 0);
  Select(FindByText("第三章"));
  ASSERT_EQ(Part(), "第三章　22,778字　57枚");
  // A body-only edit: the lengths again, outside any rebuild.
  EXPECT_TRUE(Lengths("F 4714"));
  EXPECT_TRUE(Lengths("H 0 17909,1020,17500 300,20,290 22790,1131,22013 5,1,5"));
  EXPECT_TRUE(Lengths("T 4 40699,2151,39513 20x20 1"));
  EXPECT_EQ(Part(), "第三章　22,790字　57枚") << "the part follows without a new selection";
  Select(FindFileNode(4714));
  EXPECT_EQ(Part(), "本.txt　40,699字　108枚");

  // What does not fit is refused: another file, no file opened, a count
  // that is not the rebuild's, and the file while a transfer is open.
  EXPECT_FALSE(Lengths("F 5"));
  EXPECT_FALSE(Lengths("H 0 1,1,1"));
  EXPECT_FALSE(Lengths("T 4 1,1,1 20x20 1"));
  EXPECT_TRUE(Lengths("F 4714"));
  EXPECT_FALSE(Lengths("T 3 1,1,1 20x20 1"));
  EXPECT_EQ(Part(), "hidden") << "totals of another outline drop the file's lengths";
  EXPECT_FALSE(Lengths("F 4714")) << "until the next rebuild";
  CountedFile("4714");
  StartFile("他.txt", "4715");
  EXPECT_FALSE(Lengths("F 4714"));
  EndOutlineTransfer();

  // One of the rebuild's items gone: the file takes no lengths again.
  EXPECT_TRUE(Lengths("F 4714"));
  EXPECT_TRUE(Lengths("T 4 1,1,1 20x20 1"));
  TreeView_DeleteItem(g_hTree, FindByText("港にて"));
  Pump();
  EXPECT_FALSE(Lengths("F 4714"));
}

std::string ClipboardText() {
  std::string text;
  if (!OpenClipboard(nullptr)) return "cannot open";
  HANDLE h = GetClipboardData(CF_TEXT);
  const char* p = h ? static_cast<const char*>(GlobalLock(h)) : nullptr;
  if (p) text = p;
  if (h) GlobalUnlock(h);
  CloseClipboard();
  return text;
}

TEST_F(CountingTest, OutlineCopyTakesWhatIsShown) {
  CountedFile("4716");
  SendMessageA(g_hTree, WM_TREE_EXPANDALL, 0, 0);
  const std::string fileLine = "本.txt\t40,687字\t108枚\r\n";
  // Everything expanded, the file selected: every line.
  Select(FindFileNode(4716));
  Command(IDM_COPYOUTLINE);
  EXPECT_EQ(ClipboardText(), fileLine +
                                 "第一章\t17,909字\t51枚\r\n　港にて\t300字\t1枚\r\n第三章\t22,778字\t57枚\r\n"
                                 "　（空見出し）\r\n　　深い\t5字\t1枚");
  // A collapsed chapter gives its own line, not its sections'.
  TreeView_Expand(g_hTree, FindByText("第一章"), TVE_COLLAPSE);
  Command(IDM_COPYOUTLINE);
  EXPECT_EQ(ClipboardText(),
            fileLine + "第一章\t17,909字\t51枚\r\n第三章\t22,778字\t57枚\r\n　（空見出し）\r\n　　深い\t5字\t1枚");
  // Chapters alone: every chapter collapsed.
  TreeView_Expand(g_hTree, FindByText("第三章"), TVE_COLLAPSE);
  Command(IDM_COPYOUTLINE);
  EXPECT_EQ(ClipboardText(), fileLine + "第一章\t17,909字\t51枚\r\n第三章\t22,778字\t57枚");
  // A heading selected: it and what is shown below it (its dummy level
  // collapsed: that line, not the one under it).
  TreeView_Expand(g_hTree, FindByText("第三章"), TVE_EXPAND);
  for (const Node& n : ReadTree())
    if (n.data == 1) TreeView_Expand(g_hTree, n.handle, TVE_COLLAPSE);
  Select(FindByText("第三章"));
  Command(IDM_COPYOUTLINE);
  EXPECT_EQ(ClipboardText(), fileLine + "第三章\t22,778字\t57枚\r\n　（空見出し）");
  // The selected item collapsed: everything below it.
  TreeView_Expand(g_hTree, FindByText("第三章"), TVE_COLLAPSE);
  Command(IDM_COPYOUTLINE);
  EXPECT_EQ(ClipboardText(), fileLine + "第三章\t22,778字\t57枚\r\n　（空見出し）\r\n　　深い\t5字\t1枚");
  // Another format is named in the sheets column.
  CountedFile("4717", "42x34 1");
  Select(FindFileNode(4717));
  TreeView_Expand(g_hTree, FindFileNode(4717), TVE_COLLAPSE);
  Command(IDM_COPYOUTLINE);
  const std::string named = "本.txt\t40,687字\t42×34 64枚\r\n第一章\t17,909字\t42×34 30枚";
  EXPECT_EQ(ClipboardText().compare(0, named.size(), named), 0) << ClipboardText();
}

}  // namespace
