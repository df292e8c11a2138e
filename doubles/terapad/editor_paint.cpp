// Drawing the pane: a ">" before the caret line, the text with tabs, the
// selection in the system's highlight colours; and the measures that place
// the caret and turn a click into a position.
#include "doubles/terapad/editor_pane_state.h"

namespace {

// Lines longer than this are measured only this far; further text is not
// reachable by a click (the pane is a stand-in, not a full editor).
constexpr size_t kMeasureLimit = 8192;

int Extent(HDC dc, const char* text, size_t n) {
  if (n == 0) return 0;
  const DWORD size = GetTabbedTextExtentA(dc, text, static_cast<int>(n), 0, nullptr);
  return LOWORD(size);
}

HFONT FontOf(const PaneState& s) { return s.font ? s.font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

void DrawPiece(HDC dc, int x, int y, const char* text, size_t n, int origin) {
  if (n > 0) TabbedTextOutA(dc, x, y, text, static_cast<int>(n), 0, nullptr, origin);
}

}  // namespace

int ColumnX(HWND pane, const PaneState& s, long line, size_t position) {
  const size_t start = LineStart(s, line);
  const size_t n = std::min({position > start ? position - start : 0, LineLength(s, line), kMeasureLimit});
  HDC dc = GetDC(pane);
  if (!dc) return kTextLeft;
  HGDIOBJ old = SelectObject(dc, FontOf(s));
  const int x = kTextLeft + Extent(dc, s.text.data() + start, n);
  SelectObject(dc, old);
  ReleaseDC(pane, dc);
  return x;
}

size_t PositionAtX(HWND pane, const PaneState& s, long line, int x) {
  const size_t start = LineStart(s, line);
  const size_t length = std::min(LineLength(s, line), kMeasureLimit);
  const int target = x + s.leftColumn - kTextLeft;
  if (target <= 0 || length == 0) return start;
  HDC dc = GetDC(pane);
  if (!dc) return start;
  HGDIOBJ old = SelectObject(dc, FontOf(s));
  size_t best = start;
  int before = 0;
  for (size_t i = start; i < start + length;) {
    const size_t next = std::min(NextBoundary(s, i), start + length);
    const int after = Extent(dc, s.text.data() + start, next - start);
    if (target < after) {
      best = target - before < after - target ? i : next;  // the nearer edge of the character
      break;
    }
    best = next;
    before = after;
    i = next;
  }
  SelectObject(dc, old);
  ReleaseDC(pane, dc);
  return best;
}

void PlaceCaret(HWND pane, PaneState& s) {
  if (GetFocus() != pane) return;
  const long line = LineOf(s, s.caret);
  const int x = ColumnX(pane, s, line, s.caret) - s.leftColumn;
  const int y = static_cast<int>(line - s.firstVisible) * s.lineHeight;
  SetCaretPos(x, y);
}

void PaintPane(HWND pane, PaneState& s) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(pane, &ps);
  HGDIOBJ oldFont = SelectObject(dc, FontOf(s));
  const long page = PageLines(pane, s);
  const long caretLine = LineOf(s, s.caret);
  const size_t selStart = s.SelStart();
  const size_t selEnd = s.SelEnd();
  const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
  const COLORREF back = GetSysColor(COLOR_WINDOW);
  const COLORREF hiText = GetSysColor(COLOR_HIGHLIGHTTEXT);
  const COLORREF hiBack = GetSysColor(COLOR_HIGHLIGHT);
  SetBkMode(dc, OPAQUE);
  RECT client;
  GetClientRect(pane, &client);
  const int origin = kTextLeft - s.leftColumn;
  for (long i = 0; i <= page && s.firstVisible + i < s.LineCount(); ++i) {
    const long line = s.firstVisible + i;
    const size_t start = s.lineStarts[static_cast<size_t>(line)];
    const size_t length = std::min(LineLength(s, line), kMeasureLimit);
    const size_t end = start + length;
    const int y = static_cast<int>(i) * s.lineHeight;
    const char* base = s.text.data() + start;
    // The selected part of this line, as offsets into it.
    const size_t a = std::clamp(selStart, start, end) - start;
    const size_t b = std::clamp(selEnd, start, end) - start;
    SetTextColor(dc, text);
    SetBkColor(dc, back);
    DrawPiece(dc, origin, y, base, a, origin);
    if (b > a) {
      SetTextColor(dc, hiText);
      SetBkColor(dc, hiBack);
      DrawPiece(dc, origin + Extent(dc, base, a), y, base + a, b - a, origin);
      SetTextColor(dc, text);
      SetBkColor(dc, back);
    }
    DrawPiece(dc, origin + Extent(dc, base, b), y, base + b, length - b, origin);
    // A selection that goes on past the line end shows its line break.
    if (selStart <= end && selEnd > end) {
      RECT mark = {origin + Extent(dc, base, length), y, origin + Extent(dc, base, length) + 6, y + s.lineHeight};
      HBRUSH brush = CreateSolidBrush(hiBack);
      if (brush) {
        FillRect(dc, &mark, brush);
        DeleteObject(brush);
      }
    }
    RECT gutter = {0, y, kTextLeft, y + s.lineHeight};
    FillRect(dc, &gutter, reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1));
    TextOutA(dc, 0, y, line == caretLine ? ">" : " ", 1);
  }
  SelectObject(dc, oldFont);
  EndPaint(pane, &ps);
}
