// The tree's own window procedure: keys and clicks that jump or activate the
// editor, scrolling by dragging with the right button, the context menu, and
// the private messages that run the tree actions. While a rebuild transfer is
// open, keys and clicks are ignored.
#include "viewer/settings/settings.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/section_move.h"
#include "viewer/tree/tree.h"
#include "viewer/tree/tree_tools.h"

WNDPROC g_prevTreeProc;

namespace {

unsigned g_expansionChanges = 0;
unsigned g_structureChanges = 0;

bool MayChangeStructure(UINT msg) {
  switch (msg) {
    case TVM_INSERTITEMA:
    case TVM_INSERTITEMW:
    case TVM_DELETEITEM:
    case TVM_SORTCHILDREN:
    case TVM_SORTCHILDRENCB:
    case WM_TREE_FILEUP:
    case WM_TREE_FILEDOWN:
      return true;
  }
  return false;
}

bool MayChangeExpansion(UINT msg, LPARAM lParam) {
  switch (msg) {
    case TVM_EXPAND:
    case TVM_SELECTITEM:
    case TVM_ENSUREVISIBLE:
    case TVM_DELETEITEM:  // the selection may move to another item, or file
    case TVM_SETITEMA:
    case TVM_SETITEMW:
    case WM_KEYDOWN:
    case WM_CHAR:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      return true;
    case TVM_INSERTITEMA:
    case TVM_INSERTITEMW:
      // Both forms keep the item's mask at the same place.
      return lParam && (reinterpret_cast<const TVINSERTSTRUCTA*>(lParam)->item.mask & TVIF_STATE);
  }
  return msg >= WM_TREE_COLLAPSEALL && msg <= WM_TREE_REBUILDEXPAND;
}

struct PanDrag {
  bool active;
  int startX, startY;
  int startH, startV;
  int curX, curY;
  LONG savedStyle;
};
PanDrag g_pan;

LRESULT Own(HWND tree, UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcA(g_prevTreeProc, tree, msg, wParam, lParam);
}

enum class HitPlace { Image, Text, Elsewhere };

HitPlace HitTest(HWND tree, LPARAM lParam, HTREEITEM* item) {
  TVHITTESTINFO hit = {};
  hit.pt.x = static_cast<short>(LOWORD(lParam));
  hit.pt.y = static_cast<short>(HIWORD(lParam));
  *item = TreeView_HitTest(tree, &hit);
  if (!*item) return HitPlace::Elsewhere;
  if (hit.flags & TVHT_ONITEMICON) return HitPlace::Image;
  if (hit.flags & (TVHT_ONITEMLABEL | TVHT_ONITEMSTATEICON)) return HitPlace::Text;
  return HitPlace::Elsewhere;
}

LRESULT OnKeyDown(HWND tree, WPARAM key, LPARAM lParam) {
  HTREEITEM sel = TreeView_GetSelection(tree);
  if (key == VK_RETURN)
    RequestHeadingJump(tree, sel, true);
  else if (key == VK_SPACE)
    RequestHeadingJump(tree, sel, false);
  else if (key == static_cast<WPARAM>(VK_F1 + g_settings.startKey - 1))
    ActivateEditorOfItem(tree, sel);
  return Own(tree, WM_KEYDOWN, key, lParam);
}

LRESULT OnLButtonDown(HWND tree, WPARAM wParam, LPARAM lParam) {
  HTREEITEM item;
  switch (HitTest(tree, lParam, &item)) {
    case HitPlace::Image:
      return 0;  // the selection stays
    case HitPlace::Text:
      // The control never sees this press, so it would not take the focus.
      if (GetFocus() != tree) SetFocus(tree);
      TreeView_SelectItem(tree, item);
      OnSectionDragButtonDown(tree, item, lParam);
      return 0;
    case HitPlace::Elsewhere:
      break;
  }
  return Own(tree, WM_LBUTTONDOWN, wParam, lParam);
}

LRESULT OnLButtonUp(HWND tree, WPARAM wParam, LPARAM lParam) {
  HTREEITEM item;
  switch (HitTest(tree, lParam, &item)) {
    case HitPlace::Image:
      ActivateEditorOfItem(tree, item);
      return 0;
    case HitPlace::Text:
      TreeView_SelectItem(tree, item);
      RequestHeadingJump(tree, item, true);
      break;
    case HitPlace::Elsewhere:
      break;
  }
  return Own(tree, WM_LBUTTONUP, wParam, lParam);
}

void StartPan(HWND tree, LPARAM lParam) {
  // A second press without a release keeps the style saved by the first.
  if (!g_pan.active) g_pan.savedStyle = GetWindowLongA(tree, GWL_STYLE);
  g_pan.active = false;
  SetCapture(tree);
  // No item tooltip opens while the view moves.
  SetWindowLongA(tree, GWL_STYLE, TREE_STYLE | TVS_NOTOOLTIPS);
  g_pan.active = true;
  g_pan.startX = g_pan.curX = LOWORD(lParam);
  g_pan.startY = g_pan.curY = HIWORD(lParam);
  g_pan.startH = GetScrollPos(tree, SB_HORZ);
  g_pan.startV = GetScrollPos(tree, SB_VERT);
  HCURSOR cross = LoadCursorA(g_hInst, "TV_CROSS_CUR");
  if (cross) SetCursor(cross);
}

// Thumb tracking moves the view only: the control leaves the thumb to the
// scroll bar, which is not being dragged here, so the thumb is set as well.
void ScrollTo(HWND tree, int bar, int pos) {
  SendMessageA(tree, bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, pos), 0);
  SetScrollPos(tree, bar, pos, TRUE);
}

void MovePan(HWND tree, LPARAM lParam) {
  g_pan.curX = LOWORD(lParam);
  g_pan.curY = HIWORD(lParam);
  int minPos = 0, maxPos = 0;
  GetScrollRange(tree, SB_HORZ, &minPos, &maxPos);
  if (minPos != 0 || maxPos != 0) {
    int p = g_pan.startH + (g_pan.startX - g_pan.curX);
    if (p >= minPos && p <= maxPos) ScrollTo(tree, SB_HORZ, p);
  }
  minPos = maxPos = 0;
  GetScrollRange(tree, SB_VERT, &minPos, &maxPos);
  if (minPos != 0 || maxPos != 0) {
    // Rows are one item height each; Wine gives no rectangle for an item
    // scrolled out of view, so the control's item height stands in then.
    RECT r;
    HTREEITEM first = TreeView_GetRoot(tree);
    if (!first) return;
    int h = TreeView_GetItemRect(tree, first, &r, TRUE) ? r.bottom - r.top : TreeView_GetItemHeight(tree);
    if (h <= 0) return;
    int p = g_pan.startV + (g_pan.startY - g_pan.curY) / h;
    if (p >= minPos && p <= maxPos) ScrollTo(tree, SB_VERT, p);
  }
}

// Also reached when the capture is lost to another window mid-drag, so the
// tree never keeps the drag's style.
void EndPan(HWND tree) {
  if (!g_pan.active) return;
  g_pan.active = false;
  SetWindowLongA(tree, GWL_STYLE, g_pan.savedStyle);
}

void ShowContextMenu(HWND tree, LPARAM lParam) {
  HTREEITEM item;
  if (HitTest(tree, lParam, &item) != HitPlace::Elsewhere) TreeView_SelectItem(tree, item);
  POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  ClientToScreen(tree, &pt);
  HMENU menu = LoadMenuA(g_hInst, "IDM_CONTXMENU");
  if (!menu) return;
  HMENU popup = GetSubMenu(menu, 0);
  if (popup) RunPopupMenu(popup, pt.x, pt.y, GetParent(tree));
  DestroyMenu(menu);
}

LRESULT OnTreeAction(UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_TREE_COLLAPSEALL:
      CollapseFile();
      break;
    case WM_TREE_EXPANDALL:
      ExpandAll();
      break;
    case WM_TREE_FILEUP:
      FileUp();
      break;
    case WM_TREE_FILEDOWN:
      FileDown();
      break;
    case WM_TREE_EXPANDRANK:
      ExpandRank(static_cast<int>(wParam), lParam == EXPANDRANK_FRESH_FILE);
      break;
    case WM_TREE_REBUILDEXPAND:
      RebuildExpand(static_cast<int>(wParam));
      break;
  }
  return 0;
}

}  // namespace

unsigned TreeExpansionChanges() { return g_expansionChanges; }

unsigned TreeStructureChanges() { return g_structureChanges; }

LRESULT CALLBACK TreeWndProc(HWND tree, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (MayChangeExpansion(msg, lParam)) ++g_expansionChanges;
  if (MayChangeStructure(msg)) ++g_structureChanges;
  if (FilterTreeDrawingMessage(tree, msg, wParam)) return 0;
  switch (msg) {
    case WM_SETCURSOR:
      SetCursor(currentCursor);
      return 0;
    case WM_KEYDOWN:
      if (OnSectionDragKey(tree, wParam)) return 0;
      return IsBusy() ? 0 : OnKeyDown(tree, wParam, lParam);
    case WM_LBUTTONDOWN:
      return IsBusy() ? 0 : OnLButtonDown(tree, wParam, lParam);
    case WM_LBUTTONUP:
      if (OnSectionDragButtonUp(tree, lParam)) return 0;  // a drop, not a click
      return IsBusy() ? 0 : OnLButtonUp(tree, wParam, lParam);
    case WM_RBUTTONDOWN:
      StartPan(tree, lParam);
      return 0;
    case WM_MOUSEMOVE:
      TrackSectionTip(tree, wParam, lParam);
      if (OnSectionDragMouseMove(tree, wParam, lParam)) return 0;
      if (wParam != MK_RBUTTON) break;
      MovePan(tree, lParam);
      return 0;
    case WM_RBUTTONUP:
      if (GetCapture() == tree) {
        ReleaseCapture();
        EndPan(tree);
      }
      return 0;
    case WM_CAPTURECHANGED:
      EndPan(tree);
      CancelSectionDrag(tree);
      break;
    case WM_RBUTTONDBLCLK:
      if (!IsBusy()) ShowContextMenu(tree, lParam);
      return 0;
    case WM_TREE_COLLAPSEALL:
    case WM_TREE_EXPANDALL:
    case WM_TREE_FILEUP:
    case WM_TREE_FILEDOWN:
    case WM_TREE_EXPANDRANK:
    case WM_TREE_REBUILDEXPAND:
      return OnTreeAction(msg, wParam, lParam);
  }
  return Own(tree, msg, wParam, lParam);
}
