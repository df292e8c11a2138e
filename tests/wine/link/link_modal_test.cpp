// Boxes and dialogs of the viewer against its DDE service: a box that a
// transaction asks for opens after the transaction was answered, so a client
// that gives up meanwhile leaves the viewer sound and other clients are
// served while the box is open; the end command ends the viewer even with a
// dialog or box open, cancelling it.
#include <string>

#include "tests/wine/link/link_test_util.h"
#include "viewer/res/resource.h"

namespace {

using linktest::ViewerTest;

const char kNothingSelected[] = "項目が選択されていないかファイルが登録されていません。";

// A visible dialog (box) of the viewer, or null.
HWND ViewerDialog(DWORD pid) {
  HWND d = sktest::FindProcessWindow("#32770", pid);
  return d && IsWindowVisible(d) ? d : nullptr;
}

std::string TextOf(HWND wnd) {
  char buf[1024] = "";
  DWORD_PTR got = 0;
  if (!wnd || !SendMessageTimeoutA(wnd, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG,
                                   2000, &got))
    return std::string();
  return std::string(buf, got < sizeof buf ? got : 0);
}

struct DialogCounter {
  DWORD pid;
  int n;
};

BOOL CALLBACK CountDialog(HWND w, LPARAM lp) {
  DialogCounter* c = reinterpret_cast<DialogCounter*>(lp);
  char cls[16] = "";
  GetClassNameA(w, cls, sizeof cls);
  DWORD pid = 0;
  GetWindowThreadProcessId(w, &pid);
  if (pid == c->pid && IsWindowVisible(w) && lstrcmpA(cls, "#32770") == 0) ++c->n;
  return TRUE;
}

// Visible dialogs of the viewer (its own, choosers and boxes).
int CountViewerDialogs(DWORD pid) {
  DialogCounter c = {pid, 0};
  EnumWindows(CountDialog, reinterpret_cast<LPARAM>(&c));
  return c.n;
}

class ModalTest : public ViewerTest {
 protected:
  HWND WaitForDialog() {
    HWND d = nullptr;
    sktest::WaitUntil([&] { return (d = ViewerDialog(viewer_.pid())) != nullptr; }, 10000);
    return d;
  }
  // The next box may open at once in the same place: this one is waited for.
  bool WaitGone(HWND dlg) {
    return sktest::WaitUntil([&] { return !IsWindow(dlg) || !IsWindowVisible(dlg); }, 10000);
  }
};

TEST_F(ModalTest, ClientThatGivesUpDuringTheErrorBoxLeavesTheViewerServing) {
  ASSERT_EQ(TreeText(), "");
  {
    // Gives up after one millisecond, before the box could be closed, and
    // then goes away altogether (conversation and DDE instance).
    sktest::DdeTestClient quitter;
    ASSERT_TRUE(quitter.ConnectViewer());
    quitter.Execute("__DeleteFile__", sizeof "__DeleteFile__", 1);
  }
  HWND box = WaitForDialog();
  ASSERT_NE(box, nullptr) << "no error box";
  EXPECT_EQ(TextOf(box), "Sorakaneエラー");
  EXPECT_EQ(TextOf(GetDlgItem(box, 0xFFFF)), kNothingSelected);

  // While the box is open another client connects and is served at once.
  {
    sktest::DdeTestClient second;
    ASSERT_TRUE(second.ConnectViewer()) << "no connection while the box is open";
    EXPECT_EQ(second.Request("__Request__", CF_TEXT, nullptr, 3000), "__NOTHING__");
    EXPECT_TRUE(second.PokeText("__FileName__", "open.txt"));
    EXPECT_TRUE(second.PokeText("__HideHandle__", "77"));
    EXPECT_TRUE(second.PokeText("__ReSetSTART__", ""));
    EXPECT_TRUE(second.PokeText("__Headline__", "//.while the box is open"));
    EXPECT_TRUE(second.PokeText("__ReSetEND__", ""));
  }
  EXPECT_EQ(TreeText(), "open.txt(ID_77)\n  while the box is open\n");
  ASSERT_EQ(ViewerDialog(viewer_.pid()), box);

  PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  ASSERT_TRUE(WaitGone(box));
  EXPECT_FALSE(sktest::WaitUntil([&] { return ViewerDialog(viewer_.pid()) != nullptr; }, 1000));
  // Alive and working: transactions that allocate and free, and a clean end.
  for (int i = 0; i < 20; ++i) {
    ASSERT_TRUE(Rebuild("after.txt", std::to_string(100 + i), {"//.A" + std::to_string(i), "//..B"}));
  }
  EXPECT_TRUE(ViewerAnswers());
  EXPECT_TRUE(viewer_.running());
}

TEST_F(ModalTest, ExecuteIsAnsweredBeforeItsBoxAndTheSameBoxIsNotPiledUp) {
  // Answered at once, as before: acknowledged.
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(dde_.Execute("__DeleteFile__", sizeof "__DeleteFile__", 3000));
  // The four repeats asked while the first box was waiting or open come to
  // one more box at most.
  int boxes = 0;
  HWND box = WaitForDialog();
  while (box && boxes < 10) {
    ++boxes;
    EXPECT_EQ(TextOf(GetDlgItem(box, 0xFFFF)), kNothingSelected);
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    ASSERT_TRUE(WaitGone(box));
    HWND next = nullptr;
    sktest::WaitUntil([&] { return (next = ViewerDialog(viewer_.pid())) != nullptr; }, 1000);
    box = next;
  }
  EXPECT_GE(boxes, 1);
  EXPECT_LE(boxes, 2) << "boxes piled up";
  EXPECT_TRUE(ViewerAnswers());
}

// The end command with a dialog or box of the viewer open: answered as
// before, and the viewer ends; the dialog is cancelled (nothing of it saved)
// and the shutdown saves the settings as the close box does.
class EndWhileOpenTest : public ModalTest {
 protected:
  std::string Ini() const override { return "[秀丸]\r\n起動キー=3\r\n"; }
  void TearDown() override { dde_.Disconnect(); }

  int DialogCount() { return CountViewerDialogs(viewer_.pid()); }

  // command 0: the error box of an execute; chooser: the font chooser opened
  // from the options dialog on top of it.
  void OpenThenEnd(int command, bool editStartKey, bool chooser = false) {
    if (command) {
      PostMessageA(viewer_.mainWindow(), WM_COMMAND, MAKEWPARAM(command, 0), 0);
    } else {
      ASSERT_TRUE(dde_.ExecuteText("__DeleteFile__"));  // nothing selected: the error box
    }
    HWND dlg = WaitForDialog();
    ASSERT_NE(dlg, nullptr);
    if (editStartKey) {
      HWND edit = GetDlgItem(dlg, IDC_OPT_STARTKEY);
      ASSERT_NE(edit, nullptr);
      SendMessageTimeoutA(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>("7"), SMTO_NORMAL, 2000, nullptr);
    }
    if (chooser) {
      PostMessageA(dlg, WM_COMMAND, MAKEWPARAM(IDC_OPT_FONT, BN_CLICKED), 0);
      ASSERT_TRUE(sktest::WaitUntil([&] { return DialogCount() >= 2; }, 10000)) << "no font chooser";
    }
    EXPECT_TRUE(dde_.ExecuteText("__SorakaneEND__"));
    dde_.Disconnect();
    EXPECT_TRUE(viewer_.WaitForExit(15000)) << "the viewer stays with its dialog open";
    EXPECT_EQ(viewer_.exitCode(), 0u);
    EXPECT_FALSE(sktest::CanConnect(sktest::kViewerService, sktest::kViewerTopic));
    const std::string ini = viewer_.ReadIni();
    EXPECT_NE(ini.find("起動キー=3"), std::string::npos) << ini;
    EXPECT_EQ(ini.find("起動キー=7"), std::string::npos) << "the cancelled dialog's value was saved";
    // The shutdown ran: the window placement is in the file.
    EXPECT_NE(ini.find("[ウィンドウ位置]"), std::string::npos) << ini;
  }
};

TEST_F(EndWhileOpenTest, OptionsDialogOpen) { OpenThenEnd(IDM_OPTION, true); }
TEST_F(EndWhileOpenTest, FontChooserOpenOverTheOptionsDialog) { OpenThenEnd(IDM_OPTION, true, true); }
TEST_F(EndWhileOpenTest, AboutDialogOpen) { OpenThenEnd(IDM_VERSION, false); }
TEST_F(EndWhileOpenTest, ErrorBoxOpen) { OpenThenEnd(0, false); }

}  // namespace
