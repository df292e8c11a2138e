// Hikite tells the viewer about windows of other programs that were
// destroyed, so that a file whose editor window closed leaves its tree: it
// posts WM_USER+3 with the destroyed window's handle; the viewer ignores
// handles it does not hold. Nothing is injected into other processes.
//
// Two sources feed it, both running on the thread that installed it:
// - an out-of-context WinEvent hook on EVENT_OBJECT_DESTROY, immediate where
//   the system sends that event (Windows; Wine does not send it);
// - a sweep every half second over the top-level windows of other
//   processes, which reports the ones that have gone since the last sweep.
// A window may be reported by both; the viewer's removal by ID is idempotent.
#include "hikite/hikite.h"

#include <algorithm>
#include <vector>

namespace {

const UINT kSweepMs = 500;

HWINEVENTHOOK g_hook = nullptr;
UINT_PTR g_timer = 0;
HWND g_viewer = nullptr;
DWORD g_ownPid = 0;
std::vector<HWND> g_known;  // sorted: top-level windows of other processes at the last sweep

void Report(HWND gone) {
  if (g_viewer && IsWindow(g_viewer)) PostMessageA(g_viewer, WM_USER + 3, reinterpret_cast<WPARAM>(gone), 0);
}

void CALLBACK OnWinEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG idObject, LONG idChild, DWORD, DWORD) {
  if (event != EVENT_OBJECT_DESTROY || idObject != OBJID_WINDOW || idChild != CHILDID_SELF || !hwnd) return;
  Report(hwnd);
}

BOOL CALLBACK CollectForeign(HWND wnd, LPARAM lp) {
  DWORD pid = 0;
  GetWindowThreadProcessId(wnd, &pid);
  if (pid != g_ownPid) reinterpret_cast<std::vector<HWND>*>(lp)->push_back(wnd);
  return TRUE;
}

std::vector<HWND> ForeignTopLevelWindows() {
  std::vector<HWND> list;
  list.reserve(g_known.size() + 16);
  EnumWindows(CollectForeign, reinterpret_cast<LPARAM>(&list));
  std::sort(list.begin(), list.end());
  return list;
}

void CALLBACK OnSweep(HWND, UINT, UINT_PTR, DWORD) {
  std::vector<HWND> now = ForeignTopLevelWindows();
  for (HWND w : g_known) {
    if (!std::binary_search(now.begin(), now.end(), w) && !IsWindow(w)) Report(w);
  }
  g_known.swap(now);
}

}  // namespace

HIKITE_API void WINAPI InstallHook(HWND viewer) {
  if (g_hook || g_timer) return;
  g_viewer = viewer;
  g_ownPid = GetCurrentProcessId();
  g_hook = SetWinEventHook(EVENT_OBJECT_DESTROY, EVENT_OBJECT_DESTROY, nullptr, OnWinEvent, 0, 0,
                           WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
  g_known = ForeignTopLevelWindows();
  g_timer = SetTimer(nullptr, 0, kSweepMs, OnSweep);
  if (!g_hook && !g_timer) g_viewer = nullptr;
}

HIKITE_API void WINAPI UninstallHook(void) {
  if (g_hook) UnhookWinEvent(g_hook);
  if (g_timer) KillTimer(nullptr, g_timer);
  g_hook = nullptr;
  g_timer = 0;
  g_viewer = nullptr;
  g_known.clear();
}

HIKITE_API int WINAPI IsHookInstalled(void) { return g_hook != nullptr || g_timer != 0; }
