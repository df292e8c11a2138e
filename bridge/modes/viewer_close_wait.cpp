#include "bridge/modes/viewer_close_wait.h"

#include <cstring>

#include "bridge/terapad/message_pump.h"
#include "common/link_names.h"

namespace {

// How often the windows are looked at while a closing viewer is still there.
const DWORD CLOSING_LOOK_MS = 50;

struct ViewerSearch {
  bool closing;  // the kind looked for: marked as closing, or serving
  bool found;
};

BOOL CALLBACK FindViewer(HWND wnd, LPARAM lp) {
  ViewerSearch& search = *reinterpret_cast<ViewerSearch*>(lp);
  char cls[64] = "";
  if (!GetClassNameA(wnd, cls, sizeof cls) || strcmp(cls, VIEWER_WINDOW_CLASS) != 0) return TRUE;
  if ((GetPropA(wnd, VIEWER_CLOSING_PROP) != nullptr) != search.closing) return TRUE;
  search.found = true;
  return FALSE;
}

}  // namespace

bool ViewerWindowMarked(bool closing) {
  ViewerSearch search{closing, false};
  EnumWindows(FindViewer, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

bool WaitForClosingViewers(DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    if (!ViewerWindowMarked(true)) return true;
    const DWORD spent = GetTickCount() - start;
    if (spent >= timeoutMs) return false;
    const DWORD left = timeoutMs - spent;
    PausePumping(left < CLOSING_LOOK_MS ? left : CLOSING_LOOK_MS);
  }
}
