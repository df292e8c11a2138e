// Drawing held off while headings go in. With drawing on, every heading
// placed below an expanded parent makes the control recompute the order of
// every shown row and its scroll bars (under Wine about 10 ms a heading with
// a few thousand rows shown); with drawing off the control does that once,
// when drawing comes back, but then it measures every item of the tree
// again. So only a heading below an expanded parent holds drawing off (a
// transfer's own headings go below its collapsed file node and cost nothing
// to draw); drawing comes back at the end of the transfer, at the next transfer's start, as
// soon as anything asks the tree where its rows are (input, selection,
// expansion, the tree's own commands), and by the tree's timer once no
// heading has come for a moment, so that a transfer left open or headlines
// that continue after one never leave the tree undrawn.
#include "viewer/shell/shell.h"
#include "viewer/tree/tree.h"

namespace {

// Not one of the control's own timers (those are small numbers).
const UINT_PTR REDRAW_TIMER_ID = 0x5245;
const UINT REDRAW_TIMER_MS = 100;
// A heading stream that pauses this long has ended or been abandoned.
const DWORD REDRAW_IDLE_MS = 150;

HWND g_heldTree = nullptr;  // the tree whose drawing is held off, if any
// A live rebuild holds drawing from its first item to its last, whatever
// asks the tree meanwhile: it changes the rows only at its end, so they stay
// in place, and the writer sees one repaint with its result.
HWND g_firmTree = nullptr;
DWORD g_lastHeadingTick = 0;

// Messages whose answer or effect depends on where the rows are shown; the
// control brings its row order up to date only when drawing comes back.
bool NeedsRowsInPlace(UINT msg, WPARAM wParam) {
  if (msg >= WM_KEYFIRST && msg <= WM_KEYLAST) return true;
  if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) return msg != WM_MOUSEMOVE;
  if (msg >= WM_TREE_COLLAPSEALL && msg <= WM_TREE_REBUILDEXPAND) return true;
  switch (msg) {
    case WM_VSCROLL:
    case WM_HSCROLL:
    case WM_CONTEXTMENU:
    case WM_SIZE:
    case TVM_SELECTITEM:
    case TVM_ENSUREVISIBLE:
    case TVM_EXPAND:
    case TVM_HITTEST:
    case TVM_GETITEMRECT:
      return true;
    case TVM_GETNEXTITEM:
      return wParam == TVGN_FIRSTVISIBLE || wParam == TVGN_NEXTVISIBLE || wParam == TVGN_PREVIOUSVISIBLE ||
             wParam == TVGN_LASTVISIBLE;
  }
  return false;
}

}  // namespace

void HoldTreeDrawingBelow(HWND tree, HTREEITEM parent, bool parentCollapsed) {
  if (g_heldTree == tree) {
    g_lastHeadingTick = GetTickCount();
    return;
  }
  if (parentCollapsed) return;
  if (parent && !(TreeView_GetItemState(tree, parent, TVIS_EXPANDED) & TVIS_EXPANDED)) return;
  HoldTreeDrawing(tree);
}

void HoldTreeDrawing(HWND tree) {
  g_lastHeadingTick = GetTickCount();
  if (g_heldTree == tree || !tree) return;
  if (g_heldTree) ResumeTreeDrawing(g_heldTree);
  if (g_firmTree != tree) SendMessageA(tree, WM_SETREDRAW, FALSE, 0);
  SetTimer(tree, REDRAW_TIMER_ID, REDRAW_TIMER_MS, nullptr);
  g_heldTree = tree;
}

void ResumeTreeDrawing(HWND tree) {
  if (!tree || g_heldTree != tree) return;
  g_heldTree = nullptr;
  KillTimer(tree, REDRAW_TIMER_ID);
  if (g_firmTree == tree) return;
  SendMessageA(tree, WM_SETREDRAW, TRUE, 0);
  InvalidateRect(tree, nullptr, FALSE);
}

bool IsTreeDrawingHeld(HWND tree) { return tree && (g_heldTree == tree || g_firmTree == tree); }

void HoldTreeDrawingFirmly(HWND tree) {
  if (!tree || g_firmTree == tree) return;
  if (g_firmTree) ReleaseFirmTreeDrawing(g_firmTree);
  if (g_heldTree != tree) SendMessageA(tree, WM_SETREDRAW, FALSE, 0);
  g_firmTree = tree;
}

void ReleaseFirmTreeDrawing(HWND tree) {
  if (!tree || g_firmTree != tree) return;
  g_firmTree = nullptr;
  if (g_heldTree == tree) return;  // the ordinary hold goes on, and ends as it does
  SendMessageA(tree, WM_SETREDRAW, TRUE, 0);
}

bool FilterTreeDrawingMessage(HWND tree, UINT msg, WPARAM wParam) {
  if (msg == WM_TIMER && wParam == REDRAW_TIMER_ID) {
    if (g_heldTree != tree) {
      KillTimer(tree, REDRAW_TIMER_ID);
    } else if (GetTickCount() - g_lastHeadingTick >= REDRAW_IDLE_MS) {
      ResumeTreeDrawing(tree);
    }
    return true;
  }
  if (msg == WM_DESTROY && g_firmTree == tree) g_firmTree = nullptr;
  if (g_heldTree != tree) return false;
  if (msg == WM_DESTROY) {
    KillTimer(tree, REDRAW_TIMER_ID);
    g_heldTree = nullptr;
  } else if (NeedsRowsInPlace(msg, wParam)) {
    ResumeTreeDrawing(tree);
  }
  return false;
}
