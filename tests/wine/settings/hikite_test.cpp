// Hikite: installed for a window, it reports windows of other programs being
// destroyed to that window with WM_USER+3 and their handle; removing it stops
// the reports. Install and removal are idempotent.
#include <windows.h>

#include <gtest/gtest.h>

#include <vector>

#include "hikite/hikite.h"
#include "tests/wine/support/test_support.h"

namespace {

std::vector<HWND> g_reported;

LRESULT CALLBACK RecorderProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_USER + 3) {
    g_reported.push_back(reinterpret_cast<HWND>(wParam));
    return 0;
  }
  return DefWindowProcA(wnd, msg, wParam, lParam);
}

HWND CreateRecorder() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = RecorderProc;
  wc.hInstance = GetModuleHandleA(nullptr);
  wc.lpszClassName = "HikiteRecorder";
  RegisterClassA(&wc);
  return CreateWindowExA(0, "HikiteRecorder", "", WS_OVERLAPPED, 0, 0, 10, 10, nullptr, nullptr,
                         GetModuleHandleA(nullptr), nullptr);
}

// Hikite sweeps on a timer of the thread that installed it (this one): its
// timer messages, dispatched here, count the sweeps that have run.
bool WaitForSweeps(int sweeps, DWORD timeoutMs) {
  int seen = 0;
  const DWORD start = GetTickCount();
  while (seen < sweeps) {
    MSG msg;
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      const bool sweep = msg.message == WM_TIMER && msg.hwnd == nullptr && msg.lParam != 0;
      DispatchMessageA(&msg);
      if (sweep) ++seen;
    }
    if (seen >= sweeps) break;
    const DWORD spent = GetTickCount() - start;
    if (spent >= timeoutMs) return false;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs - spent, QS_ALLINPUT);
  }
  return true;
}

bool Reported(HWND wnd) {
  for (HWND w : g_reported) {
    if (w == wnd) return true;
  }
  return false;
}

TEST(HikiteTest, ReportsDestroyedWindowsOfOtherProgramsUntilRemoved) {
  HWND recorder = CreateRecorder();
  ASSERT_NE(recorder, nullptr);
  EXPECT_EQ(IsHookInstalled(), 0);
  InstallHook(recorder);
  EXPECT_NE(IsHookInstalled(), 0);
  InstallHook(recorder);  // a second install changes nothing
  EXPECT_NE(IsHookInstalled(), 0);

  // Our own windows are not reported.
  HWND own = CreateWindowExA(0, "STATIC", "", WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
  DestroyWindow(own);

  sktest::ViewerProcess viewer;
  ASSERT_TRUE(viewer.Start()) << viewer.error();
  HWND main = viewer.mainWindow();
  // A whole sweep after the window was there has seen it alive.
  ASSERT_TRUE(WaitForSweeps(2, 20000)) << "no sweep ran";
  ASSERT_TRUE(viewer.Stop());
  EXPECT_TRUE(sktest::WaitUntil([&] { return Reported(main); }, 5000)) << "the viewer's window was not reported";
  EXPECT_FALSE(Reported(own));

  UninstallHook();
  EXPECT_EQ(IsHookInstalled(), 0);
  UninstallHook();  // removing an absent hook is harmless
  EXPECT_EQ(IsHookInstalled(), 0);

  g_reported.clear();
  sktest::ViewerProcess again;
  ASSERT_TRUE(again.Start()) << again.error();
  HWND second = again.mainWindow();
  ASSERT_TRUE(again.Stop());
  // Nothing can signal that no report came: the messages of two sweeps'
  // time are dispatched (a hook left running would have reported by then).
  sktest::WaitUntil([] { return false; }, 1200);
  EXPECT_FALSE(Reported(second)) << "reported after removal";
  DestroyWindow(recorder);
}

}  // namespace
