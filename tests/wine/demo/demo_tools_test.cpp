// The demo as a newcomer runs it: the viewer, and the TeraPad stand-in with
// its ツール menu starting the bridge as TeraPad starts its external tools.
// No bridge is run by the test itself: every run comes from a key or a menu
// choice in the stand-in, or from the viewer's start key.
#include <gtest/gtest.h>
#include <windows.h>
#include <tlhelp32.h>

#include <cstring>
#include <string>
#include <vector>

#include "doubles/terapad/double_control.h"
#include "doubles/terapad/tools_menu.h"
#include "tests/wine/e2e/e2e_support.h"
#include "tests/wine/e2e/viewer_suite.h"
#include "tests/wine/support/test_support.h"

namespace {

std::string NodeText(const std::string& name, HWND wnd) {
  return name + "(ID_" + std::to_string(static_cast<int>(reinterpret_cast<intptr_t>(wnd))) + ")";
}

// Bridge processes alive in the prefix (the live bridge stays resident).
int BridgeProcesses() {
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return -1;
  PROCESSENTRY32 pe = {};
  pe.dwSize = sizeof pe;
  int n = 0;
  for (BOOL ok = Process32First(snap, &pe); ok; ok = Process32Next(snap, &pe)) {
    if (lstrcmpiA(pe.szExeFile, "Tobikane.exe") == 0) ++n;
  }
  CloseHandle(snap);
  return n;
}

std::string PaneText(HWND pane) {
  const LRESULT n = SendMessageA(pane, WM_GETTEXTLENGTH, 0, 0);
  std::string text(static_cast<size_t>(n) + 1, '\0');
  text.resize(static_cast<size_t>(SendMessageA(pane, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]))));
  return text;
}

// Height of a pane line: the double draws in the default GUI font.
int LineHeight() {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return tm.tmHeight + tm.tmExternalLeading;
}

// Typed into the pane as the keyboard delivers it to an ANSI window: one
// WM_CHAR per byte, Shift_JIS characters as two.
void Type(HWND pane, const std::string& sjis) {
  for (unsigned char c : sjis) SendMessageA(pane, WM_CHAR, c, 0);
}

// The rectangle of a tree item's text in the viewer's client coordinates.
bool RemoteItemRect(HWND tree, HTREEITEM item, RECT* rect) {
  DWORD pid = 0;
  GetWindowThreadProcessId(tree, &pid);
  HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid);
  if (!process) return false;
  void* remote = VirtualAllocEx(process, nullptr, sizeof(RECT), MEM_COMMIT, PAGE_READWRITE);
  bool ok = false;
  if (remote) {
    RECT r = {};
    memcpy(&r, &item, sizeof item);  // TVM_GETITEMRECT takes the item in the rectangle
    SIZE_T n = 0;
    if (WriteProcessMemory(process, remote, &r, sizeof r, &n) &&
        SendMessageA(tree, TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(remote)) &&
        ReadProcessMemory(process, remote, rect, sizeof *rect, &n)) {
      ok = true;
    }
    VirtualFreeEx(process, remote, 0, MEM_RELEASE);
  }
  CloseHandle(process);
  return ok;
}

class DemoTools : public e2e::ViewerSuite {
 protected:
  void TearDown() override {
    tp_.Stop();
    // The live bridge ends with its TeraPad window; no run outlives a test.
    EXPECT_TRUE(sktest::WaitUntil([] { return BridgeProcesses() == 0; }, 20000)) << BridgeProcesses();
  }
  void StartDouble(const std::string& text) {
    file_ = folder_.File("原稿.txt");
    ASSERT_TRUE(e2e::WriteFileBytes(file_, text));
    ASSERT_TRUE(tp_.Start(tpdouble::kDouble073, "/menu \"/doc:" + file_ + "\"")) << tp_.error();
    pane_ = tp_.editor();
  }
  void Choose(int tool) { PostMessageA(tp_.mainWindow(), WM_COMMAND, IDM_TOOL_FIRST + tool, 0); }
  bool TreeBecomes(const std::string& expected, DWORD ms = 20000) {
    return sktest::WaitUntil([&] { return e2e::TreeText(tree()) == expected; }, ms);
  }
  std::string Node() const { return NodeText("原稿.txt", tp_.mainWindow()); }

  e2e::TempFolder folder_{"sk_demo"};
  tpdouble::DoubleProcess tp_;
  std::string file_;
  HWND pane_ = nullptr;
};

TEST_F(DemoTools, HeadingTypedInTheStandInReachesTheViewerByTheRebuildKey) {
  ASSERT_NO_FATAL_FAILURE(StartDouble("//.一\r\n本文\r\n"));
  SendMessageA(pane_, EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF);
  Type(pane_, "//..新しい節\r");
  // F5 pressed in the pane: the rebuild tool ("/rj").
  PostMessageA(pane_, WM_KEYDOWN, VK_F5, 0);
  EXPECT_TRUE(TreeBecomes(Node() + "\n  一\n    新しい節\n")) << e2e::TreeText(tree());
  EXPECT_EQ(tp_.Query(TPD_Q_TOOL_RUNS), 1);
  // The rebuild's follow-up selection: the heading at the caret.
  EXPECT_TRUE(sktest::WaitUntil([&] { return e2e::SelectedText(tree()) == "新しい節"; }, 10000))
      << e2e::SelectedText(tree());
  ASSERT_TRUE(sktest::WaitUntil([] { return BridgeProcesses() == 0; }, 20000));
  // The viewer's own rebuild command: it sends its start key, and the
  // stand-in's tool for that key rebuilds.
  Type(pane_, "//.二");
  PostMessageA(viewerMain(), WM_COMMAND, 400, 0);  // IDM_REBUILD
  EXPECT_TRUE(TreeBecomes(Node() + "\n  一\n    新しい節\n  二\n")) << e2e::TreeText(tree());
  EXPECT_EQ(tp_.Query(TPD_Q_TOOL_RUNS), 2);
}

TEST_F(DemoTools, ClickOnAHeadingInTheViewerMovesTheStandInsCaretAndF6SelectsTheCaretsHeading) {
  ASSERT_NO_FATAL_FAILURE(StartDouble("//.一\r\n本文\r\n//..二\r\n本文\r\n//.三\r\n"));
  Choose(0);  // ツール → 見出しの再構築
  ASSERT_TRUE(TreeBecomes(Node() + "\n  一\n    二\n  三\n")) << e2e::TreeText(tree());
  ASSERT_TRUE(sktest::WaitUntil([] { return BridgeProcesses() == 0; }, 20000));
  const auto items = sktest::ReadRemoteTree(tree());
  const sktest::TreeItemInfo* target = nullptr;
  for (const auto& item : items) {
    if (item.text == "三") target = &item;  // shown at any depth of auto-expansion
  }
  ASSERT_NE(target, nullptr);
  RECT r;
  ASSERT_TRUE(RemoteItemRect(tree(), target->handle, &r));
  const LPARAM at = MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2);
  PostMessageA(tree(), WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageA(tree(), WM_LBUTTONUP, 0, at);
  // The viewer posts its start key (F1) to the stand-in, which starts the
  // tool bound to it; that run jumps.
  EXPECT_TRUE(sktest::WaitUntil([&] { return e2e::CaretLine(tp_) == 4; }, 20000)) << e2e::CaretLine(tp_);
  EXPECT_EQ(tp_.Query(TPD_Q_TOOL_RUNS), 2);
  ASSERT_TRUE(sktest::WaitUntil([] { return BridgeProcesses() == 0; }, 20000));
  // The other way round: a click into the stand-in's text, then F6 (the
  // current-heading tool, "/jm"): the viewer selects the heading above.
  const int h = LineHeight();
  SendMessageA(pane_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(40, 3 * h + h / 2));
  SendMessageA(pane_, WM_LBUTTONUP, 0, MAKELPARAM(40, 3 * h + h / 2));
  ASSERT_EQ(e2e::CaretLine(tp_), 3);
  PostMessageA(pane_, WM_KEYDOWN, VK_F6, 0);
  EXPECT_TRUE(sktest::WaitUntil([&] { return e2e::SelectedText(tree()) == "二"; }, 20000))
      << e2e::SelectedText(tree());
  EXPECT_EQ(tp_.Query(TPD_Q_TOOL_RUNS), 3);
}

TEST_F(DemoTools, SectionMovedInTheViewerMovesTheStandInsTextThroughItsStartKeyTool) {
  const std::string text = "//.一\r\n甲\r\n//.二\r\n乙\r\n";
  ASSERT_NO_FATAL_FAILURE(StartDouble(text));
  Choose(0);
  ASSERT_TRUE(TreeBecomes(Node() + "\n  一\n  二\n")) << e2e::TreeText(tree());
  ASSERT_TRUE(sktest::WaitUntil([] { return BridgeProcesses() == 0; }, 20000));
  const auto items = sktest::ReadRemoteTree(tree());
  const sktest::TreeItemInfo* second = nullptr;
  for (const auto& item : items) {
    if (item.text == "二") second = &item;
  }
  ASSERT_NE(second, nullptr);
  SendMessageA(tree(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(second->handle));
  PostMessageA(viewerMain(), WM_COMMAND, 443, 0);  // IDM_MOVESECTIONUP
  EXPECT_TRUE(TreeBecomes(Node() + "\n  二\n  一\n")) << e2e::TreeText(tree());
  std::string moved;
  EXPECT_TRUE(sktest::WaitUntil(
      [&] {
        moved = PaneText(tp_.editor());
        return moved == "//.二\r\n乙\r\n//.一\r\n甲\r\n";
      },
      20000))
      << moved;
  EXPECT_EQ(tp_.Query(TPD_Q_TOOL_RUNS), 2);
  // One Ctrl+Z in the stand-in takes the whole move back.
  SendMessageA(pane_, WM_CHAR, 0x1A, 0);
  EXPECT_EQ(PaneText(tp_.editor()), text);
}

TEST_F(DemoTools, LiveOutlineFromTheToolsMenuFollowsTyping) {
  ASSERT_NO_FATAL_FAILURE(StartDouble("//.一\r\n本文\r\n"));
  Choose(2);  // ツール → ライブ表示の開始・終了
  ASSERT_TRUE(TreeBecomes(Node() + "\n  一\n")) << e2e::TreeText(tree());
  SendMessageA(pane_, EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF);
  Type(pane_, "//.二\r");
  EXPECT_TRUE(TreeBecomes(Node() + "\n  一\n  二\n")) << e2e::TreeText(tree());
  Type(pane_, "//..三");
  EXPECT_TRUE(TreeBecomes(Node() + "\n  一\n  二\n    三\n")) << e2e::TreeText(tree());
  EXPECT_TRUE(sktest::WaitUntil([&] { return e2e::SelectedText(tree()) == "三"; }, 10000))
      << e2e::SelectedText(tree());
  EXPECT_EQ(BridgeProcesses(), 1);
  // The same tool again ends live mode.
  Choose(2);
  EXPECT_TRUE(sktest::WaitUntil([] { return BridgeProcesses() == 0; }, 20000)) << BridgeProcesses();
  EXPECT_EQ(tp_.Query(TPD_Q_TOOL_RUNS), 2);
}

TEST_F(DemoTools, ToolKeysAreTheOnesGiven) {
  file_ = folder_.File("鍵.txt");
  ASSERT_TRUE(e2e::WriteFileBytes(file_, "//.鍵\r\n"));
  ASSERT_TRUE(tp_.Start(tpdouble::kDouble073, "/menu /toolkeys:9,0,0,12 \"/doc:" + file_ + "\"")) << tp_.error();
  EXPECT_NE(GetMenu(tp_.mainWindow()), nullptr);
  PostMessageA(tp_.editor(), WM_KEYDOWN, VK_F5, 0);  // no longer a tool key
  PostMessageA(tp_.editor(), WM_KEYDOWN, VK_F9, 0);
  EXPECT_TRUE(TreeBecomes(NodeText("鍵.txt", tp_.mainWindow()) + "\n  鍵\n")) << e2e::TreeText(tree());
  EXPECT_EQ(tp_.Query(TPD_Q_TOOL_RUNS), 1);
}

// The file dialog of the stand-in, once it is up, answered with a path.
bool AnswerFileDialog(DWORD pid, const std::string& path) {
  HWND dialog = nullptr;
  if (!sktest::WaitUntil([&] { return (dialog = sktest::FindProcessWindow("#32770", pid)) != nullptr &&
                                      IsWindowVisible(dialog); },
                         10000)) {
    return false;
  }
  // The file name box: a combo box (cmb13) in the Explorer-style dialog, an
  // edit (edt1) in the old one.
  HWND name = GetDlgItem(dialog, 0x47C);
  if (!name) name = GetDlgItem(dialog, 0x480);
  if (!name) return false;
  SendMessageA(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(path.c_str()));
  PostMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  return sktest::WaitUntil([&] { return !IsWindow(dialog); }, 10000);
}

TEST_F(DemoTools, OpenAndSaveKeepShiftJisBytesAndShowThePath) {
  ASSERT_NO_FATAL_FAILURE(StartDouble("//.最初\r\n"));
  // 開く: another manuscript, Shift_JIS with a character whose second byte
  // is a backslash (表).
  const std::string other = folder_.File("別の原稿.txt");
  const std::string text = "//.表題\r\n本文です。\r\n//..ソ\r\n";
  ASSERT_TRUE(e2e::WriteFileBytes(other, text));
  PostMessageA(tp_.mainWindow(), WM_COMMAND, IDM_DOUBLE_OPEN, 0);
  ASSERT_TRUE(AnswerFileDialog(tp_.pid(), other));
  EXPECT_TRUE(sktest::WaitUntil([&] { return tp_.Query(TPD_Q_TEXT_LENGTH) == static_cast<long>(text.size()); },
                                5000));
  char path[MAX_PATH] = "";
  HWND strip = FindWindowExA(tp_.mainWindow(), nullptr, "TEdit", nullptr);
  SendMessageA(strip, WM_GETTEXT, sizeof path, reinterpret_cast<LPARAM>(path));
  EXPECT_STREQ(path, other.c_str());
  char caption[MAX_PATH] = "";
  GetWindowTextA(tp_.mainWindow(), caption, sizeof caption);
  EXPECT_STREQ(caption, "別の原稿.txt - TeraPadDouble");
  // An edit, then 上書き保存: the file holds the text byte for byte.
  SendMessageA(pane_, EM_SETSEL, 0x7FFFFFFF, 0x7FFFFFFF);
  Type(pane_, "追記");
  // Sent, not posted: the file is read only after the save is done (a read
  // at the moment the double replaces the file would make its save fail).
  DWORD_PTR answer = 0;
  ASSERT_TRUE(SendMessageTimeoutA(tp_.mainWindow(), WM_COMMAND, IDM_DOUBLE_SAVE, 0, SMTO_NORMAL, 10000, &answer));
  std::string saved;
  EXPECT_TRUE(e2e::ReadFileBytes(other, &saved));
  EXPECT_EQ(saved, text + "追記");
  // F5 registers the opened file in the viewer under its own name.
  PostMessageA(pane_, WM_KEYDOWN, VK_F5, 0);
  EXPECT_TRUE(TreeBecomes(NodeText("別の原稿.txt", tp_.mainWindow()) + "\n  表題\n    ソ\n")) << e2e::TreeText(tree());
}

TEST_F(DemoTools, WithoutTheMenuSwitchNoKeyStartsATool) {
  // The bridge's own tests post the start key and run the bridge themselves.
  file_ = folder_.File("plain.txt");
  ASSERT_TRUE(e2e::WriteFileBytes(file_, "//.x\r\n"));
  ASSERT_TRUE(tp_.Start(tpdouble::kDouble073, "\"/doc:" + file_ + "\"")) << tp_.error();
  EXPECT_EQ(GetMenu(tp_.mainWindow()), nullptr);
  for (WPARAM vk : {VK_F1, VK_F5, VK_F6, VK_F7}) PostMessageA(tp_.mainWindow(), WM_KEYDOWN, vk, 0);
  // Once the double waits for input again, every posted key has been handled.
  HANDLE process = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, tp_.pid());
  ASSERT_NE(process, nullptr);
  EXPECT_EQ(WaitForInputIdle(process, 10000), 0u);
  CloseHandle(process);
  EXPECT_EQ(tp_.Query(TPD_Q_TOOL_RUNS), 0);
  EXPECT_EQ(BridgeProcesses(), 0);
}

}  // namespace
