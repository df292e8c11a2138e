// The writer's tools on the real main window, in-process: section lengths
// kept with their headings (through file moves, rebuilds and removals) and
// shown as item tips, the outline copy's clipboard bytes, and the heading
// search's order, wrap and no-match message.
#include <cstring>
#include <string>
#include <vector>

#include "common/link_names.h"
#include "tests/wine/tree/tree_fixture.h"
#include "viewer/link/link.h"
#include "viewer/res/resource.h"
#include "viewer/settings/settings.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/tree.h"
#include "viewer/tree/tree_tools.h"

using namespace treetest;

namespace {

class ToolsTest : public TreeTest {
 protected:
  void TearDown() override {
    if (HeadingSearchBox()) DestroyWindow(HeadingSearchBox());
    Pump();
    TreeTest::TearDown();
  }
  void Command(int id) {
    SendMessageA(g_hMainWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0);
    Pump();
  }
  static bool Lengths(const std::string& poke) { return TakeSectionLengths(poke.c_str(), poke.size() + 1); }
  static std::string LengthOf(HTREEITEM item) {
    SectionLength l;
    if (!FindSectionLength(item, &l)) return "none";
    return std::to_string(l.characters) + "/" + std::to_string(l.rows);
  }
  // File 本.txt: 第一章 > 港にて > (dummy) > 夜明け, then 第二章; every
  // heading with a length, and the file's totals.
  static void FileWithLengths(const std::string& id) {
    StartFile("本.txt", id);
    AddLines({"//.第一章", "//..港にて", "//....夜明け", "//.第二章"});
    ASSERT_TRUE(Lengths("H 0 12345,700 52,5 3,1"));
    ASSERT_TRUE(Lengths("H 3 4,1"));
    ASSERT_TRUE(Lengths("T 4 20000,1001"));
    EndOutlineTransfer();
  }
  static std::string TipAt(HTREEITEM item, WPARAM keys = 0) {
    RECT r = {};
    EXPECT_TRUE(TreeView_GetItemRect(g_hTree, item, &r, TRUE));
    LPARAM point = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
    SendMessageA(g_hTree, WM_MOUSEMOVE, keys, point);
    HWND tip = SectionTipWindow();
    if (!tip) return "no tip window";
    char text[128] = "";
    TOOLINFOA ti = {};
    ti.cbSize = sizeof ti;
    ti.hwnd = g_hTree;
    ti.uId = 1;
    ti.lpszText = text;
    SendMessageA(tip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&ti));
    return text;
  }
};

TEST_F(ToolsTest, LengthsGoToTheHeadingsInTheOrderOfTheirLines) {
  FileWithLengths("660");
  EXPECT_EQ(LengthOf(FindByText("第一章")), "12345/700");
  EXPECT_EQ(LengthOf(FindByText("港にて")), "52/5");
  EXPECT_EQ(LengthOf(FindByText("夜明け")), "3/1");
  EXPECT_EQ(LengthOf(FindByText("第二章")), "4/1");
  EXPECT_EQ(LengthOf(FindFileNode(660)), "20000/1001");
  std::vector<Node> tree = ReadTree();
  for (const Node& n : tree) {
    if (n.data != 1) continue;
    EXPECT_EQ(LengthOf(n.handle), "none") << "a dummy level has no line of its own";
  }
  for (const Node& n : tree) EXPECT_TRUE(n.data == 0 || n.data == 1) << "item data stays as it was";

  // A line that places no heading (rank 0) still takes its place in the order.
  StartFile("b.txt", "661");
  AddLines({"//.一", "//二", "//.三"});
  ASSERT_TRUE(Lengths("H 0 1,1 2,2 3,3"));
  ASSERT_TRUE(Lengths("T 3 6,6"));
  EXPECT_EQ(LengthOf(FindByText("一")), "1/1");
  EXPECT_EQ(LengthOf(FindByText("三")), "3/3");
}

TEST_F(ToolsTest, LengthsThatDoNotFitTheTransferAreRefused) {
  StartFile("a.txt", "1");
  AddLines({"//.A", "//.B"});
  EXPECT_FALSE(Lengths("H 0 x"));
  ASSERT_TRUE(Lengths("H 0 5,1 6,1"));
  EXPECT_EQ(LengthOf(FindByText("B")), "none") << "waiting for the totals";
  // Totals that count other lines than the tree got: all of them go.
  EXPECT_FALSE(Lengths("T 3 18,3"));
  EXPECT_EQ(LengthOf(FindByText("A")), "none");
  EXPECT_EQ(LengthOf(FindByText("B")), "none");
  EXPECT_EQ(LengthOf(FindFileNode(1)), "none");
  EndOutlineTransfer();
  // After the end of the transfer nothing is taken any more.
  EXPECT_FALSE(Lengths("H 0 5,1"));
  EXPECT_EQ(LengthOf(FindByText("A")), "none");

  StartFile("c.txt", "2");
  AddLines({"//.C", "//.D"});
  ASSERT_TRUE(Lengths("H 0 5,1 6,1 7,1"));  // one more than the lines: the extra one goes nowhere
  ASSERT_TRUE(Lengths("T 2 11,2"));
  EXPECT_EQ(LengthOf(FindByText("C")), "5/1");
  EXPECT_EQ(LengthOf(FindByText("D")), "6/1");
  EndOutlineTransfer();
}

TEST_F(ToolsTest, LengthsSurviveFileMovesAndGoWithARebuildOrRemoval) {
  StartFile("x.txt", "5");
  AddLines({"//.X"});
  EndOutlineTransfer();
  FileWithLengths("6");
  StartFile("z.txt", "7");
  EndOutlineTransfer();
  // 本.txt moves up and down: every item is copied anew.
  TreeView_SelectItem(g_hTree, FindByText("港にて"));
  SendMessageA(g_hTree, WM_TREE_FILEUP, 0, 0);
  TreeView_SelectItem(g_hTree, FindFileNode(6));
  SendMessageA(g_hTree, WM_TREE_FILEDOWN, 0, 0);
  SendMessageA(g_hTree, WM_TREE_FILEDOWN, 0, 0);
  std::string files;
  for (HTREEITEM f = TreeView_GetRoot(g_hTree); f; f = TreeView_GetNextSibling(g_hTree, f))
    files += std::to_string(FileIdOfItem(f));
  ASSERT_EQ(files, "576") << "up once, down twice";
  EXPECT_EQ(LengthOf(FindFileNode(6)), "20000/1001");
  EXPECT_EQ(LengthOf(FindByText("第一章")), "12345/700");
  EXPECT_EQ(LengthOf(FindByText("港にて")), "52/5");
  EXPECT_EQ(LengthOf(FindByText("夜明け")), "3/1");
  EXPECT_EQ(LengthOf(FindByText("第二章")), "4/1");
  EXPECT_EQ(LengthOf(FindByText("X")), "none");
  EXPECT_EQ(LengthOf(FindFileNode(7)), "none");

  // Sent again by a sender without lengths: none are left.
  StartFile("本.txt", "6");
  AddLines({"//.第一章"});
  EndOutlineTransfer();
  EXPECT_EQ(LengthOf(FindFileNode(6)), "none");
  EXPECT_EQ(LengthOf(FindByText("第一章")), "none");

  // A file removed in the middle of its transfer takes the transfer with it.
  StartFile("w.txt", "8");
  AddLines({"//.W"});
  DeleteFileById(8);
  StartFile("v.txt", "9");
  EXPECT_FALSE(Lengths("T 1 1,1")) << "the new transfer has no headline yet";
}

TEST_F(ToolsTest, TipShowsTheLengthOfTheItemUnderTheMouse) {
  FileWithLengths("660");
  StartFile("素.txt", "661");
  AddLines({"//.長さなし"});
  EndOutlineTransfer();
  TreeView_SelectItem(g_hTree, FindFileNode(660));
  SendMessageA(g_hTree, WM_TREE_EXPANDALL, 0, 0);
  SendMessageA(g_hTree, WM_TREE_EXPANDALL, 0, 0);
  TreeView_SelectItem(g_hTree, FindFileNode(661));
  SendMessageA(g_hTree, WM_TREE_EXPANDALL, 0, 0);
  Pump();

  EXPECT_EQ(TipAt(FindByText("第一章")), "本文 12,345字　400字詰め 35枚");
  EXPECT_EQ(TipAt(FindByText("港にて")), "本文 52字　400字詰め 1枚");
  EXPECT_EQ(TipAt(FindFileNode(660)), "本文 20,000字　400字詰め 51枚") << "the file's totals";
  EXPECT_EQ(TipAt(FindByText("長さなし")), "") << "no tip of ours";
  EXPECT_EQ(TipAt(FindFileNode(661)), "");
  EXPECT_EQ(TipAt(FindByText("第二章")), "本文 4字　400字詰め 1枚");
  EXPECT_EQ(TipAt(FindByText("第一章"), MK_RBUTTON), "") << "none while the right button drags";
  EXPECT_EQ(GetWindow(SectionTipWindow(), GW_OWNER), g_hMainWnd);

  // The file sent again while the mouse rests on its node: the new totals.
  ASSERT_EQ(TipAt(FindFileNode(660)), "本文 20,000字　400字詰め 51枚");
  StartFile("本.txt", "660");
  AddLines({"//.一"});
  ASSERT_TRUE(Lengths("H 0 7,1"));
  ASSERT_TRUE(Lengths("T 1 1234,21"));
  EndOutlineTransfer();
  EXPECT_EQ(TipAt(FindFileNode(660)), "本文 1,234字　400字詰め 2枚");
}

TEST_F(ToolsTest, TipOpensOverTheItemAfterTheMouseRestsThere) {
  FileWithLengths("660");
  SendMessageA(g_hTree, WM_TREE_EXPANDALL, 0, 0);
  SetForegroundWindow(g_hMainWnd);
  Pump();
  HTREEITEM item = FindByText("第一章");
  RECT r = {};
  ASSERT_TRUE(TreeView_GetItemRect(g_hTree, item, &r, TRUE));
  POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  POINT screen = p;
  ClientToScreen(g_hTree, &screen);
  SetCursorPos(screen.x, screen.y);
  // Two moves: the first shows the tooltip its area, the second enters it.
  for (int i = 0; i < 2; ++i) SendMessageA(g_hTree, WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y + i));
  ASSERT_TRUE(SectionTipWindow());
  DWORD start = GetTickCount();
  while (!IsWindowVisible(SectionTipWindow()) && GetTickCount() - start < 5000) {
    Pump();
    Sleep(20);
  }
  EXPECT_TRUE(IsWindowVisible(SectionTipWindow()));
  // Away from every item it closes.
  RECT client;
  GetClientRect(g_hTree, &client);
  SendMessageA(g_hTree, WM_MOUSEMOVE, 0, MAKELPARAM(client.right - 2, client.bottom - 2));
  Pump();
  EXPECT_FALSE(IsWindowVisible(SectionTipWindow()));
}

// The tip and the search box are owned pop-ups of the main window, as the
// tree's own tooltip is: the topmost option must still put it into the band.
TEST_F(ToolsTest, TopmostStillWorksWithTheTipAndTheSearchBox) {
  FileWithLengths("660");
  SendMessageA(g_hTree, WM_TREE_EXPANDALL, 0, 0);
  ASSERT_EQ(TipAt(FindByText("第一章")), "本文 12,345字　400字詰め 35枚");
  Command(IDM_FINDHEADING);
  ASSERT_TRUE(HeadingSearchBox());
  for (int round = 0; round < 2; ++round) {
    g_settings.topmost = 1;
    ApplyTopmost(g_hMainWnd);
    EXPECT_TRUE(GetWindowLongA(g_hMainWnd, GWL_EXSTYLE) & WS_EX_TOPMOST) << round;
    EXPECT_EQ(GetWindow(SectionTipWindow(), GW_OWNER), g_hMainWnd) << "owners given back";
    EXPECT_EQ(GetWindow(HeadingSearchBox(), GW_OWNER), g_hMainWnd);
    g_settings.topmost = 0;
    ApplyTopmost(g_hMainWnd);
    EXPECT_FALSE(GetWindowLongA(g_hMainWnd, GWL_EXSTYLE) & WS_EX_TOPMOST) << round;
  }
}

std::string ClipboardText() {
  std::string out;
  if (!OpenClipboard(nullptr)) return "cannot open";
  HANDLE h = GetClipboardData(CF_TEXT);
  if (h) {
    const char* p = static_cast<const char*>(GlobalLock(h));
    if (p) out.assign(p, strnlen(p, GlobalSize(h)));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return out;
}

std::wstring ClipboardWide() {
  std::wstring out;
  if (!OpenClipboard(nullptr)) return L"cannot open";
  HANDLE h = GetClipboardData(CF_UNICODETEXT);
  if (h) {
    const wchar_t* p = static_cast<const wchar_t*>(GlobalLock(h));
    if (p) out.assign(p, wcsnlen(p, GlobalSize(h) / sizeof(wchar_t)));
    GlobalUnlock(h);
  }
  CloseClipboard();
  return out;
}

void PutOnClipboard(const std::string& text) {
  if (!OpenClipboard(nullptr)) return;
  EmptyClipboard();
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  memcpy(GlobalLock(mem), text.c_str(), text.size() + 1);
  GlobalUnlock(mem);
  SetClipboardData(CF_TEXT, mem);
  CloseClipboard();
}

TEST_F(ToolsTest, OutlineCopyPutsTheSelectedFilesOutlineOnTheClipboard) {
  StartFile("前.txt", "5");
  AddLines({"//.前の章"});
  EndOutlineTransfer();
  FileWithLengths("6");
  PutOnClipboard("old");
  // The file selected and collapsed: its name and totals, then every line
  // below it (what is shown is copied: collapsed, all of it).
  TreeView_SelectItem(g_hTree, FindFileNode(6));
  TreeView_Expand(g_hTree, FindFileNode(6), TVE_COLLAPSE);
  Command(IDM_COPYOUTLINE);
  const std::string want =
      "本.txt\t20,000字\t51枚\r\n第一章\t12,345字\t35枚\r\n　港にて\t52字\t1枚\r\n　　（空見出し）\r\n"
      "　　　夜明け\t3字\t1枚\r\n第二章\t4字\t1枚";
  EXPECT_EQ(ClipboardText(), want);
  EXPECT_EQ(ClipboardWide(),
            L"本.txt\t20,000字\t51枚\r\n第一章\t12,345字\t35枚\r\n　港にて\t52字\t1枚\r\n　　（空見出し）\r\n"
            L"　　　夜明け\t3字\t1枚\r\n第二章\t4字\t1枚");

  // A file without lengths, selected at its node.
  TreeView_SelectItem(g_hTree, FindFileNode(5));
  Command(IDM_COPYOUTLINE);
  EXPECT_EQ(ClipboardText(), "前.txt\r\n前の章");
  EXPECT_TRUE(TakeBoxes().empty());

  // Nothing selected: the message box of the other file commands, the
  // clipboard left alone.
  DeleteAllFiles();
  PutOnClipboard("kept");
  Command(IDM_COPYOUTLINE);
  std::vector<SeenBox> boxes = TakeBoxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].caption, "Sorakaneエラー");
  EXPECT_EQ(boxes[0].text, "項目が選択されていないかファイルが登録されていません。");
  EXPECT_EQ(ClipboardText(), "kept");
}

class SearchTest : public ToolsTest {
 protected:
  void SetUp() override {
    ToolsTest::SetUp();
    // a.txt: 港 (rank 1) > 港町 (2) > dummy > 港の灯 (4); 山; b.txt(港): 海と港, 空
    StartFile("a.txt", "11");
    AddLines({"//.港", "//..港町", "//....港の灯", "//.山"});
    EndOutlineTransfer();
    StartFile("b港.txt", "12");
    AddLines({"//.海と港", "//.空"});
    EndOutlineTransfer();
    SetStatusText("");  // the rank warning of the dummy level
  }
  HWND Box() { return HeadingSearchBox(); }
  void Type(const std::string& text) {
    SetDlgItemTextA(Box(), IDC_SEARCH_TEXT, text.c_str());
    Pump();
  }
  // A key as the main loop hands it over: the box's own, or not.
  bool Key(WPARAM key) {
    MSG msg = {};
    msg.hwnd = GetDlgItem(Box(), IDC_SEARCH_TEXT);
    msg.message = WM_KEYDOWN;
    msg.wParam = key;
    bool taken = HeadingSearchTakesMessage(&msg);
    Pump();
    return taken;
  }
  std::string Selected() {
    for (const Node& n : ReadTree())
      if (n.selected) return n.text;
    return "(none)";
  }
};

TEST_F(SearchTest, TypingSelectsTheFirstHeadingAfterTheSelectionThenEnterAndF3GoOnAndWrap) {
  TreeView_SelectItem(g_hTree, FindByText("山"));
  Command(IDM_FINDHEADING);
  ASSERT_TRUE(Box());
  EXPECT_EQ(GetWindow(Box(), GW_OWNER), g_hMainWnd);
  Type("港");
  EXPECT_EQ(Selected(), "海と港") << "after the selection, file nodes passed over";
  Type("港の");
  EXPECT_EQ(Selected(), "港の灯") << "wrapped to the first file; the longer text starts where the typing did";
  Type("港");
  EXPECT_EQ(Selected(), "海と港");
  EXPECT_TRUE(Key(VK_RETURN));
  EXPECT_EQ(Selected(), "港") << "Enter: the next in tree order, wrapping at the end";
  EXPECT_TRUE(Key(VK_F3));
  EXPECT_EQ(Selected(), "港町");
  Type("港町");
  EXPECT_EQ(Selected(), "港町") << "a longer text that still matches keeps the heading";
  EXPECT_TRUE(Key(VK_F3));
  EXPECT_EQ(Selected(), "港町") << "the only match: found again after going round";
  EXPECT_EQ(StatusText(), "");
}

TEST_F(SearchTest, NoMatchShowsTheStatusLineAndKeepsTheSelection) {
  TreeView_SelectItem(g_hTree, FindByText("空"));
  Command(IDM_FINDHEADING);
  Type("川");
  EXPECT_EQ(StatusText(), "見つかりません");
  EXPECT_EQ(Selected(), "空");
  EXPECT_TRUE(Key(VK_F3));
  EXPECT_EQ(StatusText(), "見つかりません");
  Type("txt");
  EXPECT_EQ(StatusText(), "見つかりません") << "file names are not searched";
  Type("山");
  EXPECT_EQ(Selected(), "山");
  EXPECT_EQ(StatusText(), "") << "a match clears the message";
  // Other messages of the status line are left alone.
  SetStatusText("警告：階層の設定が不適切です。(//...X)");
  Type("空");
  EXPECT_EQ(StatusText(), "警告：階層の設定が不適切です。(//...X)");
  // Matching is case-sensitive and on whole characters.
  StartFile("c.txt", "13");
  AddLines({"//.Abc表"});
  EndOutlineTransfer();
  Type("abc");
  EXPECT_EQ(StatusText(), "見つかりません");
  Type("\\");
  EXPECT_EQ(StatusText(), "見つかりません") << "the second byte of 表 is no backslash";
}

TEST_F(SearchTest, BusyEscAndTheClickedSelection) {
  TreeView_SelectItem(g_hTree, FindByText("港"));
  Command(IDM_FINDHEADING);
  HWND first = Box();
  Command(IDM_FINDHEADING);
  EXPECT_EQ(Box(), first) << "one box only";
  // While a rebuild transfer is open nothing is searched.
  SetBusy(true);
  Type("空");
  EXPECT_EQ(Selected(), "港");
  EXPECT_TRUE(Key(VK_F3));
  EXPECT_EQ(Selected(), "港");
  SetBusy(false);
  // A selection made in the tree in between is where the search starts.
  TreeView_SelectItem(g_hTree, FindByText("空"));
  Type("港");
  EXPECT_EQ(Selected(), "港") << "after 空, round to the first file";
  // Keys that are not the box's own go to the main window as before.
  MSG other = {};
  other.hwnd = g_hTree;
  other.message = WM_KEYDOWN;
  other.wParam = VK_F3;
  EXPECT_FALSE(HeadingSearchTakesMessage(&other));
  // Esc closes the box.
  EXPECT_TRUE(Key(VK_ESCAPE));
  EXPECT_FALSE(Box());
  EXPECT_FALSE(IsWindow(first));
  // The removal of the items the search started from leaves it safe.
  Command(IDM_FINDHEADING);
  DeleteAllFiles();
  Type("港");
  EXPECT_EQ(StatusText(), "見つかりません");
}

}  // namespace
