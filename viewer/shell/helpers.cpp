// Small window helpers shared by every part of the viewer.
#include <cstring>

#include "common/text_rules.h"
#include "viewer/res/resource.h"
#include "viewer/settings/settings.h"
#include "viewer/shell/shell.h"

bool IsBusy() { return g_hWaitCursor != nullptr && currentCursor == g_hWaitCursor; }

namespace {

bool g_copyWhenIdle;

}  // namespace

// Every other command is dropped while busy; the outline copy is what a
// writer asks for right after an edit (live mode's rebuilds make the viewer
// briefly busy at every heading edit), and a dropped one would leave the old
// clipboard text to be pasted as the outline.
void CopyOutlineWhenIdle() { g_copyWhenIdle = true; }

void SetBusy(bool busy) {
  currentCursor = busy ? g_hWaitCursor : g_hArrowCursor;
  SetCursor(currentCursor);
  if (!busy && g_copyWhenIdle && g_hMainWnd) {
    g_copyWhenIdle = false;
    PostMessageA(g_hMainWnd, WM_COMMAND, MAKEWPARAM(IDM_COPYOUTLINE, 0), 0);
  }
}

void SetStatusText(const char* text) {
  if (!text) text = "";
  // The copy holds 255 bytes; a longer text is cut on a character boundary so
  // that no half of a double-byte character is left at its end.
  size_t keep = CharacterPrefix(text, strnlen(text, sizeof g_statusText), sizeof g_statusText - 1);
  // The same text again changes nothing the bar or its tip shows (a rebuild
  // clears an empty line at its end): no repaint of the bar for it.
  if (strncmp(g_statusText, text, keep) == 0 && g_statusText[keep] == '\0') return;
  CopyBoundedN(g_statusText, sizeof g_statusText, text, keep);
  if (g_hStatus) SendMessageA(g_hStatus, SB_SETTEXTA, SB_SIMPLEID, reinterpret_cast<LPARAM>(g_statusText));
  if (g_hStatusTip && g_hStatus) {
    TOOLINFOA ti = {};
    ti.cbSize = sizeof ti;
    ti.hwnd = g_hStatus;
    ti.uId = 0;
    ti.hinst = g_hInst;
    ti.lpszText = g_statusText;
    SendMessageA(g_hStatusTip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
  }
}

void PostStartKey(HWND editor) {
  PostMessageA(editor, WM_KEYDOWN, static_cast<WPARAM>(VK_F1 + g_settings.startKey - 1), 0);
}

void RestoreIfMinimized(HWND wnd) {
  if (IsIconic(wnd)) ShowWindow(wnd, SW_RESTORE);
}

void RestoreAndActivate(HWND wnd) {
  RestoreIfMinimized(wnd);
  SetForegroundWindow(wnd);
}

void ApplyTreeColors() {
  if (!g_hTree) return;
  SendMessageA(g_hTree, TVM_SETTEXTCOLOR, 0, static_cast<LPARAM>(g_settings.textColor));
  SendMessageA(g_hTree, TVM_SETBKCOLOR, 0, static_cast<LPARAM>(g_settings.backColor));
  SendMessageA(g_hTree, TVM_SETLINECOLOR, 0, static_cast<LPARAM>(g_settings.lineColor));
}
