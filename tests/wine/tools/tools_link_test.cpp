// The writer's tools in a viewer process of the test's own: section lengths
// poked over real DDE as a sender that knows the extension sends them, read
// back from the outline the viewer copies to the clipboard; the search box
// driven through the viewer's own message loop.
#include <cstring>
#include <string>

#include "tests/wine/link/link_test_util.h"
#include "viewer/res/resource.h"

namespace {

using linktest::ViewerTest;

const char kLengthsItem[] = "__SectionLengths__";

class ToolsLinkTest : public ViewerTest {
 protected:
  bool Begin(const std::string& name, const std::string& id, const std::vector<std::string>& lines) {
    bool ok = dde_.PokeText("__FileName__", name);
    ok = dde_.PokeText("__HideHandle__", id) && ok;
    ok = dde_.PokeText("__ReSetSTART__", "") && ok;
    for (const std::string& line : lines) ok = dde_.PokeText("__Headline__", line) && ok;
    return ok;
  }
  // The viewer's outline copy of the selected file, as the clipboard holds it.
  std::string CopiedOutline() {
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
    PostCommand(IDM_COPYOUTLINE);
    std::string text;
    sktest::WaitUntil(
        [&] {
          if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(nullptr)) return false;
          HANDLE h = GetClipboardData(CF_TEXT);
          const char* p = h ? static_cast<const char*>(GlobalLock(h)) : nullptr;
          if (p) text.assign(p, strnlen(p, GlobalSize(h)));
          if (p) GlobalUnlock(h);
          CloseClipboard();
          return p != nullptr;
        },
        5000);
    return text;
  }
};

TEST_F(ToolsLinkTest, LengthsPokedWithTheOutlineComeBackInTheCopy) {
  ASSERT_TRUE(Begin("本.txt", "4321", {"//.第一章", "//..港にて", "//.第二章"}));
  EXPECT_TRUE(dde_.PokeText(kLengthsItem, "H 0 12345,700 52,5"));
  EXPECT_TRUE(dde_.PokeText(kLengthsItem, "H 2 4,1"));
  EXPECT_TRUE(dde_.PokeText(kLengthsItem, "T 3 12349,701"));
  ASSERT_TRUE(dde_.PokeText("__ReSetEND__", ""));
  EXPECT_EQ(CopiedOutline(), "本.txt\t12,349字\t36枚\r\n第一章\t12,345字\t35枚\r\n　港にて\t52字\t1枚\r\n第二章\t4字\t1枚");
  EXPECT_EQ(TreeText(), "本.txt(ID_4321)\n  第一章\n    港にて\n  第二章\n") << "the tree as without lengths";

  // After the transfer the item is not taken any more; a sender that sends
  // no lengths leaves its file without any.
  EXPECT_FALSE(dde_.PokeText(kLengthsItem, "H 0 1,1"));
  ASSERT_TRUE(Rebuild("本.txt", "4321", {"//.第一章", "//..港にて"}));
  EXPECT_EQ(CopiedOutline(), "本.txt\r\n第一章\r\n　港にて");
}

TEST_F(ToolsLinkTest, LengthsPokesAreBoundedAndChecked) {
  ASSERT_TRUE(Begin("a.txt", "77", {"//.A"}));
  std::string full = "H 0";
  while (full.size() + 4 <= 16000) full += " 1,1";
  ASSERT_EQ(full.size(), 15999u);
  EXPECT_TRUE(dde_.PokeText(kLengthsItem, full)) << "up to the bound";
  EXPECT_FALSE(dde_.PokeText(kLengthsItem, full + " 1,1")) << "beyond the bound";
  EXPECT_FALSE(dde_.PokeText(kLengthsItem, "H 0 5")) << "malformed";
  EXPECT_FALSE(dde_.PokeText(kLengthsItem, "T 2 5,1")) << "totals of other headlines";
  ASSERT_TRUE(dde_.PokeText("__ReSetEND__", ""));
  EXPECT_EQ(CopiedOutline(), "a.txt\r\nA") << "the mismatching totals dropped the lengths";
  EXPECT_TRUE(ViewerAnswers());
}

// Per-heading lengths count only with totals that match them: a sender that
// stops before its totals leaves the file without lengths, also where the
// file had lengths from an earlier transfer.
TEST_F(ToolsLinkTest, LengthsWithoutTheirTotalsAreNotKept) {
  const std::vector<std::string> lines = {"//.一", "//..二"};
  const struct {
    const char* what;
    bool lengthsBefore;     // an earlier transfer of the file brought lengths
    bool totalsAfterEnd;    // the totals come, but after "__ReSetEND__"
  } cases[] = {{"no totals", false, false}, {"no totals, lengths before", true, false},
               {"totals after the end", false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.lengthsBefore) {
      ASSERT_TRUE(Begin("n.txt", "12", lines));
      EXPECT_TRUE(dde_.PokeText(kLengthsItem, "H 0 7,1 2,1"));
      EXPECT_TRUE(dde_.PokeText(kLengthsItem, "T 2 9,2"));
      ASSERT_TRUE(dde_.PokeText("__ReSetEND__", ""));
      ASSERT_EQ(CopiedOutline(), "n.txt\t9字\t1枚\r\n一\t7字\t1枚\r\n　二\t2字\t1枚");
    }
    ASSERT_TRUE(Begin("n.txt", "12", lines));
    EXPECT_TRUE(dde_.PokeText(kLengthsItem, "H 0 5,1 3,1"));
    ASSERT_TRUE(dde_.PokeText("__ReSetEND__", ""));
    if (c.totalsAfterEnd) {
      EXPECT_FALSE(dde_.PokeText(kLengthsItem, "T 2 8,2"));
    }
    EXPECT_EQ(CopiedOutline(), "n.txt\r\n一\r\n　二");
  }
}

// This process stands for a program that holds the clipboard open.
bool PutClipboardText(const std::string& text) {
  if (!OpenClipboard(nullptr)) return false;
  EmptyClipboard();
  HGLOBAL mem = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  char* p = mem ? static_cast<char*>(GlobalLock(mem)) : nullptr;
  if (p) {
    memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(mem);
  }
  const bool put = p && SetClipboardData(CF_TEXT, mem);
  if (!put && mem) GlobalFree(mem);
  CloseClipboard();
  return put;
}

std::string ClipboardText() {
  std::string text;
  if (!IsClipboardFormatAvailable(CF_TEXT) || !OpenClipboard(nullptr)) return text;
  HANDLE h = GetClipboardData(CF_TEXT);
  const char* p = h ? static_cast<const char*>(GlobalLock(h)) : nullptr;
  if (p) text.assign(p, strnlen(p, GlobalSize(h)));
  if (p) GlobalUnlock(h);
  CloseClipboard();
  return text;
}

// True when the window answers a message within a short time.
bool Answers(HWND wnd) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(wnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 50, &result) != 0;
}

const char kBusyClipboard[] = "注意：ほかのプログラムがクリップボードを使っているため、アウトラインをコピーできませんでした。";

// A clipboard held by another program: the copy waits a while for it, and
// when it cannot be had the status line says so and the old text stays.
TEST_F(ToolsLinkTest, OutlineCopyWaitsForTheClipboardAndSaysWhenItCannotHaveIt) {
  ASSERT_TRUE(Rebuild("c.txt", "31", {"//.一", "//..二"}));
  ASSERT_TRUE(PutClipboardText("前の内容"));
  const HWND main = viewer_.mainWindow();

  // Held for good: the copy gives up with a word.
  ASSERT_TRUE(OpenClipboard(nullptr));
  PostMessageA(main, WM_COMMAND, MAKEWPARAM(IDM_COPYOUTLINE, 0), 0);
  EXPECT_TRUE(sktest::WaitUntil([&] { return Status() == kBusyClipboard; }, 10000)) << Status();
  CloseClipboard();
  EXPECT_EQ(ClipboardText(), "前の内容");

  // Held for half a second after the copy began waiting: the copy gets it.
  ASSERT_TRUE(OpenClipboard(nullptr));
  PostMessageA(main, WM_COMMAND, MAKEWPARAM(IDM_COPYOUTLINE, 0), 0);
  int unanswered = 0;
  sktest::WaitUntil([&] { return (unanswered = Answers(main) ? 0 : unanswered + 1) >= 10; }, 10000);
  CloseClipboard();
  EXPECT_TRUE(sktest::WaitUntil([&] { return ClipboardText() == "c.txt\r\n一\r\n　二"; }, 10000)) << ClipboardText();
}

// Commands are dropped while a transfer is open; the outline copy is kept
// for its end and then copies the outline just sent.
TEST_F(ToolsLinkTest, OutlineCopyAskedDuringATransferRunsWhenItEnds) {
  ASSERT_TRUE(PutClipboardText("前の内容"));
  ASSERT_TRUE(Begin("t.txt", "32", {"//.一", "//..二"}));
  PostCommand(IDM_COPYOUTLINE);
  EXPECT_EQ(ClipboardText(), "前の内容") << "nothing copied while busy";
  ASSERT_TRUE(dde_.PokeText("__ReSetEND__", ""));
  EXPECT_TRUE(sktest::WaitUntil([&] { return ClipboardText() == "t.txt\r\n一\r\n　二"; }, 10000)) << ClipboardText();
  // Once: a later transfer copies nothing by itself.
  ASSERT_TRUE(PutClipboardText("後の内容"));
  ASSERT_TRUE(Rebuild("t.txt", "32", {"//.三"}));
  PostCommand(421);  // does nothing; handled after any copy the end had posted
  EXPECT_EQ(ClipboardText(), "後の内容");
}

TEST_F(ToolsLinkTest, SearchBoxRunsInTheViewersMessageLoopAndClosesWithIt) {
  ASSERT_TRUE(Rebuild("s.txt", "88", {"//.alpha", "//..beta", "//.alphabet", "//.gamma"}));
  PostCommand(IDM_FINDHEADING);
  HWND box = nullptr;
  HWND edit = nullptr;
  // The box's window is there, seen from another process, before its
  // controls are made and it is shown: wait for the box as the user gets it.
  ASSERT_TRUE(sktest::WaitUntil(
      [&] {
        box = sktest::FindProcessWindow("#32770", viewer_.pid());
        edit = box ? GetDlgItem(box, 250) : nullptr;
        return edit != nullptr && IsWindowVisible(box);
      },
      5000));
  char caption[64] = "";
  GetWindowTextA(box, caption, sizeof caption);
  EXPECT_STREQ(caption, "見出しを検索");
  EXPECT_EQ(GetWindow(box, GW_OWNER), viewer_.mainWindow());

  auto send = [&](UINT msg, WPARAM w) {
    PostMessageA(edit, msg, w, 0);
    DWORD_PTR r = 0;
    SendMessageTimeoutA(viewer_.mainWindow(), WM_NULL, 0, 0, SMTO_NORMAL, 5000, &r);
  };
  auto selectedIs = [&](const char* text) {
    return sktest::WaitUntil([&] { return SelectedText() == text; }, 3000);
  };
  // The file node is selected after the transfer: typing starts after it.
  for (char c : std::string("alp")) send(WM_CHAR, static_cast<WPARAM>(c));
  EXPECT_TRUE(selectedIs("alpha")) << SelectedText();
  send(WM_KEYDOWN, VK_F3);
  EXPECT_TRUE(selectedIs("alphabet")) << SelectedText();
  send(WM_KEYDOWN, VK_RETURN);
  EXPECT_TRUE(selectedIs("alpha")) << "wrapped: " << SelectedText();
  send(WM_CHAR, 'x');
  EXPECT_TRUE(sktest::WaitUntil([&] { return Status() == "見つかりません"; }, 3000)) << Status();
  EXPECT_EQ(SelectedText(), "alpha");
  send(WM_KEYDOWN, VK_ESCAPE);
  EXPECT_TRUE(sktest::WaitUntil([&] { return !IsWindow(box); }, 3000)) << "Esc closes the box";

  // Open again and end the viewer: the box goes with it, and the viewer
  // ends by itself (checked by the teardown).
  PostCommand(IDM_FINDHEADING);
  ASSERT_TRUE(sktest::WaitUntil([&] { return (box = sktest::FindProcessWindow("#32770", viewer_.pid())) != nullptr; },
                                5000));
}

// Japanese reaches the box's Unicode edit as typed, in both forms a
// keyboard or an input method delivers it from outside: character pairs of
// the code page, and input-method characters.
TEST_F(ToolsLinkTest, JapaneseTypedIntoTheSearchBoxFindsAHeadingAndNotFoundShowsInTheBox) {
  ASSERT_TRUE(Rebuild("j.txt", "99", {"//.序章", "//..港にて", "//.第二章　海へ", "//..嵐の夜", "//..何?"}));
  PostCommand(IDM_FINDHEADING);
  HWND box = nullptr;
  HWND edit = nullptr;
  ASSERT_TRUE(sktest::WaitUntil(
      [&] {
        box = sktest::FindProcessWindow("#32770", viewer_.pid());
        edit = box ? GetDlgItem(box, IDC_SEARCH_TEXT) : nullptr;
        return edit != nullptr && IsWindowVisible(box);
      },
      5000));
  EXPECT_TRUE(IsWindowUnicode(edit));
  auto settle = [&] {
    DWORD_PTR r = 0;
    SendMessageTimeoutA(viewer_.mainWindow(), WM_NULL, 0, 0, SMTO_NORMAL, 5000, &r);
  };
  auto boxSays = [&] {
    char text[64] = "";
    GetDlgItemTextA(box, IDC_SEARCH_RESULT, text, sizeof text);
    return std::string(text);
  };
  auto clear = [&] {
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L""));
    settle();
  };
  struct Typing {
    const char* name;
    bool imeChars;        // WM_IME_CHAR (Unicode) instead of WM_CHAR pairs (code page)
    const wchar_t* text;  // what is typed
    const char* selected;
  };
  const Typing cases[] = {
      {"character pairs", false, L"\x5D50", "嵐の夜"},             // 嵐
      {"input-method characters", true, L"\x6E2F\x306B", "港にて"},  // 港に
      {"pairs with a full-width space", false, L"\x3000\x6D77", "第二章　海へ"},  // 　海
  };
  for (const Typing& c : cases) {
    SCOPED_TRACE(c.name);
    clear();
    for (const wchar_t* w = c.text; *w; ++w) {
      if (c.imeChars) {
        PostMessageW(edit, WM_IME_CHAR, *w, 0);
      } else {
        char bytes[4] = "";
        const int n = WideCharToMultiByte(CP_ACP, 0, w, 1, bytes, sizeof bytes, nullptr, nullptr);
        ASSERT_EQ(n, 2);
        PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(bytes[0]), 0);
        PostMessageA(edit, WM_CHAR, static_cast<unsigned char>(bytes[1]), 0);
      }
    }
    // Posted messages come after any sent one: wait for the text itself.
    std::wstring typed;
    EXPECT_TRUE(sktest::WaitUntil(
        [&] {
          // (GetWindowText does not ask a window of another process.)
          wchar_t text[32] = L"";
          SendMessageW(edit, WM_GETTEXT, 32, reinterpret_cast<LPARAM>(text));
          typed = text;
          return typed == c.text;
        },
        3000));
    if (typed != c.text) {
      for (wchar_t w : typed) ADD_FAILURE() << "typed U+" << std::hex << static_cast<unsigned>(w);
    }
    EXPECT_TRUE(sktest::WaitUntil([&] { return SelectedText() == c.selected; }, 3000)) << SelectedText();
    EXPECT_EQ(boxSays(), "");
  }
  // No match: said in the box itself (and in the status line, as before).
  PostMessageW(edit, WM_IME_CHAR, 0x5C71, 0);  // 山
  settle();
  EXPECT_TRUE(sktest::WaitUntil([&] { return boxSays() == "見つかりません"; }, 3000)) << boxSays();
  EXPECT_EQ(Status(), "見つかりません");
  // A character the code page has no form for matches nothing, not even
  // the "?" it would become.
  clear();
  EXPECT_EQ(boxSays(), "");
  SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"\x0E01"));  // Thai ko kai
  settle();
  EXPECT_TRUE(sktest::WaitUntil([&] { return boxSays() == "見つかりません"; }, 3000)) << boxSays();
  // Esc: the message goes with the box.
  PostMessageA(edit, WM_KEYDOWN, VK_ESCAPE, 0);
  EXPECT_TRUE(sktest::WaitUntil([&] { return !IsWindow(box); }, 3000));
  EXPECT_TRUE(sktest::WaitUntil([&] { return Status().empty(); }, 3000)) << Status();
}

}  // namespace
