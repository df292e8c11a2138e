// Dragging a heading onto another of the same file moves its section there:
// dropped on the upper quarter of a row it goes before that heading, on the
// lower quarter after it (after its whole section), in between as its last
// child. While dragging, an insert mark or the drop highlight shows where,
// and the cursor says when a drop would be refused (on itself, inside its own
// subtree, on another file). A press and release without a drag stays a click.
#include <cstdlib>

#include "viewer/tree/section_move.h"
#include "viewer/tree/tree.h"

namespace {

struct SectionDrag {
  bool armed = false;     // the left button went down on a movable heading
  bool dragging = false;  // and the mouse has since moved far enough
  HTREEITEM source = nullptr;
  POINT start = {};
  HTREEITEM target = nullptr;
  SectionDropPlace place = SectionDropPlace::kChild;
  bool allowed = false;
  bool cancelled = false;  // Esc ended the drag; the release that follows is no click
};
SectionDrag g_drag;

POINT PointOf(LPARAM lParam) {
  POINT pt = {static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
  return pt;
}

void ClearMarks(HWND tree) {
  TreeView_SetInsertMark(tree, nullptr, FALSE);
  TreeView_SelectDropTarget(tree, nullptr);
}

void Track(HWND tree, POINT pt) {
  TVHITTESTINFO hit = {};
  hit.pt = pt;
  HTREEITEM item = TreeView_HitTest(tree, &hit);
  g_drag.target = item;
  g_drag.allowed = item && CanDropSection(g_drag.source, item);
  ClearMarks(tree);
  if (g_drag.allowed) {
    RECT row;
    if (!TreeView_GetItemRect(tree, item, &row, FALSE)) row = RECT{0, pt.y, 0, pt.y + 1};
    const LONG quarter = (row.bottom - row.top) / 4;
    if (pt.y < row.top + quarter) {
      g_drag.place = SectionDropPlace::kBefore;
      TreeView_SetInsertMark(tree, item, FALSE);
    } else if (pt.y >= row.bottom - quarter) {
      g_drag.place = SectionDropPlace::kAfter;
      TreeView_SetInsertMark(tree, item, TRUE);
    } else {
      g_drag.place = SectionDropPlace::kChild;
      TreeView_SelectDropTarget(tree, item);
    }
  }
  SetCursor(LoadCursor(nullptr, g_drag.allowed ? IDC_ARROW : IDC_NO));
}

void End(HWND tree) {
  const bool wasDragging = g_drag.dragging;
  g_drag = SectionDrag();
  if (wasDragging) {
    ClearMarks(tree);
    if (GetCapture() == tree) ReleaseCapture();
  }
}

}  // namespace

void OnSectionDragButtonDown(HWND tree, HTREEITEM item, LPARAM point) {
  End(tree);
  g_drag.source = item;
  g_drag.start = PointOf(point);
  // Only a heading that could move at all starts a drag.
  g_drag.armed = IsMovableSection(item);
}

bool OnSectionDragMouseMove(HWND tree, WPARAM keys, LPARAM point) {
  if (!g_drag.armed) return false;
  if (!(keys & MK_LBUTTON)) {
    End(tree);
    return false;
  }
  const POINT pt = PointOf(point);
  if (!g_drag.dragging) {
    if (abs(pt.x - g_drag.start.x) <= GetSystemMetrics(SM_CXDRAG) &&
        abs(pt.y - g_drag.start.y) <= GetSystemMetrics(SM_CYDRAG))
      return false;
    g_drag.dragging = true;
    SetCapture(tree);
  }
  Track(tree, pt);
  return true;
}

bool OnSectionDragButtonUp(HWND tree, LPARAM point) {
  if (!g_drag.dragging) {
    const bool cancelled = g_drag.cancelled;
    g_drag = SectionDrag();
    return cancelled;
  }
  Track(tree, PointOf(point));
  const SectionDrag drop = g_drag;
  End(tree);
  if (drop.allowed) RequestSectionDrop(drop.source, drop.target, drop.place);
  return true;
}

bool OnSectionDragKey(HWND tree, WPARAM key) {
  if (!g_drag.dragging) return false;
  if (key == VK_ESCAPE) {
    End(tree);
    g_drag.cancelled = true;
  }
  return true;  // no other key acts in the middle of a drag
}

// Also reached when the capture goes to another window mid-drag: the drag
// ends without a drop.
void CancelSectionDrag(HWND tree) {
  if (!g_drag.dragging) return;
  g_drag = SectionDrag();
  ClearMarks(tree);
}

bool IsSectionDragging() { return g_drag.dragging; }
