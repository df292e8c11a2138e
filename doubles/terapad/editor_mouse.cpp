// The mouse in the pane: a click places the caret (with Shift it extends the
// selection), dragging selects, the wheel and the scroll bar scroll.
#include "doubles/terapad/editor_pane_state.h"

#include <windowsx.h>

namespace {

size_t PositionAt(HWND pane, const PaneState& s, int x, int y) {
  // Rows above the pane count from -1: with 16-pixel rows y = -5 gives the line above
  // firstVisible, where plain division would give 0 and a drag past the top would not scroll.
  long line = s.firstVisible + (y < 0 ? -1 - (-y) / std::max(1, s.lineHeight) : y / std::max(1, s.lineHeight));
  line = std::clamp(line, 0L, s.LineCount() - 1);
  return PositionAtX(pane, s, line, x);
}

}  // namespace

// Moves the view alone; caret and selection stay, even out of sight. The last line may stand at
// the top.
void ScrollToLine(HWND pane, PaneState& s, long first) {
  s.firstVisible = std::clamp(first, 0L, s.LineCount() - 1);
  ViewChanged(pane, s);
}

LRESULT OnPaneMouse(HWND pane, PaneState& s, UINT msg, WPARAM wp, LPARAM lp) {
  const int x = GET_X_LPARAM(lp);
  const int y = GET_Y_LPARAM(lp);
  switch (msg) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
      SetFocus(pane);
      const size_t at = PositionAt(pane, s, x, y);
      Select(pane, s, (wp & MK_SHIFT) ? s.anchor : at, at);
      s.dragging = true;
      // Capture keeps the moves coming while the button is held outside the pane, so a drag can go
      // on there.
      SetCapture(pane);
      return 0;
    }
    case WM_MOUSEMOVE:
      if (s.dragging && (wp & MK_LBUTTON)) Select(pane, s, s.anchor, PositionAt(pane, s, x, y));
      return 0;
    case WM_LBUTTONUP:
      if (s.dragging) {
        // Cleared first, since ReleaseCapture sends WM_CAPTURECHANGED back to this function.
        s.dragging = false;
        if (GetCapture() == pane) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      s.dragging = false;
      return 0;
    case WM_MOUSEWHEEL: {
      // One notch is a delta of 120 and moves the view three lines; a positive delta goes towards
      // the start.
      const int notches = GET_WHEEL_DELTA_WPARAM(wp) / WHEEL_DELTA;
      ScrollToLine(pane, s, s.firstVisible - notches * 3);
      return 0;
    }
    default:
      return 0;
  }
}

LRESULT OnPaneVScroll(HWND pane, PaneState& s, WPARAM wp) {
  const long page = PageLines(pane, s);
  long first = s.firstVisible;
  switch (LOWORD(wp)) {
    case SB_LINEUP: first -= 1; break;
    case SB_LINEDOWN: first += 1; break;
    case SB_PAGEUP: first -= page; break;
    case SB_PAGEDOWN: first += page; break;
    case SB_TOP: first = 0; break;
    case SB_BOTTOM: first = s.LineCount() - 1; break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
      SCROLLINFO si = {};
      si.cbSize = sizeof si;
      // The message itself carries only 16 bits of position, too few for lines past 65535.
      si.fMask = SIF_TRACKPOS;
      if (GetScrollInfo(pane, SB_VERT, &si)) first = si.nTrackPos;
      break;
    }
    default: return 0;
  }
  ScrollToLine(pane, s, first);
  return 0;
}
