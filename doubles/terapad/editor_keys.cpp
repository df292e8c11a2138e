// Typing and the keys of the pane, as a writer uses them: characters (one
// byte, or the two bytes of a Shift_JIS character in two WM_CHARs or one
// WM_IME_CHAR), Enter, Tab, Backspace and Delete by whole characters, the
// caret keys with Shift extending the selection, Ctrl+Z (the undo EM_UNDO
// uses), Ctrl+A, and Ctrl+C, Ctrl+X, Ctrl+V with the clipboard's CF_TEXT.
#include <cstring>

#include "doubles/terapad/editor_pane_state.h"

namespace {

constexpr WPARAM kCtrlA = 0x01;
constexpr WPARAM kCtrlC = 0x03;
constexpr WPARAM kBackspace = 0x08;
constexpr WPARAM kCtrlV = 0x16;
constexpr WPARAM kCtrlX = 0x18;
constexpr WPARAM kCtrlZ = 0x1A;

bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }
bool ControlDown() { return GetKeyState(VK_CONTROL) < 0; }

// The caret to position; with Shift the selection's other end stays.
void MoveCaret(HWND pane, PaneState& s, size_t position, bool extend) {
  Select(pane, s, extend ? s.anchor : position, position);
}

void Type(HWND pane, PaneState& s, const std::string& bytes) {
  ReplaceRange(pane, s, s.SelStart(), s.SelEnd(), bytes, true, true);
}

// Backspace and Delete take the selection, else one whole character.
void Erase(HWND pane, PaneState& s, bool before) {
  size_t start = s.SelStart();
  size_t end = s.SelEnd();
  if (start == end) {
    if (before) {
      start = PreviousBoundary(s, start);
    } else {
      end = NextBoundary(s, end);
    }
  }
  if (start != end) ReplaceRange(pane, s, start, end, std::string(), true);
}

bool CopySelection(HWND pane, const PaneState& s) {
  const size_t start = s.SelStart();
  const size_t n = s.SelEnd() - start;
  if (n == 0 || !OpenClipboard(pane)) return false;
  bool done = false;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, n + 1);
  char* p = block ? static_cast<char*>(GlobalLock(block)) : nullptr;
  if (p) {
    memcpy(p, s.text.data() + start, n);
    p[n] = '\0';
    GlobalUnlock(block);
    EmptyClipboard();
    done = SetClipboardData(CF_TEXT, block) != nullptr;
  }
  if (!done && block) GlobalFree(block);  // the clipboard did not take it
  CloseClipboard();
  return done;
}

void Paste(HWND pane, PaneState& s) {
  if (!OpenClipboard(pane)) return;
  std::string text;
  HANDLE h = GetClipboardData(CF_TEXT);
  const char* p = h ? static_cast<const char*>(GlobalLock(h)) : nullptr;
  if (p) {
    text.assign(p, strnlen(p, GlobalSize(h)));
    GlobalUnlock(h);
  }
  CloseClipboard();
  if (!text.empty()) ReplaceRange(pane, s, s.SelStart(), s.SelEnd(), text, true);
}

// The same byte column in another line, on a character boundary.
size_t SameColumn(const PaneState& s, long fromLine, long toLine) {
  const size_t column = s.caret - LineStart(s, fromLine);
  return BoundaryAtOrBefore(s, LineStart(s, toLine) + std::min(column, LineLength(s, toLine)));
}

void MoveByPage(HWND pane, PaneState& s, long direction, bool extend) {
  const long page = PageLines(pane, s);
  const long line = LineOf(s, s.caret);
  const long last = s.LineCount() - 1;
  const long target = std::clamp(line + direction * page, 0L, last);
  s.firstVisible = std::clamp(s.firstVisible + direction * page, 0L, last);
  MoveCaret(pane, s, SameColumn(s, line, target), extend);
}

void MoveByLine(HWND pane, PaneState& s, long direction, bool extend) {
  const long line = LineOf(s, s.caret);
  const long target = std::clamp(line + direction, 0L, s.LineCount() - 1);
  MoveCaret(pane, s, SameColumn(s, line, target), extend);
}

void MoveSideways(HWND pane, PaneState& s, bool left, bool extend) {
  if (!extend && s.anchor != s.caret) {  // a selection collapses to its end
    const size_t to = left ? s.SelStart() : s.SelEnd();
    MoveCaret(pane, s, to, false);
    return;
  }
  MoveCaret(pane, s, left ? PreviousBoundary(s, s.caret) : NextBoundary(s, s.caret), extend);
}

void MoveToLineEdge(HWND pane, PaneState& s, bool end, bool wholeText, bool extend) {
  size_t to;
  if (wholeText) {
    to = end ? s.text.size() : 0;
  } else {
    const long line = LineOf(s, s.caret);
    to = LineStart(s, line) + (end ? LineLength(s, line) : 0);
  }
  MoveCaret(pane, s, to, extend);
}

}  // namespace

LRESULT OnPaneChar(HWND pane, PaneState& s, WPARAM ch) {
  const unsigned char c = static_cast<unsigned char>(ch & 0xFF);
  if (s.leadByte) {
    const char pair[2] = {static_cast<char>(s.leadByte), static_cast<char>(c)};
    s.leadByte = 0;
    if (c >= 0x40) {
      Type(pane, s, std::string(pair, 2));
      return 0;
    }
    // Not a trail byte: the lone lead byte is dropped, the character stands.
  }
  if (c >= 0x80 && IsDBCSLeadByteEx(932, c)) {
    s.leadByte = c;
    return 0;
  }
  switch (c) {
    case '\r':
      Type(pane, s, "\r\n");
      return 0;
    case '\t':
      Type(pane, s, "\t");
      return 0;
    case kBackspace:
      Erase(pane, s, true);
      return 0;
    case kCtrlZ:
      UndoLastEdit(pane, s);
      return 0;
    case kCtrlA:
      Select(pane, s, 0, s.text.size());
      return 0;
    case kCtrlC:
      CopySelection(pane, s);
      return 0;
    case kCtrlX:
      if (CopySelection(pane, s)) Erase(pane, s, true);
      return 0;
    case kCtrlV:
      Paste(pane, s);
      return 0;
    default:
      if (c < 0x20 || c == 0x7F) return 0;  // other control characters type nothing
      Type(pane, s, std::string(1, static_cast<char>(c)));
      return 0;
  }
}

// An ANSI window gets a double-byte character from the input method as one
// message, lead byte in the high half.
LRESULT OnPaneImeChar(HWND pane, PaneState& s, WPARAM ch) {
  s.leadByte = 0;
  const unsigned char high = static_cast<unsigned char>((ch >> 8) & 0xFF);
  const unsigned char low = static_cast<unsigned char>(ch & 0xFF);
  if (high != 0) {
    if (IsDBCSLeadByteEx(932, high) && low >= 0x40) {
      const char pair[2] = {static_cast<char>(high), static_cast<char>(low)};
      Type(pane, s, std::string(pair, 2));
    }
    return 0;
  }
  return OnPaneChar(pane, s, low);
}

LRESULT OnPaneKeyDown(HWND pane, PaneState& s, WPARAM vk) {
  const bool shift = ShiftDown();
  const bool control = ControlDown();
  switch (vk) {
    case VK_NEXT:
      ++s.counts[TPD_Q_PAGE_DOWN];
      MoveByPage(pane, s, 1, shift);
      return 0;
    case VK_PRIOR:
      MoveByPage(pane, s, -1, shift);
      return 0;
    case VK_DOWN:
      MoveByLine(pane, s, 1, shift);
      return 0;
    case VK_UP:
      MoveByLine(pane, s, -1, shift);
      return 0;
    case VK_LEFT:
    case VK_RIGHT:
      MoveSideways(pane, s, vk == VK_LEFT, shift);
      return 0;
    case VK_HOME:
    case VK_END:
      MoveToLineEdge(pane, s, vk == VK_END, control, shift);
      return 0;
    case VK_DELETE:
      Erase(pane, s, false);
      return 0;
    default:
      // The main window's tool keys (F1 to F12) reach it from the pane.
      if (vk >= VK_F1 && vk <= VK_F12) {
        HWND parent = GetParent(pane);
        if (parent) PostMessageA(parent, WM_KEYDOWN, vk, 0);
      }
      return 0;
  }
}
