/*
 * Drives the viewer's real main window inside the test process and turns its tree into plain data
 * that tests can compare. SetUp creates the window once, starts a watcher thread beside it and
 * returns settings and viewer state to a known start before each test; TearDown fails the test if
 * a box is left untaken and destroys its editors. Tests run on the window's own thread, so posted
 * messages take effect only when Pump runs. The list of seen boxes is shared with the watcher and
 * guarded by a mutex.
 */
#include "tests/wine/tree/tree_fixture.h"

#include <process.h>

#include <cstdlib>
#include <map>
#include <mutex>

#include "viewer/link/link.h"
#include "viewer/settings/settings.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/tree.h"

namespace treetest {

namespace {

std::map<HWND, std::vector<WPARAM>> g_keys;
const char kEditorClass[] = "SkTreeTestEditor";

// Frame, client and editor windows all share this procedure, so a key is filed under the exact
// window that received it.
LRESULT CALLBACK EditorProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_KEYDOWN) g_keys[wnd].push_back(wParam);
  return DefWindowProcA(wnd, msg, wParam, lParam);
}

// Adds an item before descending into its children, which gives display order; collapsed branches
// are read too.
void ReadLevel(HTREEITEM first, int depth, HTREEITEM sel, std::vector<Node>* out) {
  for (HTREEITEM item = first; item; item = TreeView_GetNextSibling(g_hTree, item)) {
    char text[1024] = "";
    TVITEMA tvi = {};
    tvi.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM | TVIF_STATE;
    tvi.stateMask = TVIS_EXPANDED;
    tvi.hItem = item;
    tvi.pszText = text;
    tvi.cchTextMax = sizeof text;
    SendMessageA(g_hTree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tvi));
    Node n;
    n.text = text;
    n.image = tvi.iImage;
    n.data = tvi.lParam;
    n.depth = depth;
    HTREEITEM child = TreeView_GetChild(g_hTree, item);
    // The state bit counts only together with a child, so a childless item never reads as
    // expanded.
    n.expanded = child && (tvi.state & TVIS_EXPANDED);
    n.selected = item == sel;
    n.handle = item;
    out->push_back(n);
    ReadLevel(child, depth + 1, sel, out);
  }
}

// Message-box watcher: runs for the whole process, presses OK on every box
// of this process and records it.
std::mutex g_boxMutex;
std::vector<SeenBox> g_boxes;
DWORD g_uiThread;

// Returning FALSE ends the enumeration at the first match; without a match the caller's handle
// stays null.
BOOL CALLBACK FindBox(HWND wnd, LPARAM lp) {
  char cls[16] = "";
  GetClassNameA(wnd, cls, sizeof cls);
  // Message boxes only (they hold their text in static 0xFFFF), not the
  // viewer's modeless boxes.
  if (lstrcmpA(cls, "#32770") == 0 && IsWindowVisible(wnd) && GetDlgItem(wnd, 0xFFFF)) {
    *reinterpret_cast<HWND*>(lp) = wnd;
    return FALSE;
  }
  return TRUE;
}

volatile LONG g_stopWatching = 0;
HANDLE g_watcher = nullptr;

// The watcher is ended before the process is: a thread cut off inside a
// window call while the process tears down its windows crashed Wine now and
// then on a loaded machine.
void StopWatchingBoxes() {
  InterlockedExchange(&g_stopWatching, 1);
  if (g_watcher) {
    // The wait is bounded, so a stuck watcher cannot hang the process exit.
    WaitForSingleObject(g_watcher, 5000);
    CloseHandle(g_watcher);
    g_watcher = nullptr;
  }
}

// Needs a thread of its own because a message box blocks the test thread until it is answered.
unsigned __stdcall WatchBoxes(void*) {
  while (!g_stopWatching) {
    HWND box = nullptr;
    EnumThreadWindows(g_uiThread, FindBox, reinterpret_cast<LPARAM>(&box));
    if (!box) {
      Sleep(20);
      continue;
    }
    Sleep(50);  // let the box finish setting its texts
    SeenBox seen;
    char buf[1024] = "";
    GetWindowTextA(box, buf, sizeof buf);
    seen.caption = buf;
    buf[0] = '\0';
    GetWindowTextA(GetDlgItem(box, 0xFFFF), buf, sizeof buf);
    seen.text = buf;
    {
      std::lock_guard<std::mutex> lock(g_boxMutex);
      g_boxes.push_back(seen);
    }
    // Posted only after the box is recorded, so the entry is already in the list when the blocked
    // call returns to the test.
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    // Waits up to 5 seconds (250 times 20 ms) for the box to go, so that the next round does not
    // record it twice.
    for (int i = 0; i < 250 && IsWindow(box); ++i) Sleep(20);
  }
  return 0;
}

ViewerSettings g_defaults;

}  // namespace

void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

std::vector<Node> ReadTree() {
  std::vector<Node> out;
  ReadLevel(TreeView_GetRoot(g_hTree), 0, TreeView_GetSelection(g_hTree), &out);
  return out;
}

std::string Outline(bool withState) {
  std::string s;
  for (const Node& n : ReadTree()) {
    // A heading "C" at depth 2 with image 3 gives four blanks and "C #3"; item data 1 marks a
    // dummy heading.
    s += std::string(2 * n.depth, ' ') + (n.data == 1 ? "~" : "") + n.text + " #" + std::to_string(n.image);
    if (withState && n.expanded) s += " +";
    if (withState && n.selected) s += " *";
    s += "\n";
  }
  return s;
}

HTREEITEM FindByText(const std::string& text, int nth) {
  for (const Node& n : ReadTree()) {
    // The count drops only on a text match: with nth 1 the first match lowers it to 0 and the
    // second is returned.
    if (n.text == text && nth-- == 0) return n.handle;
  }
  return nullptr;
}

Editor MakeEditor(bool withFrame) {
  // A window class can be registered only once per process under the same name.
  static bool registered = false;
  if (!registered) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = EditorProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = kEditorClass;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    RegisterClassA(&wc);
    registered = true;
  }
  Editor e;
  HINSTANCE inst = GetModuleHandleA(nullptr);
  if (withFrame) {
    e.frame = CreateWindowExA(0, kEditorClass, "frame", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 420, 0, 300, 200,
                              nullptr, nullptr, inst, nullptr);
    HWND client = CreateWindowExA(0, kEditorClass, "client", WS_CHILD | WS_VISIBLE, 0, 0, 280, 150, e.frame,
                                  nullptr, inst, nullptr);
    e.wnd = CreateWindowExA(0, kEditorClass, "file", WS_CHILD | WS_VISIBLE, 0, 0, 260, 120, client, nullptr,
                            inst, nullptr);
  } else {
    e.wnd = CreateWindowExA(0, kEditorClass, "editor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 420, 220, 300, 200,
                            nullptr, nullptr, inst, nullptr);
  }
  e.id = std::to_string(static_cast<int>(reinterpret_cast<INT_PTR>(e.wnd)));
  Pump();
  return e;
}

void DestroyEditor(Editor* e) {
  if (e->frame && IsWindow(e->frame)) DestroyWindow(e->frame);
  // Destroying the frame has already destroyed its child windows, hence the second IsWindow check.
  if (e->wnd && IsWindow(e->wnd)) DestroyWindow(e->wnd);
  e->frame = e->wnd = nullptr;
  Pump();
}

std::vector<WPARAM> KeysOf(HWND editor) {
  Pump();
  return g_keys[editor];
}

std::vector<SeenBox> TakeBoxes() {
  std::lock_guard<std::mutex> lock(g_boxMutex);
  std::vector<SeenBox> out;
  out.swap(g_boxes);
  return out;
}

void StartFile(const std::string& name, const std::string& id) {
  // Name "memo.txt" with ID "660" becomes "memo.txt(ID_660)".
  InsertOutlineItem(g_hTree, true, (name + "(ID_" + id + ")").c_str());
}

void AddLines(const std::vector<std::string>& lines) {
  for (const std::string& l : lines) InsertOutlineItem(g_hTree, false, l.c_str());
}

std::string StatusText() { return g_statusText; }

void TreeTest::SetUp() {
  if (!g_hMainWnd) {
    ASSERT_TRUE(StartViewerWindow(GetModuleHandleA(nullptr), SW_SHOWNORMAL)) << "main window";
    // Taken before a test can change any setting, since later SetUp calls restore from this copy.
    g_defaults = g_settings;
    // Must be set before the watcher starts, which reads it without a lock.
    g_uiThread = GetCurrentThreadId();
    g_watcher = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, WatchBoxes, nullptr, 0, nullptr));
    atexit(StopWatchingBoxes);
  }
  ASSERT_TRUE(g_hTree);
  MoveWindow(g_hMainWnd, 0, 0, 400, 500, TRUE);
  g_settings = g_defaults;
  lstrcpyA(g_settings.headingString, "//");
  lstrcpyA(g_settings.rankChar, ".");
  g_settings.startKey = 1;
  g_settings.activateEditorAfterJump = 1;
  g_settings.autoExpandDepth = 1;
  ResetViewerState();
  Pump();
  // Drops boxes left from before, so TearDown judges this test's boxes alone.
  TakeBoxes();
}

void TreeTest::TearDown() {
  // A test that expects a box must call TakeBoxes itself before it ends.
  EXPECT_TRUE(TakeBoxes().empty()) << "a message box that the test did not expect";
  for (Editor& e : editors_) DestroyEditor(&e);
  editors_.clear();
  SetBusy(false);
}

Editor TreeTest::NewEditor(bool withFrame) {
  Editor e = MakeEditor(withFrame);
  // The fixture keeps a copy, so a test may destroy its own editor early; the IsWindow checks then
  // skip the dead handles.
  editors_.push_back(e);
  return e;
}

}  // namespace treetest
