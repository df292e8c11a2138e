// Hikite watches windows of other programs being destroyed and tells the
// viewer, so that a file whose editor window closed leaves its tree: it posts
// WM_USER+3 with the destroyed window's handle; the viewer ignores handles it
// does not hold. The event hook is out of context, so nothing is injected
// into other processes and the callback runs on the viewer's own thread.
#include "hikite/hikite.h"

namespace {

HWINEVENTHOOK g_hook = nullptr;
HWND g_viewer = nullptr;

void CALLBACK OnWinEvent(HWINEVENTHOOK, DWORD event, HWND hwnd, LONG idObject, LONG idChild, DWORD,
                         DWORD) {
  if (event != EVENT_OBJECT_DESTROY || idObject != OBJID_WINDOW || idChild != CHILDID_SELF || !hwnd)
    return;
  if (g_viewer && IsWindow(g_viewer)) {
    PostMessageA(g_viewer, WM_USER + 3, reinterpret_cast<WPARAM>(hwnd), 0);
  }
}

}  // namespace

HIKITE_API void WINAPI InstallHook(HWND viewer) {
  if (g_hook) return;
  g_viewer = viewer;
  g_hook = SetWinEventHook(EVENT_OBJECT_DESTROY, EVENT_OBJECT_DESTROY, nullptr, OnWinEvent, 0, 0,
                           WINEVENT_OUTOFCONTEXT | WINEVENT_SKIPOWNPROCESS);
}

HIKITE_API void WINAPI UninstallHook(void) {
  if (g_hook) UnhookWinEvent(g_hook);
  g_hook = nullptr;
  g_viewer = nullptr;
}

HIKITE_API int WINAPI IsHookInstalled(void) { return g_hook != nullptr; }
