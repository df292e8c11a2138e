// The About dialog "MYABOUT" and its home-page link.
#include "viewer/settings/settings.h"

#include <shellapi.h>

#include "viewer/res/resource.h"

#ifndef SORAKANE_HOMEPAGE
#error "SORAKANE_HOMEPAGE (the home-page address) must be defined by the build"
#endif

namespace {

// The project's version number, major and minor ("Version3.8").
const char VERSION_TEXT[] = "Version" SORAKANE_VERSION_SHORT;

// The link control's own window procedure, held while HomePageLinkProc stands in for it, and null
// otherwise. There is one slot, so it serves one open dialog at a time.
WNDPROC g_prevLinkProc;

// Clearing the slot at the end makes a second call harmless: with nothing saved, the control is
// left alone.
void RestoreLinkProc(HWND dlg) {
  HWND link = GetDlgItem(dlg, IDC_ABOUT_LINK);
  if (link && g_prevLinkProc) {
    SetWindowLongPtrA(link, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(g_prevLinkProc));
  }
  g_prevLinkProc = nullptr;
}

}  // namespace

LRESULT CALLBACK HomePageLinkProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_SETCURSOR:
      SetCursor(LoadCursor(nullptr, IDC_HAND));
      // The message ends here, so the control's own procedure cannot put another cursor back over
      // the hand.
      return TRUE;
    case WM_LBUTTONDOWN:
      ShellExecuteA(nullptr, nullptr, SORAKANE_HOMEPAGE, nullptr, nullptr, SW_SHOWNORMAL);
      return TRUE;
  }
  if (!g_prevLinkProc) return DefWindowProcA(wnd, msg, wParam, lParam);
  // A saved procedure must go through CallWindowProcA, since SetWindowLongPtrA may return a handle
  // instead of a plain address.
  return CallWindowProcA(g_prevLinkProc, wnd, msg, wParam, lParam);
}

INT_PTR CALLBACK AboutDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG: {
      HWND link = GetDlgItem(dlg, IDC_ABOUT_LINK);
      if (link) {
        g_prevLinkProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(link, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(HomePageLinkProc)));
      }
      return TRUE;
    }
    case WM_PAINT: {
      // The template says "Version0.0"; the real version is set whenever the
      // dialog paints.
      PAINTSTRUCT ps;
      // BeginPaint marks the dialog's area as painted; without it Windows would keep sending
      // WM_PAINT.
      BeginPaint(dlg, &ps);
      SetDlgItemTextA(dlg, IDC_ABOUT_VERSION, VERSION_TEXT);
      EndPaint(dlg, &ps);
      return TRUE;
    }
    case WM_COMMAND:
      // Esc and the close box arrive as IDCANCEL too, so each of these ways out restores the
      // link's procedure while the control still exists.
      if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) {
        RestoreLinkProc(dlg);
        EndDialog(dlg, 1);
        return TRUE;
      }
      break;
  }
  return FALSE;
}
