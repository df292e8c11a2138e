#include "bridge/modes/viewer_close_wait.h"

#include <cstring>

#include "bridge/terapad/message_pump.h"
#include "common/link_names.h"

namespace {

// How often the windows are looked at while a closing viewer is still there.
const DWORD CLOSING_LOOK_MS = 50;

BOOL CALLBACK FindClosingViewer(HWND wnd, LPARAM lp) {
  char cls[64] = "";
  if (!GetClassNameA(wnd, cls, sizeof cls) || strcmp(cls, VIEWER_WINDOW_CLASS) != 0) return TRUE;
  if (!GetPropA(wnd, VIEWER_CLOSING_PROP)) return TRUE;
  *reinterpret_cast<bool*>(lp) = true;
  return FALSE;
}

}  // namespace

bool ClosingViewerExists() {
  bool found = false;
  EnumWindows(FindClosingViewer, reinterpret_cast<LPARAM>(&found));
  return found;
}

bool WaitForClosingViewers(DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (!ClosingViewerExists()) return true;
    const DWORD spent = GetTickCount() - start;
    if (spent >= timeoutMs) return false;
    const DWORD left = timeoutMs - spent;
    PausePumping(left < CLOSING_LOOK_MS ? left : CLOSING_LOOK_MS);
  }
}
