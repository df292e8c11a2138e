// The viewer's main window: single instance, creation of the toolbar, tree
// and status line, layout, and the start-up and shutdown orders.
#include <shlwapi.h>

#include <cstring>
#include <iterator>

#include "common/link_names.h"
#include "common/owned_handle.h"
#include "hikite/hikite.h"
#include "viewer/link/link.h"
#include "viewer/res/resource.h"
#include "viewer/settings/counting_settings.h"
#include "viewer/settings/settings.h"
#include "viewer/settings/tree_fonts.h"
#include "viewer/shell/commands.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/section_move.h"
#include "viewer/tree/tree.h"
#include "viewer/tree/count_status.h"
#include "viewer/tree/tree_tools.h"

namespace {

HACCEL g_hAccel;

// Starts take turns between the class lookup and the window's creation, so
// that of two starts in the same moment the later one finds the earlier
// one's window instead of making a second viewer and a second DDE service.
const char START_MUTEX_NAME[] = "SorakaneMDIClass.start";
// How long a start waits for its turn while another start creates its window.
const DWORD START_TURN_WAIT_MS = 20000;

struct ToolButton {
  int image;
  int command;
  const char* tip;
};

const ToolButton kButtons[] = {
    {0, IDM_REBUILD, "再構築"},
    {1, IDM_DELETE, "このファイルを削除"},
    {2, IDM_OPTION, "オプション設定"},
    {3, IDM_FILEUP, "ファイルをひとつ上へ移動"},
    {4, IDM_FILEDOWN, "ファイルをひとつ下へ移動"},
    {5, IDM_COLLAPSEALL, "ツリーを縮小"},
    {6, IDM_EXPANDALL, "ツリーを展開"},
    {7, IDM_HELP, "ヘルプ"},
};
const int kButtonCount = static_cast<int>(std::size(kButtons));
// The toolbar bitmap holds one 16 x 16 image per button.
const int kButtonImageSize = 16;
const int kTreeImageSize = 16;

// The image list order is the tree's image index: file, ranks 1 to 9, deeper.
const int kTreeIcons[] = {IDI_FILE,      IDI_RANK1,     IDI_RANK1 + 1, IDI_RANK1 + 2, IDI_RANK1 + 3, IDI_RANK1 + 4,
                          IDI_RANK1 + 5, IDI_RANK1 + 6, IDI_RANK1 + 7, IDI_RANK9,     IDI_FOLDER};
static_assert(std::size(kTreeIcons) == DEEPEST_RANK_IMAGE + 1, "one icon per image index of the tree");
static_assert(IDI_RANK1 + 8 == IDI_RANK9, "the rank icons are numbered in a row");

void LocateSettingsFile() {
  char module[MAX_PATH] = "";
  DWORD n = GetModuleFileNameA(nullptr, module, sizeof module);
  if (n == 0 || n >= sizeof module) module[0] = '\0';
  lstrcpynA(g_exeDir, module, sizeof g_exeDir);
  PathRemoveFileSpecA(g_exeDir);
  if (!PathCombineA(g_settingsPath, g_exeDir, "Sorakane.ini")) g_settingsPath[0] = '\0';
}

// Each button's tool covers the button where the bar now has it: wrapping
// moves buttons to another row whenever the width changes.
void PlaceToolbarTips() {
  if (!g_hToolbar || !g_hToolbarTip) return;
  for (int i = 0; i < kButtonCount; ++i) {
    TOOLINFOA ti = {};
    ti.cbSize = sizeof ti;
    ti.hwnd = g_hToolbar;
    ti.uId = static_cast<UINT_PTR>(kButtons[i].command);
    if (!SendMessageA(g_hToolbar, TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&ti.rect))) continue;
    SendMessageA(g_hToolbarTip, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&ti));
  }
}

void CreateToolbar(HWND hwnd) {
  TBBUTTON buttons[std::size(kButtons)] = {};
  for (int i = 0; i < kButtonCount; ++i) {
    buttons[i].iBitmap = kButtons[i].image;
    buttons[i].idCommand = kButtons[i].command;
    buttons[i].fsState = TBSTATE_ENABLED;
    buttons[i].fsStyle = TBSTYLE_BUTTON;
  }
  g_hToolbar = CreateToolbarEx(hwnd, WS_CHILD | WS_VISIBLE | TBSTYLE_TOOLTIPS | TBSTYLE_WRAPABLE | TBSTYLE_FLAT,
                               IDC_TOOLBAR, kButtonCount, g_hInst, IDB_TOOLBAR, buttons, kButtonCount, 0, 0,
                               kButtonImageSize, kButtonImageSize, sizeof(TBBUTTON));
  if (!g_hToolbar) return;
  // Without a class cursor the main window's cursor stays in force over the bar.
  SetClassLongPtrA(g_hToolbar, GCLP_HCURSOR, 0);

  g_hToolbarTip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP, CW_USEDEFAULT,
                                  CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd, nullptr, g_hInst, nullptr);
  if (!g_hToolbarTip) return;
  for (int i = 0; i < kButtonCount; ++i) {
    TOOLINFOA ti = {};
    ti.cbSize = sizeof ti;
    ti.uFlags = TTF_SUBCLASS;
    ti.hwnd = g_hToolbar;
    ti.uId = static_cast<UINT_PTR>(kButtons[i].command);
    ti.hinst = g_hInst;
    ti.lpszText = const_cast<char*>(kButtons[i].tip);
    SendMessageA(g_hToolbar, TB_GETITEMRECT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&ti.rect));
    SendMessageA(g_hToolbarTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
  }
  SendMessageA(g_hToolbar, TB_SETTOOLTIPS, reinterpret_cast<WPARAM>(g_hToolbarTip), 0);
}

void CreateStatusLine(HWND hwnd) {
  g_hStatus = CreateStatusWindowA(WS_CHILD | WS_VISIBLE | CCS_BOTTOM | SBARS_SIZEGRIP, "", hwnd, IDC_STATUS);
  if (!g_hStatus) return;
  SendMessageA(g_hStatus, SB_SIMPLE, TRUE, 0);
  CreateCountPart(g_hStatus);

  g_hStatusTip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX,
                                 CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, hwnd, nullptr,
                                 g_hInst, nullptr);
  if (!g_hStatusTip) return;
  TOOLINFOA ti = {};
  ti.cbSize = sizeof ti;
  ti.uFlags = TTF_SUBCLASS;
  ti.hwnd = g_hStatus;
  ti.uId = 0;
  ti.hinst = g_hInst;
  ti.lpszText = g_statusText;
  GetClientRect(g_hStatus, &ti.rect);
  SendMessageA(g_hStatusTip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti));
  // Long texts wrap in the tip instead of running off the screen.
  SendMessageA(g_hStatusTip, TTM_SETMAXTIPWIDTH, 0, 400);
}

void CreateImageList() {
  g_hImageList = ImageList_Create(kTreeImageSize, kTreeImageSize, ILC_COLOR4 | ILC_MASK, 2, 1);
  if (!g_hImageList) return;
  for (int id : kTreeIcons) {
    HICON icon = static_cast<HICON>(LoadImageA(g_hInst, MAKEINTRESOURCEA(id), IMAGE_ICON, kTreeImageSize, kTreeImageSize, 0));
    if (!icon) continue;
    ImageList_AddIcon(g_hImageList, icon);
    DestroyIcon(icon);
  }
}

void CreateTree(HWND hwnd) {
  g_hTree = CreateWindowExA(0, WC_TREEVIEWA, "", TREE_STYLE, 0, 0, 0, 0, hwnd, reinterpret_cast<HMENU>(IDC_TREE),
                            g_hInst, nullptr);
  if (!g_hTree) return;
  SendMessageA(g_hTree, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(g_hImageList));
  g_prevTreeProc = reinterpret_cast<WNDPROC>(
      SetWindowLongPtrA(g_hTree, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TreeWndProc)));
}

void CreateStartupFont() {
  if (g_settings.fontName[0] == '\0' || g_settings.fontHeight == 0 || g_settings.fontCharset == 0) return;
  LOGFONTA lf = {};
  lf.lfHeight = g_settings.fontHeight;
  lf.lfCharSet = static_cast<BYTE>(g_settings.fontCharset);
  CopyFaceName(lf.lfFaceName, g_settings.fontName);
  g_hStartupFont = CreateFontIndirectA(&lf);
  if (g_hStartupFont) SendMessageA(g_hTree, WM_SETFONT, reinterpret_cast<WPARAM>(g_hStartupFont), TRUE);
}

LRESULT OnCreate(HWND hwnd) {
  g_hMainWnd = hwnd;
  LocateSettingsFile();
  RECT r;
  LoadSettings(&r);
  LoadCountingSettings();
  MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);

  INITCOMMONCONTROLSEX icc = {sizeof icc, ICC_TREEVIEW_CLASSES | ICC_BAR_CLASSES};
  InitCommonControlsEx(&icc);
  CreateToolbar(hwnd);
  CreateStatusLine(hwnd);
  CreateImageList();
  CreateTree(hwnd);
  CreateStartupFont();
  ReadBackTreeFont();
  ApplyTreeColors();

  GetPrivateProfileStringA("秀丸", "フルパス", "", g_editorPath, 255, g_settingsPath);
  if (g_settings.linkWithEditor && !IsHookInstalled()) InstallHook(hwnd);
  StartDdeService();

  g_hArrowCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32512));  // IDC_ARROW
  g_hWaitCursor = LoadCursorA(nullptr, MAKEINTRESOURCEA(32514));   // IDC_WAIT
  currentCursor = g_hArrowCursor;
  SetCursor(currentCursor);
  return 0;
}

void OnSize(WPARAM wParam, LPARAM lParam) {
  int w = LOWORD(lParam), h = HIWORD(lParam);
  if (g_hToolbar) {
    SendMessageA(g_hToolbar, WM_SIZE, wParam, lParam);
    // Wine's toolbar wraps its rows by the width it had before this size;
    // asking it once more lets the rows follow the new width at once.
    SendMessageA(g_hToolbar, TB_AUTOSIZE, 0, 0);
    PlaceToolbarTips();
  }
  if (g_hStatus) SendMessageA(g_hStatus, WM_SIZE, wParam, lParam);
  PlaceCountPart();
  RECT tb = {}, sb = {};
  if (g_hToolbar) GetWindowRect(g_hToolbar, &tb);
  if (g_hStatus) GetWindowRect(g_hStatus, &sb);
  int tbH = tb.bottom - tb.top, sbH = sb.bottom - sb.top;
  if (g_hTree) MoveWindow(g_hTree, 0, tbH, w, h - sbH - tbH, TRUE);
  // The status tip covers the whole bar, whatever its width now.
  if (g_hStatusTip && g_hStatus) {
    TOOLINFOA ti = {};
    ti.cbSize = sizeof ti;
    ti.hwnd = g_hStatus;
    ti.uId = 0;
    GetClientRect(g_hStatus, &ti.rect);
    SendMessageA(g_hStatusTip, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&ti));
  }
}

void OnPaint(HWND hwnd) {
  PAINTSTRUCT ps;
  BeginPaint(hwnd, &ps);
  EndPaint(hwnd, &ps);
  if (g_hStatus) SendMessageA(g_hStatus, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(g_statusText));
}

void OnClose(HWND hwnd) {
  // From here on this window is not the running viewer: a start waits for it
  // to go. The mark stays until the window is gone (the platform drops it
  // then), also while WM_DESTROY tears the tree down.
  SetPropA(hwnd, VIEWER_CLOSING_PROP, reinterpret_cast<HANDLE>(1));
  StopDdeService();
  if (IsHookInstalled()) UninstallHook();
  SaveSettings(hwnd);
  if (g_hStartupFont) {
    // The tree must not keep a deleted font.
    if (g_hTree && reinterpret_cast<HFONT>(SendMessageA(g_hTree, WM_GETFONT, 0, 0)) == g_hStartupFont)
      SendMessageA(g_hTree, WM_SETFONT, 0, FALSE);
    DeleteObject(g_hStartupFont);
    g_hStartupFont = nullptr;
  }
  DestroyWindow(hwnd);
}

void OnDestroy() {
  if (g_hImageList) ImageList_Destroy(g_hImageList);
  g_hImageList = nullptr;
  g_hMainWnd = nullptr;
  g_hTree = g_hToolbar = g_hStatus = g_hToolbarTip = g_hStatusTip = nullptr;
  PostQuitMessage(0);
}

LRESULT OnNotify(HWND hwnd, WPARAM wParam, LPARAM lParam) {
  const NMHDR* hdr = reinterpret_cast<const NMHDR*>(lParam);
  if (hdr && hdr->hwndFrom == g_hTree && hdr->code == TVN_DELETEITEMA) {
    OutlineItemRemoved(reinterpret_cast<const NMTREEVIEWA*>(lParam)->itemOld.hItem);
  }
  if (hdr && hdr->hwndFrom == g_hTree && (hdr->code == TVN_SELCHANGEDA || hdr->code == TVN_SELCHANGEDW))
    UpdateCountPart();
  return DefWindowProcA(hwnd, WM_NOTIFY, wParam, lParam);
}

}  // namespace

LRESULT CALLBACK MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CREATE:
      return OnCreate(hwnd);
    case WM_SIZE:
      OnSize(wParam, lParam);
      return 0;
    case WM_SETFOCUS:
      if (g_hTree) SetFocus(g_hTree);
      return 0;
    case WM_PAINT:
      OnPaint(hwnd);
      return 0;
    case WM_SETCURSOR:
      SetCursor(currentCursor);
      if (IsBusy()) return 0;
      break;
    case WM_COMMAND:
      if (!IsBusy()) {
        DispatchCommand(hwnd, LOWORD(wParam));
      } else if (LOWORD(wParam) == IDM_COPYOUTLINE) {
        CopyOutlineWhenIdle();
      }
      return 0;
    case WM_NOTIFY:
      return OnNotify(hwnd, wParam, lParam);
    case WM_INITMENUPOPUP:
      UpdateSectionMoveMenu(reinterpret_cast<HMENU>(wParam));
      break;
    case WM_SYSCOMMAND:
      // A disabled owner ignores the close command; "__SorakaneEND__" must
      // still end the viewer when a dialog of it is open.
      if ((wParam & 0xFFF0) == SC_CLOSE && EndAfterModalLoops(hwnd)) return 0;
      break;
    case WM_CLOSE:
      OnClose(hwnd);
      return 0;
    case WM_DESTROY:
      OnDestroy();
      return 0;
    case WM_USER_IGNORED:
      return 0;
    case WM_APP_SHOWPENDINGBOX:
      ShowPendingBoxes();
      return 0;
    case WM_USER_DELETEFILE:
      DeleteFileById(static_cast<int32_t>(wParam));
      return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

namespace {

void ActivateRunningViewer(HWND running) {
  if (IsIconic(running)) ShowWindow(running, SW_RESTORE);
  HWND popup = GetLastActivePopup(running);
  SetForegroundWindow(popup ? popup : running);
  // A bridge that started this copy waits until it is idle for input; one
  // look at the empty queue makes it so before it ends, so that the wait
  // ends as after a start that succeeded.
  MSG msg;
  PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE);
}

// A closing viewer has stopped serving and only saves and ends: it is not
// the running instance. Its start waits for it so long at most, then goes
// on. (The bridge waits for a closing viewer to go before it starts one, so
// that its own limit for the new viewer is not spent here.)
const DWORD CLOSING_VIEWER_WAIT_MS = 9000;

struct ViewerWindows {
  HWND running = nullptr;
  bool closing = false;
};

BOOL CALLBACK NoteViewerWindow(HWND wnd, LPARAM lp) {
  char cls[64] = "";
  if (!GetClassNameA(wnd, cls, sizeof cls) || strcmp(cls, MAIN_CLASS_NAME) != 0) return TRUE;
  ViewerWindows* found = reinterpret_cast<ViewerWindows*>(lp);
  if (GetPropA(wnd, VIEWER_CLOSING_PROP)) {
    found->closing = true;
    return TRUE;
  }
  found->running = wnd;
  return FALSE;
}

// The running viewer's window; null when there is none, also after a
// closing one has gone or the wait for it is over.
HWND FindRunningViewer() {
  const DWORD start = GetTickCount();
  for (;;) {
    ViewerWindows found;
    EnumWindows(NoteViewerWindow, reinterpret_cast<LPARAM>(&found));
    if (found.running || !found.closing || GetTickCount() - start >= CLOSING_VIEWER_WAIT_MS) return found.running;
    Sleep(20);
  }
}

HWND CreateMainWindow(HINSTANCE hInst, int nCmdShow) {
  WNDCLASSA wc = {};
  wc.style = CS_DBLCLKS | CS_HREDRAW | CS_VREDRAW;
  wc.lpfnWndProc = MainWndProc;
  wc.hInstance = hInst;
  wc.hIcon = LoadIconA(hInst, MAKEINTRESOURCEA(IDI_APP));
  wc.lpszMenuName = "IDM_MENU";
  wc.lpszClassName = MAIN_CLASS_NAME;
  RegisterClassA(&wc);

  int width = 200 + 2 * GetSystemMetrics(SM_CXBORDER);
  int height = 400 + GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU) + 2 * GetSystemMetrics(SM_CYBORDER);
  HWND hwnd = CreateWindowExA(0, MAIN_CLASS_NAME, "Sorakane", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                              width, height, nullptr, nullptr, hInst, nullptr);
  if (!hwnd) return nullptr;
  g_hAccel = LoadAcceleratorsA(hInst, "IDA_KEY");
  ShowWindow(hwnd, nCmdShow);
  UpdateWindow(hwnd);
  return hwnd;
}

}  // namespace

HWND StartViewerWindow(HINSTANCE hInst, int nCmdShow) {
  g_hInst = hInst;
  // An abandoned turn (a start that died while creating) is a turn too. A
  // start that cannot get its turn in time goes on without it.
  const COwnedHandle turn(CreateMutexA(nullptr, FALSE, START_MUTEX_NAME));
  DWORD waited = turn ? WaitForSingleObject(turn.Get(), START_TURN_WAIT_MS) : WAIT_FAILED;
  bool ownTurn = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;

  HWND hwnd = nullptr;
  HWND running = FindRunningViewer();
  if (running) {
    ActivateRunningViewer(running);
  } else {
    hwnd = CreateMainWindow(hInst, nCmdShow);
  }
  if (ownTurn) ReleaseMutex(turn.Get());
  return hwnd;
}

int RunMessageLoop(HWND mainWnd) {
  MSG msg = {};
  for (;;) {
    // The search box's windows are Unicode, and their messages are taken as
    // Unicode: through the ANSI form a Japanese character typed there would
    // turn into 「・・」 under Wine. Which form the next message takes is
    // decided by a look at it; an empty queue is waited for, not read.
    MSG next;
    if (!PeekMessageW(&next, nullptr, 0, 0, PM_NOREMOVE)) {
      WaitMessage();
      continue;
    }
    const bool wide = IsHeadingSearchWindow(next.hwnd);
    const BOOL got = wide ? GetMessageW(&msg, nullptr, 0, 0) : GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) break;
    // -1 is one message that could not be taken (Wine cannot unpack a DDE
    // message of about 2 MB or more), not the end: the viewer goes on serving.
    if (got == -1) continue;
    if (HeadingSearchTakesMessage(&msg, wide)) continue;  // its keys are its own, not the main window's
    if (wide) {
      if (!g_hAccel || !TranslateAcceleratorW(mainWnd, g_hAccel, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
      }
    } else if (!g_hAccel || !TranslateAcceleratorA(mainWnd, g_hAccel, &msg)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
  }
  return static_cast<int>(msg.wParam);
}
