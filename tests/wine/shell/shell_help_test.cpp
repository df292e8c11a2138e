// The help command when no program is registered for text files (a fresh
// Wine prefix has none): the help text opens in Notepad. The same when the
// 秀丸 editor path names no program that can be started.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/wine/support/test_support.h"

namespace {

const int kHelpCommand = 406;

struct NotepadSearch {
  std::vector<HWND> found;
};

BOOL CALLBACK NoteNotepad(HWND wnd, LPARAM lp) {
  char cls[32] = "";
  GetClassNameA(wnd, cls, sizeof cls);
  if (lstrcmpiA(cls, "Notepad") == 0 && IsWindowVisible(wnd)) reinterpret_cast<NotepadSearch*>(lp)->found.push_back(wnd);
  return TRUE;
}

std::vector<HWND> NotepadWindows() {
  NotepadSearch s;
  EnumWindows(NoteNotepad, reinterpret_cast<LPARAM>(&s));
  return s.found;
}

std::string TextOf(HWND wnd) {
  char buf[4096] = "";
  DWORD_PTR got = 0;
  if (!wnd || !SendMessageTimeoutA(wnd, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG,
                                   3000, &got))
    return std::string();
  return std::string(buf, static_cast<size_t>(got < sizeof buf ? got : sizeof buf - 1));
}

// The first two lines of the help text beside the viewer (its frame and its
// title), as the file holds them.
std::string HeadOf(const std::string& path) {
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (f == INVALID_HANDLE_VALUE) return std::string();
  char buf[512] = "";
  DWORD got = 0;
  ReadFile(f, buf, sizeof buf - 1, &got, nullptr);
  CloseHandle(f);
  std::string text(buf, got);
  size_t first = text.find("\r\n");
  size_t second = first == std::string::npos ? first : text.find("\r\n", first + 2);
  return second == std::string::npos ? std::string() : text.substr(0, second);
}

TEST(Help, OpensInNotepadWhenTheShellCannotOpenIt) {
  ASSERT_TRUE(NotepadWindows().empty()) << "a Notepad is open already";
  struct Case {
    const char* what;
    std::string ini;
  };
  const Case cases[] = {
      {"no editor path", ""},
      {"an editor path that names no program", "[秀丸]\r\nフルパス=C:\\no such folder\\hidemaru.exe\r\n"},
  };
  for (const Case& c : cases) {
    sktest::ViewerProcess viewer;
    ASSERT_TRUE(viewer.Start(c.ini, !c.ini.empty())) << viewer.error();
    const std::string help = viewer.dir() + "\\readmeSorakane.txt";
    const std::string head = HeadOf(help);
    ASSERT_FALSE(head.empty()) << "no help text beside the viewer";

    PostMessageA(viewer.mainWindow(), WM_COMMAND, kHelpCommand, 0);
    HWND notepad = nullptr;
    EXPECT_TRUE(sktest::WaitUntil(
        [&] {
          std::vector<HWND> open = NotepadWindows();
          notepad = open.empty() ? nullptr : open.front();
          return notepad != nullptr;
        },
        60000))
        << c.what << ": the help text did not open";
    if (notepad) {
      // Its window comes before its title and the file's text: on a loaded
      // machine the first look may find it empty.
      sktest::WaitUntil(
          [&] {
            HWND edit = FindWindowExA(notepad, nullptr, "Edit", nullptr);
            return TextOf(notepad).find("readmeSorakane") != std::string::npos && edit &&
                   TextOf(edit).compare(0, head.size(), head) == 0;
          },
          60000);
      EXPECT_NE(TextOf(notepad).find("readmeSorakane"), std::string::npos) << c.what << ": " << TextOf(notepad);
      HWND edit = FindWindowExA(notepad, nullptr, "Edit", nullptr);
      EXPECT_EQ(TextOf(edit).compare(0, head.size(), head), 0) << c.what << ": not the help text";
      // Unchanged, so Notepad closes without asking.
      PostMessageA(notepad, WM_CLOSE, 0, 0);
      EXPECT_TRUE(sktest::WaitUntil([&] { return !IsWindow(notepad); }, 30000)) << c.what;
    }
    EXPECT_TRUE(viewer.running()) << c.what;
    EXPECT_TRUE(viewer.Stop()) << c.what;
  }
}

}  // namespace
