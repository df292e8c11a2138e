// The viewer's modal loops: message boxes, dialogs and the context menu.
// None of them runs inside a DDE transaction: DDEML may free a conversation
// whose client gave up while the loop ran, and the callback's return would
// then write into freed memory; no other client could connect meanwhile
// either. A box asked for during a transaction is shown by the main window
// once the transaction has been answered. When the viewer is asked to end
// while a loop is open, the loops are cancelled and the viewer closes after
// the last of them.
#include <deque>
#include <string>

#include "viewer/shell/shell.h"

namespace {

const char kErrorCaption[] = "Sorakaneエラー";

int g_linkDepth;   // DDE callbacks under way (they do not nest, but may)
int g_modalDepth;  // modal loops of the viewer open on the stack
bool g_endPending;  // the close waits for the loops to end

struct PendingBox {
  HWND owner;
  std::string text;
};
std::deque<PendingBox> g_pendingBoxes;
bool g_showingPending;

void EnterModal() { ++g_modalDepth; }

void LeaveModal() {
  if (--g_modalDepth > 0 || !g_endPending) return;
  g_endPending = false;
  g_pendingBoxes.clear();
  if (g_hMainWnd) PostMessageA(g_hMainWnd, WM_CLOSE, 0, 0);
}

void ShowBoxNow(HWND owner, const char* text) {
  EnterModal();
  MessageBoxA(owner, text, kErrorCaption, MB_OK);
  LeaveModal();
}

// True when the window's chain of owners reaches the main window.
bool OwnedByMain(HWND wnd, HWND mainWnd) {
  for (HWND o = GetWindow(wnd, GW_OWNER); o; o = GetWindow(o, GW_OWNER)) {
    if (o == mainWnd) return true;
  }
  return false;
}

struct CancelScan {
  HWND mainWnd;
};

// Dialogs (the viewer's own, the choosers, message boxes) take IDCANCEL as
// their cancel button or Esc: nothing of theirs is kept.
BOOL CALLBACK CancelDialog(HWND wnd, LPARAM lp) {
  const CancelScan* scan = reinterpret_cast<const CancelScan*>(lp);
  char cls[16] = "";
  GetClassNameA(wnd, cls, sizeof cls);
  if (lstrcmpA(cls, "#32770") == 0 && OwnedByMain(wnd, scan->mainWnd)) {
    PostMessageA(wnd, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
  }
  return TRUE;
}

}  // namespace

void EnterLinkTransaction() { ++g_linkDepth; }
void LeaveLinkTransaction() {
  if (g_linkDepth > 0) --g_linkDepth;
}

void ShowViewerError(HWND owner, const char* text) {
  if (!text) text = "";
  if (g_linkDepth == 0) {
    ShowBoxNow(owner, text);
    return;
  }
  if (g_endPending || !g_hMainWnd) return;
  // The same box asked for again before it was shown is shown once: a client
  // that repeats a command cannot pile up boxes.
  for (const PendingBox& b : g_pendingBoxes) {
    if (b.owner == owner && b.text == text) return;
  }
  g_pendingBoxes.push_back(PendingBox{owner, text});
  PostMessageA(g_hMainWnd, WM_APP_SHOWPENDINGBOX, 0, 0);
}

void ShowPendingBoxes() {
  // One box at a time: the boxes asked for while one is open wait for it.
  if (g_showingPending) return;
  g_showingPending = true;
  while (!g_pendingBoxes.empty() && !g_endPending) {
    PendingBox box = g_pendingBoxes.front();
    g_pendingBoxes.pop_front();
    ShowBoxNow(box.owner && IsWindow(box.owner) ? box.owner : g_hMainWnd, box.text.c_str());
  }
  g_showingPending = false;
}

INT_PTR RunModalDialog(HWND owner, const char* templateName, DLGPROC proc) {
  EnterModal();
  INT_PTR result = DialogBoxParamA(g_hInst, templateName, owner, proc, 0);
  LeaveModal();
  return result;
}

void RunPopupMenu(HMENU popup, int x, int y, HWND owner) {
  EnterModal();
  TrackPopupMenu(popup, TPM_LEFTALIGN | TPM_TOPALIGN | TPM_LEFTBUTTON, x, y, 0, owner, nullptr);
  LeaveModal();
}

bool EndAfterModalLoops(HWND mainWnd) {
  if (g_modalDepth == 0) return false;
  g_endPending = true;
  g_pendingBoxes.clear();
  EndMenu();
  CancelScan scan = {mainWnd};
  EnumThreadWindows(GetCurrentThreadId(), CancelDialog, reinterpret_cast<LPARAM>(&scan));
  return true;
}
