// What the "TEditor" pane keeps, shared by the files that handle its
// messages: the text, its line index, the selection and the undo stack.
#pragma once
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "doubles/terapad/double_protocol.h"

// One edit as it can be taken back: at position, inserted bytes replaced
// removed. A WM_CLEAR is a step with nothing inserted.
struct UndoStep {
  size_t position = 0;
  std::string removed;
  size_t inserted = 0;
  bool typing = false;  // typed characters, which the next typed one joins
};

struct PaneState {
  std::string text;
  std::vector<size_t> lineStarts{0};  // byte offset of every line's first byte
  size_t anchor = 0;                  // the selection's fixed end
  size_t caret = 0;
  long firstVisible = 0;
  int leftColumn = 0;  // pixels scrolled to the left
  std::vector<UndoStep> undo;
  int lineHeight = 16;
  HFONT font = nullptr;
  long counts[TPD_Q_COUNT] = {};
  // Size of the WM_GETTEXT that Wine sends right after a WM_GETTEXTLENGTH
  // from another process; 0 when no such probe can come next.
  WPARAM probeSize = 0;
  unsigned char leadByte = 0;  // first byte of a double-byte WM_CHAR pair
  bool dragging = false;       // the left button went down in the text
  long scrollLines = -1;       // what the scroll bar shows, to skip unchanged updates
  long scrollTop = -1;
  long scrollPage = -1;

  size_t SelStart() const { return std::min(anchor, caret); }
  size_t SelEnd() const { return std::max(anchor, caret); }
  long LineCount() const { return static_cast<long>(lineStarts.size()); }
};

// Pixels left of the text: the caret-line mark.
inline constexpr int kTextLeft = 12;

PaneState* PaneStateOf(HWND pane);
void IndexLines(PaneState& s);
long LineOf(const PaneState& s, size_t position);
size_t LineStart(const PaneState& s, long line);
// Bytes of a line without its line break.
size_t LineLength(const PaneState& s, long line);
long PageLines(HWND pane, const PaneState& s);
void ScrollCaretIntoView(HWND pane, PaneState& s);
// The selection from anchor to caret (clamped), the caret scrolled into
// view, the pane redrawn.
void Select(HWND pane, PaneState& s, size_t anchor, size_t caret);
// The view changed: scroll bar, caret and drawing brought up to date.
void ViewChanged(HWND pane, PaneState& s);

// Character boundaries in Shift_JIS text; a line break CR LF is one step.
size_t PreviousBoundary(const PaneState& s, size_t position);
size_t NextBoundary(const PaneState& s, size_t position);
// The last character boundary at or before position in its line.
size_t BoundaryAtOrBefore(const PaneState& s, size_t position);

// editor_undo.cpp: the one place where the text changes by an edit.
// Replaces [start, end) with bytes, records the step unless record is
// false, puts the caret after the new bytes.
void ReplaceRange(HWND pane, PaneState& s, size_t start, size_t end, const std::string& bytes, bool record,
                  bool typing = false);
// Takes back the most recent step (EM_UNDO and Ctrl+Z alike); false when
// there is none.
bool UndoLastEdit(HWND pane, PaneState& s);

// editor_paint.cpp
void PaintPane(HWND pane, PaneState& s);
// x in the pane of the byte offset position of line (before scrolling).
int ColumnX(HWND pane, const PaneState& s, long line, size_t position);
// The character boundary of line nearest to x (client pixels).
size_t PositionAtX(HWND pane, const PaneState& s, long line, int x);
void PlaceCaret(HWND pane, PaneState& s);

// editor_keys.cpp: typing and the editing and caret keys.
LRESULT OnPaneChar(HWND pane, PaneState& s, WPARAM ch);
LRESULT OnPaneImeChar(HWND pane, PaneState& s, WPARAM ch);
LRESULT OnPaneKeyDown(HWND pane, PaneState& s, WPARAM vk);

// editor_mouse.cpp: clicks, drags, the wheel and the scroll bar.
LRESULT OnPaneMouse(HWND pane, PaneState& s, UINT msg, WPARAM wp, LPARAM lp);
LRESULT OnPaneVScroll(HWND pane, PaneState& s, WPARAM wp);
void ScrollToLine(HWND pane, PaneState& s, long first);
