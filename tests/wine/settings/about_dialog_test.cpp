// The About dialog: the version text set at paint time, the home-page link
// with its hand cursor and its click, and the four ways of closing it.
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "tests/wine/settings/settings_harness.h"
#include "tests/wine/support/test_support.h"
#include "viewer/res/resource.h"
#include "viewer/settings/settings.h"
#include "viewer/shell/shell.h"

namespace {

using skset::DialogDriver;

// Checks the About dialog in two ways, each test starting from a viewer without a settings file.
// Two tests create MYABOUT without a modal loop and send messages to it directly, so painting,
// subclassing and restoring can be inspected between steps. The other two hand a script to
// RunDialog and check the value the dialog ended with. For the click test, StandInBrowser
// redirects the https command to fake_browser.exe, whose log file is the only link between the two
// programs.
class AboutDialogTest : public skset::ViewerTest {
 protected:
  void SetUp() override {
    // The settings file goes first, so the viewer starts without values an earlier test saved.
    skset::DeleteIni();
    StartViewer();
  }
};

std::string Text(HWND wnd) {
  // Longer text is cut to 255 bytes. The buffer starts empty, so a failed read compares as an
  // empty string.
  char buf[256] = "";
  GetWindowTextA(wnd, buf, sizeof buf);
  return buf;
}

TEST_F(AboutDialogTest, ShowsNameIconAndTheVersionSetWhenPainted) {
  HWND dlg = CreateDialogParamA(GetModuleHandleA(nullptr), "MYABOUT", g_hMainWnd, AboutDialogProc, 0);
  ASSERT_NE(dlg, nullptr);
  HWND version = GetDlgItem(dlg, IDC_ABOUT_VERSION);
  EXPECT_EQ(Text(version), "Version0.0") << "the template's text until the first paint";
  ShowWindow(dlg, SW_SHOW);
  UpdateWindow(dlg);
  EXPECT_EQ(Text(version), "Version3.8");

  // Covered and painted again: the version is set again.
  SetWindowTextA(version, "Version0.0");
  // UpdateWindow sends WM_PAINT only when there is an update region, so the dialog is invalidated
  // first. The paint is then done before the text is read.
  InvalidateRect(dlg, nullptr, TRUE);
  UpdateWindow(dlg);
  EXPECT_EQ(Text(version), "Version3.8");

  EXPECT_EQ(Text(dlg), "バージョン情報");
  EXPECT_EQ(Text(GetDlgItem(dlg, IDC_ABOUT_NAME)), "Sorakane");
  EXPECT_EQ(Text(GetDlgItem(dlg, IDC_ABOUT_LINK)), "Goto HomePage");
  EXPECT_NE(SendDlgItemMessageA(dlg, IDC_ABOUT_ICON, STM_GETICON, 0, 0), 0) << "no application icon";
  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  DestroyWindow(dlg);
}

TEST_F(AboutDialogTest, LinkTakesTheMouseShowsTheHandCursorAndIsRestoredOnClose) {
  HWND dlg = CreateDialogParamA(GetModuleHandleA(nullptr), "MYABOUT", g_hMainWnd, AboutDialogProc, 0);
  ASSERT_NE(dlg, nullptr);
  ShowWindow(dlg, SW_SHOW);
  UpdateWindow(dlg);
  HWND link = GetDlgItem(dlg, IDC_ABOUT_LINK);
  EXPECT_EQ(GetWindowLongPtrA(link, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(HomePageLinkProc));
  RECT r;
  GetWindowRect(link, &r);
  // WM_NCHITTEST takes screen coordinates, which is what GetWindowRect gives: edges 100 and 180
  // make x 140. A plain static control answers HTTRANSPARENT, and clicks would then pass to the
  // dialog behind it.
  LRESULT hit = SendMessageA(link, WM_NCHITTEST, 0, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  EXPECT_EQ(hit, HTCLIENT) << "the link must receive mouse input";

  // Starting from the arrow makes sure that a hand cursor already set cannot satisfy the check
  // below.
  SetCursor(LoadCursor(nullptr, IDC_ARROW));
  EXPECT_NE(SendMessageA(link, WM_SETCURSOR, reinterpret_cast<WPARAM>(link), MAKELPARAM(HTCLIENT, WM_MOUSEMOVE)), 0);
  EXPECT_EQ(GetCursor(), LoadCursor(nullptr, IDC_HAND));

  SendMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  // Read between IDOK and DestroyWindow, while the link's handle is still valid.
  EXPECT_NE(GetWindowLongPtrA(link, GWLP_WNDPROC), reinterpret_cast<LONG_PTR>(HomePageLinkProc))
      << "closing gives the link its own procedure back";
  DestroyWindow(dlg);
}

// The https protocol's open command is pointed at a stand-in browser while
// the test runs (and given back afterwards); a click on the link must start
// it with the home page and leave the dialog open.
class StandInBrowser {
 public:
  StandInBrowser() {
    log_ = sktest::ModuleDir() + "\\browser_calls.txt";
    DeleteFileA(log_.c_str());
    // Opens the key or creates it. On failure key_ stays null, ready() is false and the destructor
    // leaves the registry alone.
    if (RegCreateKeyExA(HKEY_CLASSES_ROOT, kCommandKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key_,
                        nullptr) != ERROR_SUCCESS) {
      key_ = nullptr;
      return;
    }
    char old[1024];
    // One byte is held back for the terminator, since registry strings may be stored without one.
    // old_ keeps exactly the bytes read, so the value goes back unchanged.
    DWORD size = sizeof old - 1, type = 0;
    if (RegQueryValueExA(key_, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(old), &size) == ERROR_SUCCESS) {
      old[size] = '\0';
      hadOld_ = true;
      oldType_ = type;
      old_.assign(old, size);
    }
    std::string command = "\"" + sktest::ModuleDir() + "\\fake_browser.exe\" \"%1\"";
    RegSetValueExA(key_, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                   static_cast<DWORD>(command.size() + 1));
  }
  // Runs even when an ASSERT leaves the test early. A previous value returns with its own type;
  // otherwise the value set here is deleted.
  ~StandInBrowser() {
    if (key_) {
      if (hadOld_) {
        RegSetValueExA(key_, nullptr, 0, oldType_, reinterpret_cast<const BYTE*>(old_.data()),
                       static_cast<DWORD>(old_.size()));
      } else {
        RegDeleteValueA(key_, nullptr);
      }
      RegCloseKey(key_);
    }
    DeleteFileA(log_.c_str());
  }
  bool ready() const { return key_ != nullptr; }
  std::string Calls() const {
    HANDLE f = CreateFileA(log_.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) return std::string();
    char buf[2048];
    DWORD got = 0;
    ReadFile(f, buf, sizeof buf, &got, nullptr);
    CloseHandle(f);
    return std::string(buf, got);
  }

 private:
  static constexpr const char* kCommandKey = "https\\shell\\open\\command";
  std::string log_;
  HKEY key_ = nullptr;
  bool hadOld_ = false;
  DWORD oldType_ = REG_SZ;
  std::string old_;
};

TEST_F(AboutDialogTest, ClickOnTheLinkOpensTheHomePageAndLeavesTheDialogOpen) {
  StandInBrowser browser;
  ASSERT_TRUE(browser.ready());
  INT_PTR result = skset::RunDialog("MYABOUT", AboutDialogProc, [&browser](DialogDriver& d) {
    HWND link = d.item(IDC_ABOUT_LINK);
    // Posted, so the click passes through the dialog's own message loop.
    PostMessageA(link, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    PostMessageA(link, WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
    std::string calls;
    // Up to a minute: the stand-in browser is a program start, seconds on
    // two loaded cores shared by eight slots.
    for (int i = 0; i < 3000 && calls.find(SORAKANE_HOMEPAGE) == std::string::npos; ++i) {
      Sleep(20);
      calls = browser.Calls();
    }
    // The log holds the quoted argument and a line end, so the address is searched for, not
    // compared whole.
    EXPECT_NE(calls.find(SORAKANE_HOMEPAGE), std::string::npos) << "browser calls: " << calls;
    EXPECT_TRUE(d.IsOpen());
    d.Press(IDOK);
    EXPECT_TRUE(d.WaitClosed());
  });
  EXPECT_EQ(result, 1);
}

TEST_F(AboutDialogTest, OkEnterEscAndTheCloseBoxCloseIt) {
  const char* const ways[] = {"OK", "Enter", "Esc", "close box"};
  for (int way = 0; way < 4; ++way) {
    INT_PTR result = skset::RunDialog("MYABOUT", AboutDialogProc, [way, &ways](DialogDriver& d) {
      switch (way) {
        case 0: d.Click(IDOK); break;
        // Keys must be posted: the modal loop turns Enter and Esc into commands, and a sent
        // message would bypass it.
        case 1: d.PostKey(d.item(IDOK), VK_RETURN); break;
        case 2: d.PostKey(d.item(IDOK), VK_ESCAPE); break;
        case 3: PostMessageA(d.dialog(), WM_SYSCOMMAND, SC_CLOSE, 0); break;
      }
      EXPECT_TRUE(d.WaitClosed()) << ways[way];
    });
    // Esc and the close box also end with 1, not with IDCANCEL, which is 2.
    EXPECT_EQ(result, 1) << ways[way];
  }
}

}  // namespace
