// The TeraPad stand-in as a writer uses it: typing (one byte, Shift_JIS
// pairs, input-method characters), the editing and caret keys, clicks,
// Shift-selection, the undo it shares with EM_UNDO, the wheel and the
// scroll bar. Everything is sent to the double's own process.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "doubles/terapad/double_control.h"
#include "tests/wine/support/test_support.h"

namespace {

std::string PaneText(HWND pane) {
  const LRESULT n = SendMessageA(pane, WM_GETTEXTLENGTH, 0, 0);
  std::string text(static_cast<size_t>(n) + 1, '\0');
  const LRESULT got = SendMessageA(pane, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(&text[0]));
  text.resize(static_cast<size_t>(got));
  return text;
}

// Printable form of a text for failure messages (line breaks visible).
std::string Show(const std::string& t) {
  std::string out;
  for (char c : t) {
    if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else if (c == '\t') out += "\\t";
    else out += c;
  }
  return out;
}

struct Step {
  UINT msg;
  WPARAM wp;
  bool unicode = false;  // sent as a Unicode message
};

Step Char(unsigned char c) { return {WM_CHAR, c}; }
Step Key(WPARAM vk) { return {WM_KEYDOWN, vk}; }
// A Shift_JIS character as an ANSI window receives it: two WM_CHARs.
std::vector<Step> Pair(const char* sjis) {
  return {Char(static_cast<unsigned char>(sjis[0])), Char(static_cast<unsigned char>(sjis[1]))};
}
// An input-method character. Sent from another process it has to be the
// Unicode form: Wine turns an ANSI WM_IME_CHAR with a double-byte character
// into "?" on its way between processes. The pane, an ANSI window, receives
// it as one message with the lead byte in the high half.
Step Ime(wchar_t c) { return {WM_IME_CHAR, static_cast<WPARAM>(c), true}; }

struct EditCase {
  const char* name;
  const char* text;  // before
  DWORD selStart, selEnd;
  std::vector<Step> steps;
  const char* expected;
  DWORD caret;  // selection start and end afterwards, unless selEndAfter is given
  long selEndAfter = -1;
};

std::vector<Step> Join(std::initializer_list<std::vector<Step>> parts) {
  std::vector<Step> all;
  for (const auto& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

class EditorDouble : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tp_ = new tpdouble::DoubleProcess;
    if (!tp_->Start(tpdouble::kDouble073, "")) {
      error_ = tp_->error();
      delete tp_;
      tp_ = nullptr;
    }
  }
  static void TearDownTestSuite() {
    delete tp_;
    tp_ = nullptr;
  }
  void SetUp() override {
    ASSERT_NE(tp_, nullptr) << error_;
    pane_ = tp_->editor();
    ASSERT_NE(pane_, nullptr);
  }
  void Load(const std::string& text, DWORD selStart, DWORD selEnd) {
    SendMessageA(pane_, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    SendMessageA(pane_, EM_SETSEL, selStart, selEnd);
  }
  long Sel(bool end) const { return tp_->Query(end ? TPD_Q_SEL_END : TPD_Q_SEL_START); }

  static tpdouble::DoubleProcess* tp_;
  static std::string error_;
  HWND pane_ = nullptr;
};

tpdouble::DoubleProcess* EditorDouble::tp_ = nullptr;
std::string EditorDouble::error_;

TEST_F(EditorDouble, TypingAndEditingKeysChangeTextAndCaretByWholeCharacters) {
  const std::vector<EditCase> cases = {
      {"ascii typed", "", 0, 0, {Char('a'), Char('b'), Char('c')}, "abc", 3},
      {"pair then ascii", "", 0, 0, Join({Pair("あ"), {Char('x')}}), "あx", 3},
      {"input method char", "ab", 1, 1, {Ime(L'\x3044')}, "aいb", 3},
      {"half-width kana is one byte", "", 0, 0, {Char(0xB1)}, "\xB1", 1},
      {"enter splits a line", "ab", 1, 1, {Char('\r')}, "a\r\nb", 3},
      {"tab", "ab", 1, 1, {Char('\t')}, "a\tb", 2},
      {"other control characters type nothing", "ab", 1, 1, {Char(0x02), Char(0x1B)}, "ab", 1},
      {"typing replaces the selection", "hello", 1, 4, {Char('X')}, "hXo", 2},
      {"backspace takes a double-byte character", "xあ", 3, 3, {Char(0x08)}, "x", 1},
      {"backspace takes CR LF at once", "a\r\nb", 3, 3, {Char(0x08)}, "ab", 1},
      {"backspace takes a lone LF", "a\nb", 2, 2, {Char(0x08)}, "ab", 1},
      {"backspace at the start does nothing", "ab", 0, 0, {Char(0x08)}, "ab", 0},
      {"backspace takes the selection", "abcd", 1, 3, {Char(0x08)}, "ad", 1},
      {"delete takes a double-byte character", "あx", 0, 0, {Key(VK_DELETE)}, "x", 0},
      {"delete takes CR LF at once", "a\r\nb", 1, 1, {Key(VK_DELETE)}, "ab", 1},
      {"delete at the end does nothing", "ab", 2, 2, {Key(VK_DELETE)}, "ab", 2},
      {"right and left over double-byte characters", "あいう", 0, 0,
       {Key(VK_RIGHT), Key(VK_RIGHT), Key(VK_LEFT)}, "あいう", 2},
      {"right steps over CR LF", "a\r\nb", 1, 1, {Key(VK_RIGHT)}, "a\r\nb", 3},
      {"left collapses a selection to its start", "abcd", 1, 3, {Key(VK_LEFT)}, "abcd", 1},
      {"home and end of the caret line", "ab\r\ncde\r\nf", 5, 5, {Key(VK_HOME)}, "ab\r\ncde\r\nf", 4},
      {"end stops before the line break", "ab\r\ncde\r\nf", 4, 4, {Key(VK_END)}, "ab\r\ncde\r\nf", 7},
      {"up keeps the column on a character boundary", "あいう\r\nabcdefg", 13, 13, {Key(VK_UP)},
       "あいう\r\nabcdefg", 4},
      {"down to a shorter line stops at its end", "abcdef\r\nab", 5, 5, {Key(VK_DOWN)}, "abcdef\r\nab", 10},
      {"ctrl+a selects everything", "abc", 1, 1, {Char(0x01)}, "abc", 0, 3},
      {"ctrl+z takes back one typed run", "ab", 2, 2,
       Join({{Char('c')}, Pair("あ"), {Char('\r'), Char('d'), Char(0x1A)}}), "ab", 2},
      {"ctrl+z after a delete brings the character back selected", "aあb", 1, 1,
       {Key(VK_DELETE), Char(0x1A)}, "aあb", 1, 3},
      {"ctrl+z takes back typing over a selection whole", "hello", 1, 4, {Char('X'), Char('Y'), Char(0x1A)},
       "hello", 1, 4},
  };
  for (const EditCase& c : cases) {
    SCOPED_TRACE(c.name);
    Load(c.text, c.selStart, c.selEnd);
    for (const Step& s : c.steps) {
      if (s.unicode) {
        SendMessageW(pane_, s.msg, s.wp, 0);
      } else {
        SendMessageA(pane_, s.msg, s.wp, 0);
      }
    }
    EXPECT_EQ(Show(PaneText(pane_)), Show(c.expected));
    EXPECT_EQ(Sel(false), static_cast<long>(c.caret));
    EXPECT_EQ(Sel(true), c.selEndAfter >= 0 ? c.selEndAfter : static_cast<long>(c.caret));
  }
}

TEST_F(EditorDouble, UnicodeCharactersPostedToThePaneArriveAsShiftJis) {
  // What a Unicode sender (an input method, a test tool) posts reaches the
  // ANSI pane converted to the code page, as pairs or as one WM_IME_CHAR.
  Load("", 0, 0);
  PostMessageW(pane_, WM_CHAR, 0x3042, 0);      // あ
  PostMessageW(pane_, WM_IME_CHAR, 0x898B, 0);  // 見
  PostMessageW(pane_, WM_CHAR, L'x', 0);
  ASSERT_TRUE(sktest::WaitUntil([&] { return PaneText(pane_).size() >= 5; }, 5000)) << Show(PaneText(pane_));
  EXPECT_EQ(PaneText(pane_), "あ見x");
}

TEST_F(EditorDouble, UndoIsOneStackForEmUndoAndCtrlZ) {
  ASSERT_EQ(tp_->Query(TPD_Q_RESET), 1);
  Load("one two three", 4, 8);
  SendMessageA(pane_, WM_CLEAR, 0, 0);  // "one three"
  SendMessageA(pane_, EM_SETSEL, 0, 0);
  for (char c : std::string("X ")) SendMessageA(pane_, WM_CHAR, static_cast<unsigned char>(c), 0);
  EXPECT_EQ(PaneText(pane_), "X one three");
  EXPECT_EQ(tp_->Query(TPD_Q_UNDO_DEPTH), 2);
  EXPECT_EQ(SendMessageA(pane_, EM_CANUNDO, 0, 0), TRUE);
  // EM_UNDO takes back the typing first, then Ctrl+Z the WM_CLEAR.
  EXPECT_EQ(SendMessageA(pane_, EM_UNDO, 0, 0), TRUE);
  EXPECT_EQ(PaneText(pane_), "one three");
  SendMessageA(pane_, WM_CHAR, 0x1A, 0);
  EXPECT_EQ(PaneText(pane_), "one two three");
  EXPECT_EQ(Sel(false), 4);
  EXPECT_EQ(Sel(true), 8);
  EXPECT_EQ(SendMessageA(pane_, EM_UNDO, 0, 0), FALSE);
  // Only the messages are counted; the user's keys are no bridge traffic.
  EXPECT_EQ(tp_->Query(TPD_Q_UNDO), 2);
  EXPECT_EQ(tp_->Query(TPD_Q_CLEAR), 1);
  EXPECT_EQ(tp_->Query(TPD_Q_REPLACESEL), 0);
  EXPECT_EQ(tp_->Query(TPD_Q_UNDO_DEPTH), 0);
  // An edit that is not recorded (EM_REPLACESEL without undo) leaves nothing
  // to take back.
  SendMessageA(pane_, WM_CHAR, 'q', 0);  // over the selected "two "
  EXPECT_EQ(tp_->Query(TPD_Q_UNDO_DEPTH), 1);
  SendMessageA(pane_, EM_REPLACESEL, FALSE, reinterpret_cast<LPARAM>("!"));
  EXPECT_EQ(tp_->Query(TPD_Q_UNDO_DEPTH), 0);
  SendMessageA(pane_, WM_CHAR, 0x1A, 0);
  EXPECT_EQ(PaneText(pane_), "one q!three");
  // With undo allowed it is one step, which one undo takes back whole.
  SendMessageA(pane_, EM_SETSEL, 4, 6);
  SendMessageA(pane_, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("TWO"));
  EXPECT_EQ(PaneText(pane_), "one TWOthree");
  EXPECT_EQ(tp_->Query(TPD_Q_UNDO_DEPTH), 1);
  EXPECT_EQ(SendMessageA(pane_, EM_UNDO, 0, 0), TRUE);
  EXPECT_EQ(PaneText(pane_), "one q!three");
}

TEST_F(EditorDouble, CtrlCXVGoThroughTheClipboard) {
  Load("//.見出し\r\n本文", 3, 11);  // 見出し and the line break
  SendMessageA(pane_, WM_CHAR, 0x03, 0);  // Ctrl+C
  std::string copied;
  ASSERT_TRUE(OpenClipboard(nullptr));
  HANDLE h = GetClipboardData(CF_TEXT);
  const char* p = h ? static_cast<const char*>(GlobalLock(h)) : nullptr;
  if (p) copied = p;
  if (p) GlobalUnlock(h);
  CloseClipboard();
  EXPECT_EQ(Show(copied), Show("見出し\r\n"));
  SendMessageA(pane_, WM_CHAR, 0x18, 0);  // Ctrl+X
  EXPECT_EQ(PaneText(pane_), "//.本文");
  SendMessageA(pane_, EM_SETSEL, 7, 7);
  SendMessageA(pane_, WM_CHAR, 0x16, 0);  // Ctrl+V at the end
  EXPECT_EQ(Show(PaneText(pane_)), Show("//.本文見出し\r\n"));
  EXPECT_EQ(Sel(false), 15);
  SendMessageA(pane_, WM_CHAR, 0x1A, 0);  // the paste is one step
  EXPECT_EQ(PaneText(pane_), "//.本文");
}

// Height of a pane line: the double draws in the default GUI font.
int LineHeight() {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
  TEXTMETRICA tm = {};
  GetTextMetricsA(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return tm.tmHeight + tm.tmExternalLeading;
}

TEST_F(EditorDouble, ClickPlacesTheCaretAndShiftClickSelects) {
  Load("first line\r\n//.あいうえお\r\nthird", 0, 0);
  const int h = LineHeight();
  auto click = [&](int x, int line, bool shift) {
    const LPARAM at = MAKELPARAM(x, line * h + h / 2);
    SendMessageA(pane_, WM_LBUTTONDOWN, MK_LBUTTON | (shift ? MK_SHIFT : 0), at);
    SendMessageA(pane_, WM_LBUTTONUP, shift ? MK_SHIFT : 0, at);
  };
  click(2000, 1, false);  // right of the line's end
  EXPECT_EQ(Sel(false), 25);
  EXPECT_EQ(Sel(true), 25);
  EXPECT_EQ(tp_->Query(TPD_Q_CARET_LINE), 1);
  click(0, 2, false);  // left of the text
  EXPECT_EQ(Sel(false), 27);
  click(2000, 0, true);  // Shift: from the caret to the end of line 0
  EXPECT_EQ(Sel(false), 10);
  EXPECT_EQ(Sel(true), 27);
  // Inside the Japanese heading the caret lands between two characters.
  for (int x = 14; x < 120; x += 7) {
    click(x, 1, false);
    const long at = Sel(false);
    // "//." one byte each from 12, then the characters two bytes each from 15.
    EXPECT_TRUE((at >= 12 && at < 15) || (at >= 15 && at <= 25 && (at - 15) % 2 == 0)) << "x " << x << ": " << at;
  }
  // A drag selects from the press to the release.
  SendMessageA(pane_, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, h / 2));
  SendMessageA(pane_, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(2000, h + h / 2));
  SendMessageA(pane_, WM_LBUTTONUP, 0, MAKELPARAM(2000, h + h / 2));
  EXPECT_EQ(Sel(false), 0);
  EXPECT_EQ(Sel(true), 25);
}

TEST_F(EditorDouble, WheelAndScrollBarScrollTheView) {
  std::string text;
  for (int i = 0; i < 300; ++i) text += "line " + std::to_string(i) + "\r\n";
  Load(text, 0, 0);
  const long page = tp_->Query(TPD_Q_PAGE_LINES);
  ASSERT_GT(page, 1);
  const long last = tp_->Query(TPD_Q_LINE_COUNT) - 1;
  struct Scroll {
    UINT msg;
    WPARAM wp;
    long expectedFirst;
  };
  const std::vector<Scroll> steps = {
      {WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), 3},
      {WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-2 * WHEEL_DELTA)), 9},
      {WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(WHEEL_DELTA)), 6},
      {WM_VSCROLL, SB_LINEDOWN, 7},
      {WM_VSCROLL, SB_PAGEDOWN, 7 + page},
      {WM_VSCROLL, SB_PAGEUP, 7},
      {WM_VSCROLL, SB_BOTTOM, last},
      {WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(-WHEEL_DELTA)), last},
      {WM_VSCROLL, SB_TOP, 0},
      {WM_MOUSEWHEEL, MAKEWPARAM(0, static_cast<WORD>(WHEEL_DELTA)), 0},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    SendMessageA(pane_, steps[i].msg, steps[i].wp, 0);
    EXPECT_EQ(tp_->Query(TPD_Q_FIRST_VISIBLE), steps[i].expectedFirst) << "step " << i;
  }
  // Scrolling leaves the caret where it was.
  EXPECT_EQ(Sel(false), 0);
}

// Real key presses, with Shift and Ctrl held, into the double in front.
void Press(const std::vector<WORD>& held, WORD key, int times = 1) {
  std::vector<INPUT> in;
  auto add = [&](WORD vk, bool up) {
    INPUT i = {};
    i.type = INPUT_KEYBOARD;
    i.ki.wVk = vk;
    i.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
    if (vk == VK_LEFT || vk == VK_RIGHT || vk == VK_HOME || vk == VK_END || vk == VK_UP || vk == VK_DOWN) {
      i.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    }
    in.push_back(i);
  };
  // The modifiers go first, and the keys only once the system holds them
  // down: on a loaded machine a modifier sent in the same batch was now and
  // then not yet in force when the key that follows it was read.
  auto send = [&] {
    if (!in.empty()) SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
    in.clear();
  };
  auto allHeld = [&](bool down) {
    for (WORD h : held) {
      if (((GetAsyncKeyState(h) & 0x8000) != 0) != down) return false;
    }
    return true;
  };
  for (WORD h : held) add(h, false);
  send();
  sktest::WaitUntil([&] { return allHeld(true); }, 5000);
  for (int t = 0; t < times; ++t) {
    add(key, false);
    add(key, true);
  }
  for (auto it = held.rbegin(); it != held.rend(); ++it) add(*it, true);
  send();
  sktest::WaitUntil([&] { return allHeld(false); }, 5000);
}

TEST_F(EditorDouble, ShiftWithCaretKeysSelectsAndCtrlKeysReachTheEnds) {
  Load("abc\r\nあいう\r\nxyz", 0, 0);
  HWND main = tp_->mainWindow();
  SetForegroundWindow(main);
  ASSERT_TRUE(sktest::WaitUntil([&] { return GetForegroundWindow() == main; }, 5000));
  SetFocus(nullptr);
  SendMessageA(main, WM_ACTIVATE, WA_ACTIVE, 0);
  // Keys go to the thread that has the focus: the first modifier pressed
  // before the double's pane has it would reach another window.
  const DWORD doubleThread = GetWindowThreadProcessId(main, nullptr);
  ASSERT_TRUE(sktest::WaitUntil(
      [&] {
        GUITHREADINFO info = {};
        info.cbSize = sizeof info;
        return GetGUIThreadInfo(doubleThread, &info) && info.hwndFocus == pane_ &&
               GetWindowThreadProcessId(GetForegroundWindow(), nullptr) == doubleThread;
      },
      5000));
  auto selIs = [&](long a, long b) {
    return sktest::WaitUntil([&] { return Sel(false) == a && Sel(true) == b; }, 5000);
  };
  Press({VK_SHIFT}, VK_RIGHT, 2);
  EXPECT_TRUE(selIs(0, 2)) << Sel(false) << ".." << Sel(true);
  Press({VK_SHIFT}, VK_DOWN);
  EXPECT_TRUE(selIs(0, 7)) << Sel(false) << ".." << Sel(true);
  Press({}, VK_RIGHT);  // collapses to the end
  EXPECT_TRUE(selIs(7, 7)) << Sel(false) << ".." << Sel(true);
  Press({VK_CONTROL}, VK_END);
  EXPECT_TRUE(selIs(16, 16)) << Sel(false) << ".." << Sel(true);
  Press({VK_CONTROL, VK_SHIFT}, VK_HOME);
  EXPECT_TRUE(selIs(0, 16)) << Sel(false) << ".." << Sel(true);
  Press({}, 'Q');  // typed over the selection
  EXPECT_TRUE(sktest::WaitUntil([&] { return PaneText(pane_) == "q"; }, 5000)) << PaneText(pane_);
  Press({VK_CONTROL}, 'Z');
  EXPECT_TRUE(sktest::WaitUntil([&] { return PaneText(pane_) == "abc\r\nあいう\r\nxyz"; }, 5000))
      << Show(PaneText(pane_));
}

}  // namespace
