// The real main window, in-process: its menus and accelerators as the user
// sees them, the toolbar and its tips, the status line and its tip, and the
// layout of the three children.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "viewer/res/resource.h"
#include "viewer/shell/shell.h"

namespace {

// One window serves all tests of this fixture, and the handles they use, such as g_hToolbar and
// g_hStatus, belong to it. Size and status text carry over from one test to the next, so a test
// sets whatever it depends on and undoes what would disturb the others.
class ShellWindow : public ::testing::Test {
 protected:
  // Runs once before the first test. A failed start leaves main_ null, which SetUp reports for
  // each test.
  static void SetUpTestSuite() {
    DeleteFileA("Sorakane.ini");
    main_ = StartViewerWindow(GetModuleHandleA(nullptr), SW_SHOWNORMAL);
  }
  // The close is sent, not posted, so it has been handled before the file is deleted. A window
  // that a test has already destroyed is left alone.
  static void TearDownTestSuite() {
    if (main_ && IsWindow(main_)) SendMessageA(main_, WM_CLOSE, 0, 0);
    DeleteFileA("Sorakane.ini");
  }
  // A fatal failure here keeps the test body from running on a dead window.
  void SetUp() override { ASSERT_TRUE(main_ && IsWindow(main_)); }
  static HWND main_;
};
HWND ShellWindow::main_;

// Looks the item up by position, because sub-menus and separators have no command number to find
// them by. An item without text gives an empty string.
std::string ItemText(HMENU menu, int pos) {
  char text[256] = "";
  GetMenuStringA(menu, static_cast<UINT>(pos), text, sizeof text, MF_BYPOSITION);
  return text;
}

// "text=command" per item, "-" for separators, "[text]" before a sub-menu.
std::vector<std::string> Flatten(HMENU menu) {
  std::vector<std::string> out;
  int n = GetMenuItemCount(menu);
  for (int i = 0; i < n; ++i) {
    HMENU sub = GetSubMenu(menu, i);
    UINT id = GetMenuItemID(menu, i);
    // Must be tested first: GetMenuItemID gives -1 for an item that opens a sub-menu, and that
    // would otherwise be listed as a command.
    if (sub) {
      out.push_back("[" + ItemText(menu, i) + "]");
      // Each level of nesting adds two spaces, so an item two levels down starts with four.
      for (const std::string& s : Flatten(sub)) out.push_back("  " + s);
    } else if (id == 0 && ItemText(menu, i).empty()) {
      out.push_back("-");
    } else {
      out.push_back(ItemText(menu, i) + "=" + std::to_string(id));
    }
  }
  return out;
}

// The ten lines expected in a depth sub-menu, indented for the menu bar, where it lies two levels
// down. For "Ctrl" and 3 the line reads "階層３で展開(&3)", a tab, then "Ctrl+3=413".
std::vector<std::string> DepthSubMenu(const char* key, int first) {
  static const char* const kWide[] = {"０", "１", "２", "３", "４", "５", "６", "７", "８", "９"};
  std::vector<std::string> out;
  for (int d = 0; d <= 9; ++d) {
    // The Ctrl commands are not in one run: depth 0 is 420, but depths 1 to 9 are 411 to 419,
    // following 410 for the whole tree. The Shift commands are simply 430 + d, so depth 3 gives
    // 433.
    int cmd = first == 420 ? (d == 0 ? 420 : 410 + d) : first + d;
    out.push_back(std::string("    階層") + kWide[d] + "で展開(&" + std::to_string(d) + ")\t" + key + "+" +
                  std::to_string(d) + "=" + std::to_string(cmd));
  }
  return out;
}

TEST_F(ShellWindow, MenuBarHoldsEveryItemInOrder) {
  std::vector<std::string> want = {"[ファイル(&F)]",
                                   "  再構築(&R)\tCtrl+R=400",
                                   "  削除(&D)\tCtrl+D=401",
                                   "  見出しジャンプ(&J)\tEnter=402",
                                   "  オプション設定(&O)\tCtrl+O=403",
                                   "  -",
                                   "  ファイルを上へ(&U)\tCtrl+U=408",
                                   "  ファイルを下へ(&N)\tCtrl+N=409",
                                   "  ツリーを全て縮小(&C)\tCtrl+C=407",
                                   "  ツリーを全て展開(&E)\tCtrl+E=410",
                                   "  [ツリーを階層指定で展開(&S)]"};
  for (const std::string& s : DepthSubMenu("Ctrl", 420)) want.push_back(s);
  want.push_back("  [再構成後階層指定で展開(&G)]");
  for (const std::string& s : DepthSubMenu("Shift", 430)) want.push_back(s);
  // The writer's tools come after every item the menu had before them, before
  // 終了 and the separator that stays in front of it.
  for (const char* s : {"  -", "  アウトラインをコピー(&T)\tCtrl+T=440", "  見出しを検索(&F)\tCtrl+F=441",
                        "  見出しの形式(&K)...=442", "  目標を設定(&L)...=447", "  -", "  節を上へ移動(&W)\tAlt+↑=443",
                        "  節を下へ移動(&M)\tAlt+↓=444",
                        "  節を上の階層へ(&P)\tAlt+←=445", "  節を下の階層へ(&Q)\tAlt+→=446", "  -",
                        "  終了(&X)=404", "[ヘルプ(&H)]", "  ヴァージョン情報(&V)\tCtrl+V=405", "  ヘルプ(&H)\tF1=406"})
    want.push_back(s);
  // Whole lists are compared, so an item that is missing, added, moved, renamed or renumbered
  // fails.
  EXPECT_EQ(Flatten(GetMenu(main_)), want);
}

TEST_F(ShellWindow, ContextMenuHoldsEveryItemInOrder) {
  HMENU loaded = LoadMenuA(GetModuleHandleA(nullptr), "IDM_CONTXMENU");
  ASSERT_TRUE(loaded);
  // The resource wraps the real menu in a single top item. Its sub-menu is what gets compared
  // below.
  ASSERT_EQ(ItemText(loaded, 0), "Context");
  std::vector<std::string> want = {"再構築\tCtrl+R=400", "削除\tCtrl+D=401", "オプション設定\tCtrl+O=403", "-",
                                   "ファイルを上へ\tCtrl+U=408", "ファイルを下へ\tCtrl+N=409",
                                   "ツリーを全て縮小\tCtrl+C=407", "ツリーを全て展開\tCtrl+E=410",
                                   "[ツリーを階層指定で展開(&S)]"};
  // Flattening starts inside the wrapper here, one level deeper than for the menu bar, so two of
  // the four leading spaces go.
  for (const std::string& s : DepthSubMenu("Ctrl", 420)) want.push_back(s.substr(2));
  want.push_back("[再構成後階層指定で展開(&G)]");
  for (const std::string& s : DepthSubMenu("Shift", 430)) want.push_back(s.substr(2));
  for (const char* s : {"-", "ヴァージョン情報\tCtrl+V=405", "ヘルプ\tF1=406", "-", "アウトラインをコピー(&T)\tCtrl+T=440",
                        "見出しを検索(&F)\tCtrl+F=441", "見出しの形式(&K)...=442", "目標を設定(&L)...=447", "-",
                        "節を上へ移動(&W)\tAlt+↑=443", "節を下へ移動(&M)\tAlt+↓=444", "節を上の階層へ(&P)\tAlt+←=445",
                        "節を下の階層へ(&Q)\tAlt+→=446", "-", "終了=404"})
    want.push_back(s);
  EXPECT_EQ(Flatten(GetSubMenu(loaded, 0)), want);
  // A loaded menu that is attached to no window is not freed by the system with one.
  DestroyMenu(loaded);
}

TEST_F(ShellWindow, AcceleratorTableMatchesTheKeys) {
  HACCEL table = LoadAcceleratorsA(GetModuleHandleA(nullptr), "IDA_KEY");
  ASSERT_TRUE(table);
  // Without a buffer the call just returns the number of entries, which sizes the vector.
  int n = CopyAcceleratorTableA(table, nullptr, 0);
  std::vector<ACCEL> keys(static_cast<size_t>(n));
  CopyAcceleratorTableA(table, keys.data(), n);
  // Finds the command bound to a key with exactly these modifiers, so Ctrl+Shift+R would not pass
  // for Ctrl+R. Character entries are passed over, and 0 means that the key is not bound.
  auto command = [&](BYTE mods, WORD key) {
    for (const ACCEL& a : keys)
      if ((a.fVirt & (FCONTROL | FSHIFT | FALT)) == mods && a.key == key && (a.fVirt & FVIRTKEY)) return a.cmd;
    return static_cast<WORD>(0);
  };
  struct Want { BYTE mods; WORD key; WORD cmd; };
  // Some commands have two keys, such as 408 with Ctrl+U and Shift+Up, and both must be there.
  const Want wants[] = {
      {FCONTROL, 'R', 400}, {FCONTROL, 'D', 401}, {FCONTROL, 'J', 402}, {FCONTROL, 'O', 403},
      {FCONTROL, 'U', 408}, {FSHIFT, VK_UP, 408}, {FCONTROL, 'N', 409}, {FSHIFT, VK_DOWN, 409},
      {FCONTROL, 'C', 407}, {FSHIFT, VK_LEFT, 407}, {FCONTROL, 'E', 410}, {FSHIFT, VK_RIGHT, 410},
      {FCONTROL, 'V', 405}, {0, VK_F1, 406},   {FCONTROL, 'T', 440}, {FCONTROL, 'F', 441},
      {FALT, VK_UP, 443},     {FALT, VK_DOWN, 444},    {FALT, VK_LEFT, 445},    {FALT, VK_RIGHT, 446},
  };
  for (const Want& w : wants) EXPECT_EQ(command(w.mods, w.key), w.cmd) << "key " << w.key;
  // The digits of the main row and of the number pad have different virtual key codes, so each
  // depth needs two entries per modifier. Ctrl+3 gives 413 from either key, Shift+3 gives 433.
  for (int d = 0; d <= 9; ++d) {
    WORD ctrl = static_cast<WORD>(d == 0 ? 420 : 410 + d);
    EXPECT_EQ(command(FCONTROL, static_cast<WORD>('0' + d)), ctrl);
    EXPECT_EQ(command(FCONTROL, static_cast<WORD>(VK_NUMPAD0 + d)), ctrl);
    EXPECT_EQ(command(FSHIFT, static_cast<WORD>('0' + d)), 430 + d);
    EXPECT_EQ(command(FSHIFT, static_cast<WORD>(VK_NUMPAD0 + d)), 430 + d);
  }
  // The 20 keys of the table above are the 14, the 2 and the 4. The 40 are ten digits on two key
  // blocks with two modifiers, 60 entries together.
  EXPECT_EQ(n, 14 + 40 + 2 + 4);  // nothing else is bound
}

TEST_F(ShellWindow, ToolbarButtonsAndTheirTips) {
  struct Button { int image; int command; const char* tip; };
  const Button buttons[] = {{0, 400, "再構築"},         {1, 401, "このファイルを削除"},
                            {2, 403, "オプション設定"}, {3, 408, "ファイルをひとつ上へ移動"},
                            {4, 409, "ファイルをひとつ下へ移動"}, {5, 407, "ツリーを縮小"},
                            {6, 410, "ツリーを展開"},   {7, 406, "ヘルプ"}};
  // The loop below asks for buttons by index, so a wrong count stops the test here.
  ASSERT_EQ(SendMessageA(g_hToolbar, TB_BUTTONCOUNT, 0, 0), 8);
  ASSERT_EQ(reinterpret_cast<HWND>(SendMessageA(g_hToolbar, TB_GETTOOLTIPS, 0, 0)), g_hToolbarTip);
  for (int i = 0; i < 8; ++i) {
    TBBUTTON b = {};
    SendMessageA(g_hToolbar, TB_GETBUTTON, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&b));
    EXPECT_EQ(b.iBitmap, buttons[i].image);
    EXPECT_EQ(b.idCommand, buttons[i].command);
    EXPECT_TRUE(b.fsState & TBSTATE_ENABLED);
    char text[80] = "";
    // The tip control knows a tool by its window and its id together, and the id is the button's
    // command. The text buffer starts empty, so an unknown tool fails the comparison.
    TOOLINFOA ti = {};
    ti.cbSize = sizeof ti;
    ti.hwnd = g_hToolbar;
    ti.uId = static_cast<UINT_PTR>(buttons[i].command);
    ti.lpszText = text;
    SendMessageA(g_hToolbarTip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&ti));
    EXPECT_STREQ(text, buttons[i].tip);
  }
}

TEST_F(ShellWindow, StatusLineAndItsTipShowTheSameText) {
  std::string longText(300, 'x');
  for (const std::string& t : {std::string("警告：階層の設定が不適切です。(//...X)"), longText}) {
    SetStatusText(t.c_str());
    // The status line keeps at most 255 bytes: the 300 x are cut to 255, the warning stays whole.
    std::string want = t.substr(0, 255);
    EXPECT_EQ(std::string(g_statusText), want);
    char shown[512] = "";
    SendMessageA(g_hStatus, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(shown));  // Wine: simple text at 0
    // A status bar in simple mode can hold its text apart from part 0, so an empty answer leads to
    // a second question.
    if (shown[0] == '\0') SendMessageA(g_hStatus, SB_GETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(shown));
    EXPECT_EQ(std::string(shown), want);
    char tip[512] = "";
    TOOLINFOA ti = {};
    ti.cbSize = sizeof ti;
    ti.hwnd = g_hStatus;
    ti.uId = 0;
    ti.lpszText = tip;
    SendMessageA(g_hStatusTip, TTM_GETTEXTA, sizeof tip, reinterpret_cast<LPARAM>(&ti));
    // Wine hands back at most 79 bytes of a tip through the ANSI message.
    std::string got(tip);
    // For the long text 79 bytes are enough, for a shorter one its full length is needed. Whatever
    // came back must then match the start of the wanted text.
    EXPECT_GE(got.size(), std::min<size_t>(want.size(), 79));
    EXPECT_EQ(want.compare(0, got.size(), got), 0) << got;
  }
  // A double-byte character is never cut in half.
  std::string wide;
  // 200 characters are 400 bytes. A cut at 255 would split the 128th, so 127 whole ones remain,
  // which is 254 bytes.
  for (int i = 0; i < 200; ++i) wide += "あ";
  SetStatusText(wide.c_str());
  EXPECT_EQ(strlen(g_statusText), 254u);
}

// A window procedure gets no pointer of the test's own, so the bar's procedure and the count are
// kept at file scope.
WNDPROC g_statusProc;
long g_statusSets;

// Counts the texts given to the bar and passes each message on, so the bar goes on working and can
// be asked what it shows.
LRESULT CALLBACK CountingStatusProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == SB_SETTEXTA) ++g_statusSets;
  return CallWindowProcA(g_statusProc, wnd, msg, wParam, lParam);
}

// The bar repaints on every text it is given: the same text again (a rebuild
// clears an empty line at its end) is not given it, another one is.
TEST_F(ShellWindow, StatusLineIsGivenOnlyATextThatChangesIt) {
  // A known start, whatever an earlier test left: the first step is then surely a change. This
  // call comes before the counter is installed.
  SetStatusText("x");
  g_statusProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(g_hStatus, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(CountingStatusProc)));
  const std::string longText(300, 'y');
  // Each count depends on the step before it. The second long text is the delicate one: it has 300
  // bytes while 255 were kept, so comparing it uncut would look like a change and give the bar the
  // same text again.
  const struct {
    const char* text;
    long given;
  } steps[] = {{"再構成中", 1}, {"再構成中", 0}, {"", 1}, {"", 0}, {"警告：x", 1}, {longText.c_str(), 1},
               {longText.c_str(), 0}, {"", 1}};
  for (const auto& step : steps) {
    // Each step counts from zero.
    g_statusSets = 0;
    SetStatusText(step.text);
    EXPECT_EQ(g_statusSets, step.given) << step.text;
    EXPECT_EQ(std::string(g_statusText), std::string(step.text).substr(0, 255));
    char shown[512] = "";
    SendMessageA(g_hStatus, SB_GETTEXTA, 0, reinterpret_cast<LPARAM>(shown));  // Wine: simple text at 0
    if (shown[0] == '\0') SendMessageA(g_hStatus, SB_GETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(shown));
    EXPECT_EQ(std::string(shown), std::string(step.text).substr(0, 255));
  }
  // The window outlives this test, so its own procedure goes back in place.
  SetWindowLongPtrA(g_hStatus, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_statusProc));
}

TEST_F(ShellWindow, TreeFillsTheSpaceBetweenToolbarAndStatusLine) {
  for (SIZE size : {SIZE{200, 300}, SIZE{480, 640}, SIZE{150, 300}}) {
    // The resize is handled before this call returns, because the window belongs to this thread.
    // The children can be measured at once.
    SetWindowPos(main_, nullptr, 0, 0, size.cx, size.cy, SWP_NOZORDER | SWP_NOMOVE);
    RECT client, tb, sb, tree;
    GetClientRect(main_, &client);
    GetWindowRect(g_hToolbar, &tb);
    GetWindowRect(g_hStatus, &sb);
    GetWindowRect(g_hTree, &tree);
    // GetWindowRect answers in screen coordinates, so the corner is converted before it is
    // compared with the client area.
    POINT topLeft = {tree.left, tree.top};
    ScreenToClient(main_, &topLeft);
    EXPECT_EQ(topLeft.x, 0);
    EXPECT_EQ(topLeft.y, tb.bottom - tb.top);
    EXPECT_EQ(tree.right - tree.left, client.right);
    // The client area starts at 0, so its bottom is its height. What the toolbar and the status
    // line leave of it belongs to the tree.
    EXPECT_EQ(tree.bottom - tree.top, client.bottom - (tb.bottom - tb.top) - (sb.bottom - sb.top));
  }
}

TEST_F(ShellWindow, ToolbarWrapsToTheWindowWidth) {
  // Gives the window a width and returns the toolbar height that results.
  auto heightAt = [&](int width) {
    SetWindowPos(main_, nullptr, 0, 0, width, 300, SWP_NOZORDER | SWP_NOMOVE);
    RECT tb;
    GetWindowRect(g_hToolbar, &tb);
    return tb.bottom - tb.top;
  };
  int wide = heightAt(480);
  int narrow = heightAt(120);  // eight buttons do not fit one row
  // Widening again shows that the bar gives the extra row back and does not just grow.
  int wideAgain = heightAt(480);
  printf("toolbar height: %d wide, %d narrow, %d wide again\n", wide, narrow, wideAgain);
  EXPECT_GT(narrow, wide);
  EXPECT_EQ(wideAgain, wide);
}

TEST_F(ShellWindow, CommandsWithoutActionDoNothing) {
  HWND before = GetForegroundWindow();
  // The numbers that the Ctrl depths skip: depth 0 is 420, but depths 1 to 9 use 411 to 419.
  for (int cmd = 421; cmd <= 429; ++cmd) SendMessageA(main_, WM_COMMAND, static_cast<WPARAM>(cmd), 0);
  EXPECT_TRUE(IsWindow(main_));
  EXPECT_EQ(GetForegroundWindow(), before);
  EXPECT_EQ(GetWindow(main_, GW_ENABLEDPOPUP), nullptr);  // no dialog opened
}

// Each button's tool covers that button wherever the bar has put it: a fresh
// viewer at the default 150 x 300 wraps its last buttons to a second row
// before any resize, and the tips must follow them there and back on every
// resize. A window of its own, so that it starts as a user's does.
TEST(ToolbarTips, FollowTheButtonsWhenTheBarWraps) {
  // The viewer's settings file beside the program, not in the test's folder.
  char ini[MAX_PATH] = "";
  // Takes the path of the test program and puts the settings file's name after its last backslash.
  GetModuleFileNameA(nullptr, ini, sizeof ini);
  char* slash = strrchr(ini, '\\');
  ASSERT_TRUE(slash);
  lstrcpyA(slash + 1, "Sorakane.ini");
  DeleteFileA(ini);
  HWND main = StartViewerWindow(GetModuleHandleA(nullptr), SW_SHOWNORMAL);
  ASSERT_TRUE(main);
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
  // In button order, so the index of a button gives the id of its tool.
  const int commands[8] = {400, 401, 403, 408, 409, 407, 410, 406};
  // Compares each tool with its button at the current layout; when names the layout in a failure.
  // An ASSERT in here ends this check, not the whole test.
  auto checkTools = [&](const char* when) {
    for (int i = 0; i < 8; ++i) {
      RECT button = {};
      // Button and tool rectangles are both in the toolbar's client coordinates, so they can be
      // compared without conversion.
      SendMessageA(g_hToolbar, TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
      TOOLINFOA ti = {};
      ti.cbSize = sizeof ti;
      ti.hwnd = g_hToolbar;
      ti.uId = static_cast<UINT_PTR>(commands[i]);
      ASSERT_TRUE(SendMessageA(g_hToolbarTip, TTM_GETTOOLINFOA, 0, reinterpret_cast<LPARAM>(&ti))) << when << i;
      EXPECT_TRUE(EqualRect(&ti.rect, &button))
          << when << " button " << i << ": tool " << ti.rect.left << "," << ti.rect.top << "-" << ti.rect.right
          << "," << ti.rect.bottom << ", button " << button.left << "," << button.top << "-" << button.right << ","
          << button.bottom;
      // The tip control finds this button's tool under the button's middle.
      TTHITTESTINFOA hit = {};
      hit.hwnd = g_hToolbar;
      hit.pt.x = (button.left + button.right) / 2;
      hit.pt.y = (button.top + button.bottom) / 2;
      hit.ti.cbSize = sizeof hit.ti;
      EXPECT_TRUE(SendMessageA(g_hToolbarTip, TTM_HITTESTA, 0, reinterpret_cast<LPARAM>(&hit))) << when << i;
      EXPECT_EQ(hit.ti.uId, static_cast<UINT_PTR>(commands[i])) << when << " button " << i;
    }
  };
  // Compares the tops of the first and the last button. The answer 2 means more than one row, so
  // three rows give 2 as well.
  auto rows = [&] {
    RECT first = {}, last = {};
    SendMessageA(g_hToolbar, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&first));
    SendMessageA(g_hToolbar, TB_GETITEMRECT, 7, reinterpret_cast<LPARAM>(&last));
    return last.top > first.top ? 2 : 1;
  };
  auto rowsAt = [&](int width, int height) {
    SetWindowPos(main, nullptr, 0, 0, width, height, SWP_NOZORDER | SWP_NOMOVE);
    return rows();
  };
  RECT r;
  GetWindowRect(main, &r);
  EXPECT_EQ(r.right - r.left, 150);
  EXPECT_EQ(rows(), 2) << "the default window holds the buttons on two rows";
  checkTools("as started");
  // The pointer resting on a second-row button shows that button's tip.
  auto pump = [&](DWORD ms, const std::function<bool()>& until) {
    // The windows belong to this thread, so a tip can appear or close only while messages are
    // dispatched here; a plain sleep would not do. Returns true as soon as the condition holds and
    // false when the time is up. With no condition it just runs for the whole time.
    DWORD end = GetTickCount() + ms;
    while (GetTickCount() < end) {
      while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&msg);
      if (until && until()) return true;
      Sleep(10);
    }
    return false;
  };
  for (int i : {6, 7}) {
    RECT button = {};
    SendMessageA(g_hToolbar, TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&button));
    POINT p = {(button.left + button.right) / 2, (button.top + button.bottom) / 2};
    // SetCursorPos wants screen coordinates.
    ClientToScreen(g_hToolbar, &p);
    SetCursorPos(p.x + 100, p.y + 150);  // away first, so the tip closes
    // The result is not checked: with no tip showing, this returns in its first round.
    pump(3000, [] { return !IsWindowVisible(g_hToolbarTip); });
    SetCursorPos(p.x, p.y);
    EXPECT_TRUE(pump(3000, [] { return IsWindowVisible(g_hToolbarTip) != 0; })) << "no tip over button " << i;
    TOOLINFOA current = {};
    current.cbSize = sizeof current;
    EXPECT_TRUE(SendMessageA(g_hToolbarTip, TTM_GETCURRENTTOOLA, 0, reinterpret_cast<LPARAM>(&current)));
    // A visible tip alone could be a neighbour's, so the tool it stands for is checked too.
    EXPECT_EQ(current.uId, static_cast<UINT_PTR>(commands[i])) << "button " << i;
  }
  // Takes the pointer off the buttons before the bar is laid out anew.
  SetCursorPos(0, 600);
  // One row, then two again: the tools have to move in both directions.
  ASSERT_EQ(rowsAt(480, 300), 1);
  checkTools("480 x 300");
  ASSERT_EQ(rowsAt(150, 300), 2);
  checkTools("150 x 300 again");
  // Narrower than the default; the number of rows is not checked here, just that the tools still
  // fit their buttons.
  rowsAt(100, 300);
  checkTools("100 x 300");
  SendMessageA(main, WM_CLOSE, 0, 0);
  // Empties the queue after the close. A WM_QUIT among the messages is taken out too, or it would
  // end the next message loop on this thread.
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message != WM_QUIT) DispatchMessageA(&msg);
  }
  // Comes after the close, which can write the file again.
  DeleteFileA(ini);
}

}  // namespace
