/*
 * Runs a text edit control over one byte string and an index of its line starts. The window
 * procedure finds the pane's state through the window's user data, counts the messages that tests
 * ask about and hands each to a handler, which works in byte offsets. Selection changes go through
 * Select, which clamps, scrolls to the caret and refreshes the view. Line lookups trust the index,
 * so it must be rebuilt after a text change and before the next Select. EditorPaneQuery reads the
 * same state without sending a message, so asking does not disturb the counts.
 */
#include "doubles/terapad/editor_pane.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "doubles/terapad/double_protocol.h"
#include "doubles/terapad/editor_pane_state.h"
#include "doubles/terapad/replace_faults.h"

// Null until OnCreate has stored the state and again from WM_NCDESTROY on, so callers test the
// result.
PaneState* PaneStateOf(HWND pane) {
  if (!pane) return nullptr;
  return reinterpret_cast<PaneState*>(GetWindowLongPtrA(pane, GWLP_USERDATA));
}

// Lines end at CRLF, at a lone LF and at a lone CR, as in a text editor
// that opens files of any origin.
void IndexLines(PaneState& s) {
  s.lineStarts.assign(1, 0);
  const std::string& t = s.text;
  for (size_t i = 0; i < t.size(); ++i) {
    if (t[i] == '\r') {
      if (i + 1 < t.size() && t[i + 1] == '\n') ++i;
      s.lineStarts.push_back(i + 1);
    } else if (t[i] == '\n') {
      s.lineStarts.push_back(i + 1);
    }
  }
}

long LineOf(const PaneState& s, size_t position) {
  position = std::min(position, s.text.size());
  auto it = std::upper_bound(s.lineStarts.begin(), s.lineStarts.end(), position);
  return static_cast<long>(it - s.lineStarts.begin()) - 1;
}

size_t LineStart(const PaneState& s, long line) {
  line = std::clamp(line, 0L, s.LineCount() - 1);
  return s.lineStarts[static_cast<size_t>(line)];
}

size_t LineLength(const PaneState& s, long line) {
  // Unlike LineStart this does not clamp, so the line must exist.
  const size_t start = s.lineStarts[static_cast<size_t>(line)];
  // The range up to the next start includes the line break, which the loop below takes off again.
  size_t end = line + 1 < s.LineCount() ? s.lineStarts[static_cast<size_t>(line) + 1] : s.text.size();
  while (end > start && (s.text[end - 1] == '\n' || s.text[end - 1] == '\r')) --end;
  return end - start;
}

long PageLines(HWND pane, const PaneState& s) {
  RECT rc;
  GetClientRect(pane, &rc);
  // Counts whole rows only, but at least one, so that paging still moves in a pane lower than a
  // row.
  return std::max<long>(1, (rc.bottom - rc.top) / std::max(1, s.lineHeight));
}

void ScrollCaretIntoView(HWND pane, PaneState& s) {
  const long line = LineOf(s, s.caret);
  const long page = PageLines(pane, s);
  if (line < s.firstVisible) s.firstVisible = line;
  if (line >= s.firstVisible + page) s.firstVisible = line - page + 1;
  if (s.firstVisible < 0) s.firstVisible = 0;
  // Sideways only as far as the caret needs.
  RECT rc;
  GetClientRect(pane, &rc);
  // ColumnX measures from the unscrolled left edge; taking leftColumn off gives the place on
  // screen.
  const int x = ColumnX(pane, s, line, s.caret);
  const int width = std::max<int>(kTextLeft + 8, rc.right - rc.left);
  if (x - s.leftColumn < kTextLeft) s.leftColumn = std::max(0, x - kTextLeft);
  // Jumps further than needed, so that typing at the right edge does not scroll at each character:
  // in a width of 600 a caret past 592 comes to stand at 400.
  if (x - s.leftColumn > width - 8) s.leftColumn = x - width + width / 3;
}

void Select(HWND pane, PaneState& s, size_t anchor, size_t caret) {
  // The anchor may lie after the caret; SelStart and SelEnd serve where the order matters.
  // Clamping here lets callers pass offsets beyond the end.
  s.anchor = std::min(anchor, s.text.size());
  s.caret = std::min(caret, s.text.size());
  ScrollCaretIntoView(pane, s);
  ViewChanged(pane, s);
}

void ViewChanged(HWND pane, PaneState& s) {
  const long lines = s.LineCount();
  const long page = PageLines(pane, s);
  // The scroll bar is set only when one of its three values differs from what it last got; caret
  // moves within the page leave it alone.
  if (lines != s.scrollLines || s.firstVisible != s.scrollTop || page != s.scrollPage) {
    s.scrollLines = lines;
    s.scrollTop = s.firstVisible;
    s.scrollPage = page;
    SCROLLINFO si = {};
    si.cbSize = sizeof si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_DISABLENOSCROLL;
    si.nMin = 0;
    // Windows stops the thumb at nMax - nPage + 1. The extra page - 1 makes that the last line:
    // 100 lines and a page of 20 give 118, and 118 - 20 + 1 is 99.
    si.nMax = static_cast<int>(lines - 1 + page - 1);
    si.nPage = static_cast<UINT>(page);
    si.nPos = static_cast<int>(s.firstVisible);
    SetScrollInfo(pane, SB_VERT, &si, TRUE);
  }
  PlaceCaret(pane, s);
  InvalidateRect(pane, nullptr, TRUE);
}

namespace {

bool IsLead(unsigned char c) { return IsDBCSLeadByteEx(932, c) != FALSE; }

}  // namespace

size_t BoundaryAtOrBefore(const PaneState& s, size_t position) {
  position = std::min(position, s.text.size());
  // A trail byte can have the value of a lead byte, so characters can be told apart only by
  // walking from a known boundary, here the line start. With two double-byte characters at 0 and
  // 2, position 3 steps over 2 to 4 and gives 2.
  size_t i = s.lineStarts[static_cast<size_t>(LineOf(s, position))];
  size_t last = i;
  while (i < position) {
    last = i;
    i = NextBoundary(s, i);
  }
  return i == position ? position : last;
}

size_t PreviousBoundary(const PaneState& s, size_t position) {
  position = std::min(position, s.text.size());
  if (position == 0) return 0;
  const size_t lineStart = s.lineStarts[static_cast<size_t>(LineOf(s, position))];
  if (position == lineStart) {  // the line break before it
    return position >= 2 && s.text[position - 2] == '\r' && s.text[position - 1] == '\n' ? position - 2
                                                                                          : position - 1;
  }
  // One byte back may be inside a double-byte character; this goes on to its start.
  return BoundaryAtOrBefore(s, position - 1);
}

size_t NextBoundary(const PaneState& s, size_t position) {
  const std::string& t = s.text;
  if (position >= t.size()) return t.size();
  if (t[position] == '\r' && position + 1 < t.size() && t[position + 1] == '\n') return position + 2;
  // A lead byte right before a line break counts as one byte, so the break is not swallowed and
  // the steps agree with IndexLines.
  if (IsLead(static_cast<unsigned char>(t[position])) && position + 1 < t.size() && t[position + 1] != '\r' &&
      t[position + 1] != '\n') {
    return position + 2;
  }
  return position + 1;
}

namespace {

// Largest count of bytes, at most limit, that ends on a character boundary:
// a window answering an ANSI request never hands out half a character.
size_t WholeCharacters(const std::string& t, size_t limit) {
  if (limit >= t.size()) return t.size();
  size_t i = 0;
  while (i < limit) {
    const unsigned char c = static_cast<unsigned char>(t[i]);
    const size_t step = IsDBCSLeadByteEx(932, c) && i + 1 < t.size() ? 2 : 1;
    // A double-byte character that would cross the limit is left out whole: a limit of 3 over two
    // of them gives 2.
    if (i + step > limit) break;
    i += step;
  }
  return i;
}

LRESULT OnGetText(PaneState& s, WPARAM size, LPARAM buffer) {
  // probeSize is set only by a length query from another thread, and any message but WM_GETTEXT
  // clears it, so only a read that comes next with exactly that size counts as a probe.
  if (s.probeSize != 0 && size == s.probeSize) {
    ++s.counts[TPD_Q_LENGTH_PROBES];
  } else {
    ++s.counts[TPD_Q_GETTEXT];
  }
  // One length query excuses one read; the caller's own read of the same size after the probe is
  // counted as a read.
  s.probeSize = 0;
  char* out = reinterpret_cast<char*>(buffer);
  if (!out || size == 0) return 0;
  // The size includes the closing zero, hence one byte less for the text.
  const size_t n = WholeCharacters(s.text, static_cast<size_t>(size) - 1);
  memcpy(out, s.text.data(), n);
  out[n] = '\0';
  return static_cast<LRESULT>(n);
}

LRESULT OnGetSel(PaneState& s, WPARAM startOut, LPARAM endOut) {
  const size_t start = s.SelStart();
  const size_t end = s.SelEnd();
  if (startOut) *reinterpret_cast<DWORD*>(startOut) = static_cast<DWORD>(start);
  if (endOut) *reinterpret_cast<DWORD*>(endOut) = static_cast<DWORD>(end);
  // The return value has 16 bits for each end, so larger offsets are given only through the two
  // pointers.
  if (start > 0xFFFF || end > 0xFFFF) return -1;
  return static_cast<LRESULT>(MAKELONG(start, end));
}

LRESULT OnSetSel(HWND pane, PaneState& s, WPARAM wp, LPARAM lp) {
  ++s.counts[TPD_Q_SETSEL];
  // The cast to long brings back the sign of a -1 passed as WPARAM.
  const long start = static_cast<long>(wp);
  const long end = static_cast<long>(lp);
  if (start == -1) {  // drop the selection, keep the caret
    Select(pane, s, s.caret, s.caret);
    return 0;
  }
  const size_t size = s.text.size();
  const size_t a = start < 0 ? 0 : static_cast<size_t>(start);
  // A negative end means the end of the text, so 0 and -1 select everything, with the caret at the
  // end.
  const size_t c = end < 0 ? size : static_cast<size_t>(end);
  Select(pane, s, a, c);
  return 0;
}

LRESULT OnClear(HWND pane, PaneState& s) {
  ++s.counts[TPD_Q_CLEAR];
  const size_t start = s.SelStart();
  const size_t end = s.SelEnd();
  // Without a selection the message is counted but deletes nothing, unlike the Delete key, which
  // takes the next character.
  if (start == end) return 0;
  ReplaceRange(pane, s, start, end, std::string(), true);
  return 0;
}

// Typing, pasting, deleting as the user does it: the selection is replaced
// and the caret stands after the new text. With wParam TRUE (can undo) the
// replace is one step of the undo stack, which one EM_UNDO (or Ctrl+Z) takes
// back whole; otherwise it is not recorded, so the undo stack, whose
// positions it would spoil, is emptied.
LRESULT OnReplaceSel(HWND pane, PaneState& s, WPARAM wp, LPARAM lp) {
  ++s.counts[TPD_Q_REPLACESEL];
  std::string text;
  // On false the message has been counted, but text, selection and undo stack stay as they are.
  if (!ReplacementAsApplied(lp ? reinterpret_cast<const char*>(lp) : "", &text)) return 0;
  ReplaceRange(pane, s, s.SelStart(), s.SelEnd(), text, ReplacementRecorded(wp != FALSE));
  return 0;
}

LRESULT OnUndo(HWND pane, PaneState& s) {
  ++s.counts[TPD_Q_UNDO];
  return UndoLastEdit(pane, s) ? TRUE : FALSE;
}

LRESULT OnLineFromChar(PaneState& s, WPARAM wp) {
  const long position = static_cast<long>(wp);
  // -1: the line of the caret, or of the selection's start.
  if (position < 0) return LineOf(s, s.SelStart());
  return LineOf(s, static_cast<size_t>(position));
}

LRESULT OnLineIndex(PaneState& s, WPARAM wp) {
  ++s.counts[TPD_Q_LINEINDEX];
  long line = static_cast<long>(wp);
  // Here -1 means the caret's line, while OnLineFromChar takes the line of the selection's start;
  // they differ when a selection over several lines ends at the caret.
  if (line == -1) line = LineOf(s, s.caret);
  if (line < 0 || line >= s.LineCount()) return -1;
  return static_cast<LRESULT>(s.lineStarts[static_cast<size_t>(line)]);
}

LRESULT OnCreate(HWND pane, const CREATESTRUCTA* create) {
  PaneState* s = new PaneState;
  const std::string* text = static_cast<const std::string*>(create->lpCreateParams);
  // Copied, so the creator's string need only live until CreateWindowExA returns.
  if (text) s->text = *text;
  IndexLines(*s);
  s->font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  HDC dc = GetDC(pane);
  HGDIOBJ old = SelectObject(dc, s->font);
  TEXTMETRICA tm;
  if (GetTextMetricsA(dc, &tm)) s->lineHeight = std::max<int>(1, tm.tmHeight + tm.tmExternalLeading);
  SelectObject(dc, old);
  ReleaseDC(pane, dc);
  // From here on the window owns the state; WM_NCDESTROY deletes it.
  SetWindowLongPtrA(pane, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(s));
  return 0;
}

LRESULT CALLBACK EditorPaneProc(HWND pane, UINT msg, WPARAM wp, LPARAM lp) {
  // Comes before the lookup because it makes the state. Earlier messages such as WM_NCCREATE find
  // none and get the default handling.
  if (msg == WM_CREATE) return OnCreate(pane, reinterpret_cast<const CREATESTRUCTA*>(lp));
  PaneState* s = PaneStateOf(pane);
  if (!s) return DefWindowProcA(pane, msg, wp, lp);
  if (msg != WM_GETTEXT) s->probeSize = 0;
  switch (msg) {
    case WM_GETTEXTLENGTH:
      ++s->counts[TPD_Q_GETTEXTLENGTH];
      // InSendMessage is true only for a message sent by another thread; a query from the pane's
      // own thread expects no probe.
      if (InSendMessage()) s->probeSize = s->text.size() + 1;
      return static_cast<LRESULT>(s->text.size());
    case WM_GETTEXT:
      return OnGetText(*s, wp, lp);
    case WM_SETTEXT:
      s->text = lp ? reinterpret_cast<const char*>(lp) : "";
      // The recorded edits hold positions in the old text. The index must also be new before
      // Select, which looks up the caret's line in it.
      s->undo.clear();
      IndexLines(*s);
      s->firstVisible = 0;
      s->leftColumn = 0;
      Select(pane, *s, 0, 0);
      return TRUE;
    case EM_GETSEL:
      return OnGetSel(*s, wp, lp);
    case EM_SETSEL:
      return OnSetSel(pane, *s, wp, lp);
    case WM_CLEAR:
      return OnClear(pane, *s);
    case EM_UNDO:
      return OnUndo(pane, *s);
    case EM_REPLACESEL:
      return OnReplaceSel(pane, *s, wp, lp);
    case EM_CANUNDO:
      return s->undo.empty() ? FALSE : TRUE;
    case EM_EMPTYUNDOBUFFER:
      s->undo.clear();
      return 0;
    case EM_LINEFROMCHAR:
      return OnLineFromChar(*s, wp);
    case EM_LINEINDEX:
      return OnLineIndex(*s, wp);
    case EM_GETLINECOUNT:
      return s->LineCount();
    case EM_LINELENGTH: {
      const long position = static_cast<long>(wp);
      // The message names a character position, not a line; a negative one means the caret's line.
      return static_cast<LRESULT>(LineLength(*s, LineOf(*s, position < 0 ? s->caret : static_cast<size_t>(position))));
    }
    case EM_GETFIRSTVISIBLELINE:
      return s->firstVisible;
    case EM_LINESCROLL:
      // Only the vertical count in lParam is used, and the caret stays where it is.
      ScrollToLine(pane, *s, s->firstVisible + static_cast<long>(lp));
      return TRUE;
    case EM_SCROLLCARET:
      ScrollCaretIntoView(pane, *s);
      ViewChanged(pane, *s);
      return TRUE;
    case WM_KEYDOWN:
      return OnPaneKeyDown(pane, *s, wp);
    case WM_KEYUP:
      return 0;
    case WM_CHAR:
      return OnPaneChar(pane, *s, wp);
    case WM_IME_CHAR:
      return OnPaneImeChar(pane, *s, wp);
    case WM_GETDLGCODE:
      // Keeps Tab, Enter and the arrows for the pane where a dialog's message loop would take them
      // for navigation.
      return DLGC_WANTALLKEYS | DLGC_WANTCHARS | DLGC_WANTARROWS | DLGC_WANTTAB;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_MOUSEMOVE:
    case WM_LBUTTONUP:
    case WM_CAPTURECHANGED:
    case WM_MOUSEWHEEL:
      return OnPaneMouse(pane, *s, msg, wp, lp);
    case WM_VSCROLL:
      return OnPaneVScroll(pane, *s, wp);
    case WM_SIZE:
      // A smaller pane may have left the caret outside, and the scroll bar needs the new page
      // size.
      ScrollCaretIntoView(pane, *s);
      ViewChanged(pane, *s);
      return 0;
    case WM_SETFOCUS:
      // A thread's message queue has one system caret, so it is made on gaining the focus and
      // destroyed on losing it. It starts hidden, hence ShowCaret.
      CreateCaret(pane, nullptr, 2, s->lineHeight);
      PlaceCaret(pane, *s);
      ShowCaret(pane);
      return 0;
    case WM_KILLFOCUS:
      DestroyCaret();
      return 0;
    case WM_PAINT:
      PaintPane(pane, *s);
      return 0;
    case WM_NCDESTROY:
      // Cleared before the delete, so that later lookups for this window find null and not freed
      // memory.
      SetWindowLongPtrA(pane, GWLP_USERDATA, 0);
      delete s;
      return DefWindowProcA(pane, msg, wp, lp);
    default:
      return DefWindowProcA(pane, msg, wp, lp);
  }
}

uint32_t Fnv1a(const std::string& t) {
  uint32_t h = 2166136261u;
  // The bytes must be unsigned: a signed char above 0x7F would be extended and change the upper
  // bits of the hash. The multiplication wraps at 32 bits by design.
  for (unsigned char c : t) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

}  // namespace

// Must succeed once before CreateEditorPane; a second registration in the same module returns
// false.
bool RegisterEditorPaneClass(HINSTANCE instance) {
  WNDCLASSA wc = {};
  wc.style = CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS;
  wc.lpfnWndProc = EditorPaneProc;
  wc.hInstance = instance;
  wc.hCursor = LoadCursor(nullptr, IDC_IBEAM);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  wc.lpszClassName = EDITOR_PANE_CLASS;
  return RegisterClassA(&wc) != 0;
}

HWND CreateEditorPane(HWND parent, HINSTANCE instance, const std::string& text, const RECT& place) {
  return CreateWindowExA(WS_EX_CLIENTEDGE, EDITOR_PANE_CLASS, nullptr,
                         WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_VSCROLL,
                         place.left, place.top, place.right - place.left, place.bottom - place.top, parent,
                         nullptr, instance, const_cast<std::string*>(&text));
}

// Points at the live text, not a copy: edits show through it, and it must not be used after the
// pane is destroyed.
const std::string* EditorPaneText(HWND pane) {
  PaneState* s = PaneStateOf(pane);
  return s ? &s->text : nullptr;
}

void EditorPaneCaretToEnd(HWND pane) {
  PaneState* s = PaneStateOf(pane);
  if (s) Select(pane, *s, s->text.size(), s->text.size());
}

void EditorPaneGoToLine(HWND pane, long line) {
  PaneState* s = PaneStateOf(pane);
  if (!s) return;
  // Lines count from 0 here, and numbers out of range go to the first or last line.
  line = std::clamp(line, 0L, s->LineCount() - 1);
  const size_t position = s->lineStarts[static_cast<size_t>(line)];
  Select(pane, *s, position, position);
}

LRESULT EditorPaneQuery(HWND pane, int query) {
  PaneState* s = PaneStateOf(pane);
  // Without a pane the handle query gives 0 and the others -1, so a count of 0 is not mistaken for
  // a missing pane.
  if (!s) return query == TPD_Q_EDITOR ? 0 : -1;
  switch (query) {
    case TPD_Q_RESET:
      // Only the counts go back to zero; text, selection and undo stack stay.
      for (long& c : s->counts) c = 0;
      return 1;
    case TPD_Q_GETTEXT:
    case TPD_Q_CLEAR:
    case TPD_Q_UNDO:
    case TPD_Q_PAGE_DOWN:
    case TPD_Q_GETTEXTLENGTH:
    case TPD_Q_LINEINDEX:
    case TPD_Q_SETSEL:
    case TPD_Q_LENGTH_PROBES:
    case TPD_Q_REPLACESEL:
      return s->counts[query];
    case TPD_Q_UNDO_DEPTH:
      return static_cast<LRESULT>(s->undo.size());
    case TPD_Q_SEL_START:
      return static_cast<LRESULT>(s->SelStart());
    case TPD_Q_SEL_END:
      return static_cast<LRESULT>(s->SelEnd());
    case TPD_Q_FIRST_VISIBLE:
      return s->firstVisible;
    case TPD_Q_CARET_LINE:
      return LineOf(*s, s->caret);
    case TPD_Q_TEXT_LENGTH:
      return static_cast<LRESULT>(s->text.size());
    case TPD_Q_TEXT_HASH:
      return static_cast<LRESULT>(Fnv1a(s->text));
    case TPD_Q_PAGE_LINES:
      return PageLines(pane, *s);
    case TPD_Q_LINE_COUNT:
      return s->LineCount();
    case TPD_Q_EDITOR:
      return reinterpret_cast<LRESULT>(pane);
    // Queries that the pane has no value for, such as TPD_Q_TRANSFER, end here.
    default:
      return -1;
  }
}
