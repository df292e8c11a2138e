/*
 * Runs a real viewer per test, drives it over one DDE conversation, and plays the editor with a
 * hidden window of this process. A rebuild is a chain of pokes, and its result is then read back
 * from the viewer's own tree window. The editor windows share one map keyed by window handle: the
 * window procedure counts key-downs into it and the accessors read them. A posted key-down is
 * counted only once the thread that made the window dispatches messages.
 */
#include "tests/wine/link/link_test_util.h"

#include <cstdio>
#include <map>

namespace linktest {

void ViewerTest::SetUp() {
  std::string ini = Ini();
  ASSERT_TRUE(viewer_.Start(ini, !ini.empty())) << viewer_.error();
  ASSERT_TRUE(dde_.ConnectViewer());
}

void ViewerTest::TearDown() {
  dde_.Disconnect();
  EXPECT_TRUE(viewer_.Stop()) << "the viewer did not end by itself";
}

bool ViewerTest::Rebuild(const std::string& name, const std::string& id, const std::vector<std::string>& lines) {
  bool ok = dde_.PokeText("__FileName__", name);
  ok = dde_.PokeText("__HideHandle__", id) && ok;
  ok = dde_.PokeText("__ReSetSTART__", "") && ok;
  // The poke stands before "&& ok" so that it is sent even after an earlier one failed. The
  // closing "__ReSetEND__" thus still goes out and a refused line does not leave the transfer
  // open.
  for (const std::string& line : lines) ok = dde_.PokeText("__Headline__", line) && ok;
  ok = dde_.PokeText("__ReSetEND__", "") && ok;
  return ok;
}

std::string ViewerTest::SelectedText() const {
  auto items = Tree();
  const sktest::TreeItemInfo* sel = sktest::SelectedItem(items);
  return sel ? sel->text : std::string("(none)");
}

void ViewerTest::PostCommand(int command) {
  PostMessageA(viewer_.mainWindow(), WM_COMMAND, MAKEWPARAM(command, 0), 0);
  // A synchronous round trip makes sure the posted command has been handled.
  DWORD_PTR r = 0;
  SendMessageTimeoutA(viewer_.mainWindow(), WM_NULL, 0, 0, SMTO_NORMAL, 5000, &r);
}

bool ViewerTest::ViewerAnswers() {
  sktest::DdeTestClient other;
  bool ok = false;
  return other.ConnectViewer() && !other.Request("__Request__", CF_TEXT, &ok).empty() && ok;
}

namespace {

struct EditorState {
  int keyDowns = 0;
  WPARAM lastKey = 0;
};
std::map<HWND, EditorState>& Editors() {
  static std::map<HWND, EditorState> editors;
  return editors;
}

LRESULT CALLBACK EditorProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_KEYDOWN) {
    EditorState& st = Editors()[hwnd];
    ++st.keyDowns;
    st.lastKey = wParam;
    return 0;
  }
  return DefWindowProcA(hwnd, msg, wParam, lParam);
}

}  // namespace

EditorWindow::EditorWindow() {
  static ATOM cls = 0;
  if (!cls) {
    WNDCLASSA wc = {};
    wc.lpfnWndProc = EditorProc;
    wc.hInstance = GetModuleHandleA(nullptr);
    wc.lpszClassName = "LinkTestEditor";
    cls = RegisterClassA(&wc);
  }
  hwnd_ = CreateWindowExA(0, "LinkTestEditor", "editor", WS_OVERLAPPED, 0, 0, 100, 100, nullptr, nullptr,
                          GetModuleHandleA(nullptr), nullptr);
  Editors()[hwnd_] = EditorState();
}

EditorWindow::~EditorWindow() {
  Editors().erase(hwnd_);
  if (hwnd_) DestroyWindow(hwnd_);
}

std::string EditorWindow::id() const {
  char text[16];
  // Window handles have 32 significant bits, so the cast loses nothing in a 64-bit build. The
  // longest result, "-2147483648", is 11 characters and fits the buffer.
  snprintf(text, sizeof text, "%d", static_cast<int>(reinterpret_cast<INT_PTR>(hwnd_)));
  return text;
}

int EditorWindow::keyDowns() const { return Editors()[hwnd_].keyDowns; }
WPARAM EditorWindow::lastKey() const { return Editors()[hwnd_].lastKey; }

}  // namespace linktest
