// The options dialog, driven through its own modal loop: what opening shows,
// the three tests of 設定 with their messages, what 設定 applies and saves,
// and what キャンセル leaves alone.
#include <windows.h>
#include <commctrl.h>
#include <dlgs.h>

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "common/link_names.h"
#include "hikite/hikite.h"
#include "tests/wine/settings/settings_harness.h"
#include "tests/wine/support/test_support.h"
#include "viewer/res/resource.h"
#include "viewer/settings/chooser_face.h"
#include "viewer/settings/settings.h"
#include "viewer/shell/shell.h"

namespace {

using skset::DialogDriver;
using skset::SeenBox;

// The colour chooser's red, green and blue fields (the same numbers in
// Windows' and Wine's template).
const int kColourRed = 706;
const int kColourGreen = 707;
const int kColourBlue = 708;

const char kCaption[] = "Sorakaneエラー";
const char kStartKeyMessage[] = "秀丸マクロに登録したキーを1から12までの間で入力してください";
const char kRankMessage[] = "ランク文字を一文字だけ入力してください";
const char kDepthMessage[] = "「自動的に展開する深さを０から１９の間で入力してください」";

class OptionsDialogTest : public skset::ViewerTest {
 protected:
  void SetUp() override {
    skset::DeleteIni();
    StartViewer();
  }
  INT_PTR Run(const std::function<void(DialogDriver&)>& script) {
    return skset::RunDialog("OptionDialog", OptionsDialogProc, script);
  }
};

void FillValid(DialogDriver& d) {
  d.SetText(IDC_OPT_STARTKEY, "3");
  d.SetText(IDC_OPT_HEADINGSTR, "//");
  d.SetText(IDC_OPT_RANKCHAR, ".");
  d.SetText(IDC_OPT_DEPTH, "2");
}

// Presses 設定 and answers the message box it shows (found = false: none).
SeenBox Confirm(DialogDriver& d, DWORD waitMs = 3000) {
  d.Press(IDOK);
  return d.WaitMessageBox(waitMs);
}

COLORREF SwatchPixel(HWND swatch) {
  RECT rc;
  GetClientRect(swatch, &rc);
  HDC dc = GetDC(swatch);
  COLORREF c = GetPixel(dc, rc.right / 2, rc.bottom / 2);
  ReleaseDC(swatch, dc);
  return c;
}

bool WaitSwatch(HWND swatch, COLORREF want) {
  for (int i = 0; i < 100; ++i) {
    if (SwatchPixel(swatch) == want) return true;
    Sleep(20);
  }
  return false;
}

// Opens the colour chooser of a swatch by pressing and releasing it, enters
// the colour as red, green and blue, and confirms it.
void ChooseSwatchColour(DialogDriver& d, int swatchId, COLORREF c) {
  d.Click(swatchId);
  HWND chooser = d.WaitOwnedDialog(kColourRed);
  ASSERT_NE(chooser, nullptr) << "colour chooser did not open";
  SetDlgItemInt(chooser, kColourRed, GetRValue(c), FALSE);
  SetDlgItemInt(chooser, kColourGreen, GetGValue(c), FALSE);
  SetDlgItemInt(chooser, kColourBlue, GetBValue(c), FALSE);
  PostMessageA(chooser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  for (int i = 0; i < 200 && IsWindow(chooser); ++i) Sleep(10);
  EXPECT_FALSE(IsWindow(chooser));
}

// Opens the font chooser with the font button, picks a bold style of the face
// it opened on and confirms it.
void ChooseBoldFont(DialogDriver& d) {
  d.Press(IDC_OPT_FONT);
  HWND chooser = d.WaitOwnedDialog(cmb1);
  ASSERT_NE(chooser, nullptr) << "font chooser did not open";
  HWND styles = GetDlgItem(chooser, cmb2);
  int count = static_cast<int>(SendMessageA(styles, CB_GETCOUNT, 0, 0));
  int bold = -1;
  for (int i = 0; i < count && bold < 0; ++i) {
    LRESULT weight = SendMessageA(styles, CB_GETITEMDATA, i, 0);
    // The style list keeps the weight in the high word of each item's data.
    if (HIWORD(weight) >= FW_BOLD || LOWORD(weight) >= FW_BOLD) bold = i;
  }
  ASSERT_GE(bold, 0) << "no bold style offered";
  SendMessageA(styles, CB_SETCURSEL, bold, 0);
  SendMessageA(chooser, WM_COMMAND, MAKEWPARAM(cmb2, CBN_SELCHANGE), reinterpret_cast<LPARAM>(styles));
  PostMessageA(chooser, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  for (int i = 0; i < 200 && IsWindow(chooser); ++i) Sleep(10);
  EXPECT_FALSE(IsWindow(chooser));
}

// After a bold font was chosen and confirmed: the tree's font is bold, the
// settings hold its face and height, and so does the settings file, whose
// entries are given back for further checks.
std::vector<skset::IniEntry> ExpectBoldTreeFontKept(LOGFONTA* now) {
  *now = skset::TreeFont();
  EXPECT_GE(now->lfWeight, FW_BOLD);
  EXPECT_STREQ(g_settings.fontName, now->lfFaceName);
  EXPECT_EQ(g_settings.fontHeight, now->lfHeight);
  auto e = skset::ParseIni(skset::ReadIni());
  EXPECT_EQ(skset::IniValue(e, "ツリー", "フォント名"), now->lfFaceName);
  EXPECT_EQ(skset::IniValue(e, "ツリー", "フォントの高さ"), std::to_string(now->lfHeight));
  return e;
}

// "__RefreshOptionDate__" as an editor sends it, from the driver thread: the
// viewer's service answers it through the open dialog's modal loop.
void RefreshSettingsOverDde() {
  sktest::DdeTestClient dde;
  ASSERT_TRUE(dde.ConnectViewer());
  EXPECT_TRUE(dde.ExecuteText(CMD_REFRESHOPTION));
}

TEST_F(OptionsDialogTest, OpeningShowsTheCurrentValuesAndTheDepthControlWraps) {
  g_settings.startKey = 7;
  lstrcpyA(g_settings.headingString, "■見出し");
  lstrcpyA(g_settings.rankChar, "*");
  g_settings.autoExpandDepth = 5;
  g_settings.activateEditorAfterJump = 0;
  g_settings.linkWithEditor = 1;
  g_settings.topmost = 1;
  g_settings.textColor = 0x2040E0;
  g_settings.backColor = 0xE0F0A0;
  g_settings.lineColor = 0x108010;
  INT_PTR result = Run([](DialogDriver& d) {
    EXPECT_EQ(d.Text(IDC_OPT_STARTKEY), "7");
    EXPECT_EQ(d.Text(IDC_OPT_HEADINGSTR), "■見出し");
    EXPECT_EQ(d.Text(IDC_OPT_RANKCHAR), "*");
    EXPECT_EQ(d.Text(IDC_OPT_DEPTH), "5");
    EXPECT_EQ(IsDlgButtonChecked(d.dialog(), IDC_OPT_ACTIVATE), BST_UNCHECKED);
    EXPECT_EQ(IsDlgButtonChecked(d.dialog(), IDC_OPT_LINK), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(d.dialog(), IDC_OPT_TOPMOST), BST_CHECKED);
    EXPECT_TRUE(WaitSwatch(d.item(IDC_OPT_TEXTCOLOR), 0x2040E0));
    EXPECT_TRUE(WaitSwatch(d.item(IDC_OPT_BACKCOLOR), 0xE0F0A0));
    EXPECT_TRUE(WaitSwatch(d.item(IDC_OPT_LINECOLOR), 0x108010));

    HWND updown = d.item(IDC_OPT_UPDOWN);
    int lo = -1, hi = -1;
    SendMessageA(updown, UDM_GETRANGE32, reinterpret_cast<WPARAM>(&lo), reinterpret_cast<LPARAM>(&hi));
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 19);
    EXPECT_EQ(reinterpret_cast<HWND>(SendMessageA(updown, UDM_GETBUDDY, 0, 0)), d.item(IDC_OPT_DEPTH));
    // Up from 19 wraps to 0, down from 0 wraps to 19: arrow keys in the field.
    SendMessageA(updown, UDM_SETPOS, 0, MAKELPARAM(19, 0));
    EXPECT_EQ(d.Text(IDC_OPT_DEPTH), "19");
    d.PostKey(d.item(IDC_OPT_DEPTH), VK_UP);
    for (int i = 0; i < 100 && d.Text(IDC_OPT_DEPTH) != "0"; ++i) Sleep(10);
    EXPECT_EQ(d.Text(IDC_OPT_DEPTH), "0");
    d.PostKey(d.item(IDC_OPT_DEPTH), VK_DOWN);
    for (int i = 0; i < 100 && d.Text(IDC_OPT_DEPTH) != "19"; ++i) Sleep(10);
    EXPECT_EQ(d.Text(IDC_OPT_DEPTH), "19");
    d.Press(IDCANCEL);
    EXPECT_TRUE(d.WaitClosed());
  });
  EXPECT_EQ(result, IDCANCEL);
  EXPECT_EQ(g_settings.autoExpandDepth, 5) << "キャンセル stores nothing";
  EXPECT_FALSE(skset::IniExists());
}

TEST_F(OptionsDialogTest, StartKeyOutsideOneToTwelveShowsTheFirstMessage) {
  Run([](DialogDriver& d) {
    FillValid(d);
    for (const char* key : {"0", "13", "abc", "", "-1", "99999999999"}) {
      d.SetText(IDC_OPT_STARTKEY, key);
      SeenBox box = Confirm(d);
      EXPECT_TRUE(box.found) << key;
      EXPECT_EQ(box.caption, kCaption) << key;
      EXPECT_EQ(box.text, kStartKeyMessage) << key;
      EXPECT_TRUE(d.IsOpen()) << key;
      EXPECT_EQ(d.Text(IDC_OPT_STARTKEY), key) << "the entry is left for correction";
    }
  });
  EXPECT_EQ(g_settings.startKey, 1);
}

TEST_F(OptionsDialogTest, RankCharacterNotExactlyOneByteShowsTheSecondMessage) {
  Run([](DialogDriver& d) {
    FillValid(d);
    d.SetText(IDC_OPT_HEADINGSTR, "##");
    for (const char* rank : {"", "..", "あ", "0123456789ab"}) {
      d.SetText(IDC_OPT_RANKCHAR, rank);
      SeenBox box = Confirm(d);
      EXPECT_EQ(box.caption, kCaption) << rank;
      EXPECT_EQ(box.text, kRankMessage) << rank;
      EXPECT_TRUE(d.IsOpen()) << rank;
    }
  });
  EXPECT_EQ(g_settings.startKey, 3) << "the start key passed and was stored";
  EXPECT_STREQ(g_settings.rankChar, ".");
  EXPECT_STREQ(g_settings.headingString, "//") << "the heading string comes after the failed test";
}

TEST_F(OptionsDialogTest, DepthAboveNineteenShowsTheThirdMessageAndANonNumberCountsAsZero) {
  g_settings.autoExpandDepth = 4;
  INT_PTR result = Run([](DialogDriver& d) {
    FillValid(d);
    for (const char* depth : {"20", "100"}) {
      d.SetText(IDC_OPT_DEPTH, depth);
      SeenBox box = Confirm(d);
      EXPECT_EQ(box.caption, kCaption) << depth;
      EXPECT_EQ(box.text, kDepthMessage) << depth;
      EXPECT_TRUE(d.IsOpen()) << depth;
    }
    d.SetText(IDC_OPT_DEPTH, "abc");
    SeenBox box = Confirm(d, 1000);
    EXPECT_FALSE(box.found) << box.text;
    EXPECT_TRUE(d.WaitClosed());
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(g_settings.autoExpandDepth, 0);
}

TEST_F(OptionsDialogTest, EmptyHeadingStringIsAccepted) {
  INT_PTR result = Run([](DialogDriver& d) {
    FillValid(d);
    d.SetText(IDC_OPT_HEADINGSTR, "");
    SeenBox box = Confirm(d, 1000);
    EXPECT_FALSE(box.found) << box.text;
    EXPECT_TRUE(d.WaitClosed());
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_STREQ(g_settings.headingString, "");
  bool found = false;
  EXPECT_EQ(skset::IniValue(skset::ParseIni(skset::ReadIni()), "見出し", "見出し文字列", &found), "");
  EXPECT_TRUE(found);
}

TEST_F(OptionsDialogTest, ValuesStoredBeforeAFailedTestOutliveCancel) {
  Run([](DialogDriver& d) {
    FillValid(d);
    d.SetText(IDC_OPT_STARTKEY, "5");
    d.SetText(IDC_OPT_RANKCHAR, "");
    SeenBox box = Confirm(d);
    EXPECT_EQ(box.text, kRankMessage);
    d.Press(IDCANCEL);
    EXPECT_TRUE(d.WaitClosed());
  });
  EXPECT_EQ(g_settings.startKey, 5);
  CloseViewer();
  EXPECT_EQ(skset::IniValue(skset::ParseIni(skset::ReadIni()), "秀丸", "起動キー"), "5");
}

TEST_F(OptionsDialogTest, ColourChosenThenCancelChangesNothing) {
  const COLORREF before = g_settings.textColor;
  Run([](DialogDriver& d) {
    ChooseSwatchColour(d, IDC_OPT_TEXTCOLOR, RGB(0, 0, 255));
    EXPECT_TRUE(WaitSwatch(d.item(IDC_OPT_TEXTCOLOR), RGB(0, 0, 255))) << "the swatch shows the chosen colour";
    d.Press(IDCANCEL);
    EXPECT_TRUE(d.WaitClosed());
  });
  EXPECT_EQ(g_settings.textColor, before);
  EXPECT_EQ(static_cast<COLORREF>(SendMessageA(g_hTree, TVM_GETTEXTCOLOR, 0, 0)), before);
  EXPECT_FALSE(skset::IniExists());
}

TEST_F(OptionsDialogTest, ChosenColoursTakeEffectOnConfirm) {
  Run([](DialogDriver& d) {
    ChooseSwatchColour(d, IDC_OPT_TEXTCOLOR, RGB(0, 0, 255));
    ChooseSwatchColour(d, IDC_OPT_BACKCOLOR, RGB(255, 255, 224));
    ChooseSwatchColour(d, IDC_OPT_LINECOLOR, RGB(200, 0, 0));
    EXPECT_EQ(static_cast<COLORREF>(SendMessageA(g_hTree, TVM_GETTEXTCOLOR, 0, 0)), 0x000000u)
        << "nothing applies before 設定";
    SeenBox box = Confirm(d, 1000);
    EXPECT_FALSE(box.found) << box.text;
    EXPECT_TRUE(d.WaitClosed());
  });
  EXPECT_EQ(g_settings.textColor, RGB(0, 0, 255));
  EXPECT_EQ(g_settings.backColor, RGB(255, 255, 224));
  EXPECT_EQ(g_settings.lineColor, RGB(200, 0, 0));
  EXPECT_EQ(static_cast<COLORREF>(SendMessageA(g_hTree, TVM_GETTEXTCOLOR, 0, 0)), RGB(0, 0, 255));
  EXPECT_EQ(static_cast<COLORREF>(SendMessageA(g_hTree, TVM_GETBKCOLOR, 0, 0)), RGB(255, 255, 224));
  EXPECT_EQ(static_cast<COLORREF>(SendMessageA(g_hTree, TVM_GETLINECOLOR, 0, 0)), RGB(200, 0, 0));
  auto e = skset::ParseIni(skset::ReadIni());
  EXPECT_EQ(skset::IniValue(e, "ツリー", "テキスト色"), "0xff0000");
  EXPECT_EQ(skset::IniValue(e, "ツリー", "背景色"), "0xe0ffff");
  EXPECT_EQ(skset::IniValue(e, "ツリー", "線色"), "0xc8");
}

// True when a lies above b in the z-order of top-level windows.
bool IsAbove(HWND a, HWND b) {
  for (HWND w = GetTopWindow(nullptr); w; w = GetWindow(w, GW_HWNDNEXT)) {
    if (w == a) return true;
    if (w == b) return false;
  }
  return false;
}

TEST_F(OptionsDialogTest, TopmostTickPutsTheWindowOnTopAndUntickTakesItOff) {
  HWND other = CreateWindowExA(0, "STATIC", "other", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 50, 50, 300, 300, nullptr,
                               nullptr, nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  for (bool tick : {true, false}) {
    Run([tick](DialogDriver& d) {
      d.SetCheck(IDC_OPT_TOPMOST, tick);
      SeenBox box = Confirm(d, 1000);
      EXPECT_FALSE(box.found) << box.text;
      EXPECT_TRUE(d.WaitClosed());
    });
    EXPECT_EQ(g_settings.topmost, tick ? 1 : 0);
    EXPECT_EQ((GetWindowLongA(g_hMainWnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, tick);
    // Another window brought to the front stays behind a topmost viewer.
    SetWindowPos(other, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(other);
    sktest::PumpMessages();
    EXPECT_EQ(IsAbove(g_hMainWnd, other), tick);
  }
  DestroyWindow(other);
}

TEST_F(OptionsDialogTest, KeepExpansionBoxShowsTheOptionAndConfirmStoresIt) {
  for (bool tick : {true, false}) {
    SCOPED_TRACE(tick);
    g_settings.keepExpansion = tick ? 0 : 1;
    Run([tick](DialogDriver& d) {
      EXPECT_EQ(d.Text(IDC_OPT_KEEPEXPANSION), "再構築後も展開状態を保つ");
      EXPECT_EQ(IsDlgButtonChecked(d.dialog(), IDC_OPT_KEEPEXPANSION), tick ? BST_UNCHECKED : BST_CHECKED);
      // The box lies inside the dialog, clear of the other check box on its row.
      RECT box, topmost, client;
      GetWindowRect(d.item(IDC_OPT_KEEPEXPANSION), &box);
      GetWindowRect(d.item(IDC_OPT_TOPMOST), &topmost);
      GetClientRect(d.dialog(), &client);
      MapWindowPoints(d.dialog(), nullptr, reinterpret_cast<POINT*>(&client), 2);
      EXPECT_GE(box.left, topmost.right);
      EXPECT_LE(box.right, client.right);
      d.SetCheck(IDC_OPT_KEEPEXPANSION, tick);
      SeenBox seen = Confirm(d, 1000);
      EXPECT_FALSE(seen.found) << seen.text;
      EXPECT_TRUE(d.WaitClosed());
    });
    EXPECT_EQ(g_settings.keepExpansion, tick ? 1 : 0);
    EXPECT_EQ(skset::IniValue(skset::ParseIni(skset::ReadIni()), "ツリー", "再構築後も展開状態を保つ"), tick ? "1" : "0");
  }
}

TEST_F(OptionsDialogTest, HookFollowsTheLinkOption) {
  EXPECT_NE(IsHookInstalled(), 0);
  for (bool tick : {false, true}) {
    Run([tick](DialogDriver& d) {
      d.SetCheck(IDC_OPT_LINK, tick);
      Confirm(d, 500);
      EXPECT_TRUE(d.WaitClosed());
    });
    EXPECT_EQ(IsHookInstalled() != 0, tick);
  }
}

TEST_F(OptionsDialogTest, ConfirmWritesEveryValueToTheSettingsFileAndFocusesTheTree) {
  ASSERT_FALSE(skset::IniExists());
  INT_PTR result = Run([](DialogDriver& d) {
    d.SetText(IDC_OPT_STARTKEY, "12");
    d.SetText(IDC_OPT_HEADINGSTR, "◆");
    d.SetText(IDC_OPT_RANKCHAR, "+");
    d.SetText(IDC_OPT_DEPTH, "19");
    d.SetCheck(IDC_OPT_ACTIVATE, false);
    SeenBox box = Confirm(d, 1000);
    EXPECT_FALSE(box.found) << box.text;
    EXPECT_TRUE(d.WaitClosed());
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(GetFocus(), g_hTree);
  auto e = skset::ParseIni(skset::ReadIni());
  EXPECT_EQ(skset::IniValue(e, "秀丸", "起動キー"), "12");
  EXPECT_EQ(skset::IniValue(e, "見出し", "見出し文字列"), "◆");
  EXPECT_EQ(skset::IniValue(e, "見出し", "ランク文字"), "+");
  EXPECT_EQ(skset::IniValue(e, "ツリー", "展開する深さ"), "19");
  EXPECT_EQ(skset::IniValue(e, "オプション", "秀丸をアクティブにするか"), "0");
  EXPECT_EQ(skset::IniValue(e, "オプション", "秀丸と連動するか"), "1");
  RECT r;
  GetWindowRect(g_hMainWnd, &r);
  EXPECT_EQ(skset::IniValue(e, "ウィンドウ位置", "right"), std::to_string(r.right));
  EXPECT_EQ(e.size(), 18u);
}

// The font chooser: confirmed with a bold style, the chosen font becomes the
// tree's at 設定 (not before); the file keeps only its face, height and
// character set; 設定 without the font button keeps the tree's font.
TEST_F(OptionsDialogTest, FontChosenInTheChooserIsTheTreeFontAfterConfirm) {
  HFONT original = reinterpret_cast<HFONT>(SendMessageA(g_hTree, WM_GETFONT, 0, 0));
  Run([](DialogDriver& d) {
    Confirm(d, 500);
    EXPECT_TRUE(d.WaitClosed());
  });
  EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(g_hTree, WM_GETFONT, 0, 0)), original);

  Run([original](DialogDriver& d) {
    ChooseBoldFont(d);
    EXPECT_EQ(reinterpret_cast<HFONT>(SendMessageA(g_hTree, WM_GETFONT, 0, 0)), original)
        << "the chosen font waits for 設定";
    Confirm(d, 500);
    EXPECT_TRUE(d.WaitClosed());
  });
  LOGFONTA now;
  const auto e = ExpectBoldTreeFontKept(&now);
  EXPECT_EQ(e.size(), 18u) << "no other font key";

  // Until the settings are applied again, which makes a normal-weight font.
  ApplySettings();
  EXPECT_EQ(skset::TreeFont().lfWeight, FW_NORMAL);
}

TEST_F(OptionsDialogTest, EscAndTheCloseBoxCancel) {
  for (int way = 0; way < 2; ++way) {
    INT_PTR result = Run([way](DialogDriver& d) {
      d.SetText(IDC_OPT_STARTKEY, "9");
      if (way == 0) {
        d.PostKey(d.item(IDC_OPT_STARTKEY), VK_ESCAPE);
      } else {
        PostMessageA(d.dialog(), WM_SYSCOMMAND, SC_CLOSE, 0);
      }
      EXPECT_TRUE(d.WaitClosed());
    });
    EXPECT_EQ(result, IDCANCEL) << way;
    EXPECT_EQ(g_settings.startKey, 1) << way;
  }
}

TEST_F(OptionsDialogTest, EnterActsAsConfirm) {
  INT_PTR result = Run([](DialogDriver& d) {
    d.SetText(IDC_OPT_STARTKEY, "0");
    d.PostKey(d.item(IDC_OPT_STARTKEY), VK_RETURN);
    SeenBox box = d.WaitMessageBox();
    EXPECT_EQ(box.text, kStartKeyMessage);
    d.SetText(IDC_OPT_STARTKEY, "6");
    d.PostKey(d.item(IDC_OPT_STARTKEY), VK_RETURN);
    EXPECT_TRUE(d.WaitClosed());
  });
  EXPECT_EQ(result, IDOK);
  EXPECT_EQ(g_settings.startKey, 6);
}

// A settings refresh that arrives while the dialog is open replaces the tree's
// font; a font chosen in the dialog before it must survive it, so that 設定
// puts a live font into the tree and the file records that font. With
// キャンセル the tree keeps the refreshed font, alive.
TEST_F(OptionsDialogTest, ChosenFontSurvivesASettingsRefreshWhileTheDialogIsOpen) {
  Run([](DialogDriver& d) {
    ChooseBoldFont(d);
    RefreshSettingsOverDde();
    EXPECT_EQ(skset::TreeFont().lfWeight, FW_NORMAL) << "the refresh put its own font into the tree";
    SeenBox box = Confirm(d, 500);
    EXPECT_FALSE(box.found) << box.text;
    EXPECT_TRUE(d.WaitClosed());
  });
  HFONT tree = reinterpret_cast<HFONT>(SendMessageA(g_hTree, WM_GETFONT, 0, 0));
  ASSERT_EQ(GetObjectType(tree), static_cast<DWORD>(OBJ_FONT)) << "the tree was handed a deleted font";
  LOGFONTA now;
  const auto e = ExpectBoldTreeFontKept(&now);
  EXPECT_EQ(skset::IniValue(e, "ツリー", "フォントキャラ"), std::to_string(now.lfCharSet));

  Run([](DialogDriver& d) {
    ChooseBoldFont(d);
    RefreshSettingsOverDde();
    d.Press(IDCANCEL);
    EXPECT_TRUE(d.WaitClosed());
  });
  tree = reinterpret_cast<HFONT>(SendMessageA(g_hTree, WM_GETFONT, 0, 0));
  EXPECT_EQ(GetObjectType(tree), static_cast<DWORD>(OBJ_FONT));
  EXPECT_EQ(skset::TreeFont().lfWeight, FW_NORMAL) << "キャンセル leaves the refreshed font";
}

// Without the font button, 設定 leaves the tree's font as it is; when a
// refresh changed that font while the dialog was open, the file written by
// 設定 records the font the tree now has, not the one it had at opening.
TEST_F(OptionsDialogTest, ConfirmAfterARefreshRecordsTheTreeFontInUse) {
  const LONG before = skset::TreeFont().lfHeight;
  const LONG refreshed = before == -20 ? -24 : -20;
  Run([refreshed](DialogDriver& d) {
    skset::WriteIni("[ツリー]\r\nフォントの高さ=" + std::to_string(refreshed) + "\r\n");
    RefreshSettingsOverDde();
    EXPECT_EQ(skset::TreeFont().lfHeight, refreshed);
    SeenBox box = Confirm(d, 500);
    EXPECT_FALSE(box.found) << box.text;
    EXPECT_TRUE(d.WaitClosed());
  });
  LOGFONTA now = skset::TreeFont();
  EXPECT_EQ(now.lfHeight, refreshed);
  EXPECT_EQ(g_settings.fontHeight, refreshed);
  auto e = skset::ParseIni(skset::ReadIni());
  EXPECT_EQ(skset::IniValue(e, "ツリー", "フォントの高さ"), std::to_string(refreshed));
  EXPECT_EQ(skset::IniValue(e, "ツリー", "フォント名"), now.lfFaceName);
}

// Every horizontal face the chooser lists (font enumeration), with the
// character sets it is listed with.
struct Listed {
  std::set<std::string> faces;
  std::set<std::pair<std::string, int>> withCharset;
};

int CALLBACK NoteListed(const LOGFONTA* lf, const TEXTMETRICA*, DWORD, LPARAM lp) {
  Listed* l = reinterpret_cast<Listed*>(lp);
  if (lf->lfFaceName[0] != '@') {
    l->faces.insert(lf->lfFaceName);
    l->withCharset.insert({lf->lfFaceName, lf->lfCharSet});
  }
  return 1;
}

Listed ListedFaces() {
  Listed l;
  HDC dc = GetDC(nullptr);
  LOGFONTA all = {};
  all.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExA(dc, &all, NoteListed, reinterpret_cast<LPARAM>(&l), 0);
  ReleaseDC(nullptr, dc);
  return l;
}

// The chooser's starting face: a listed face stays; a substitute name, a
// vertical face or a face that is not installed becomes a listed horizontal
// face of the same character set; height and character set are kept.
TEST(ChooserFace, StartsOnAListedHorizontalFace) {
  Listed listed = ListedFaces();
  ASSERT_FALSE(listed.faces.empty());
  std::string someShiftJis, someAnsi;
  for (const auto& fc : listed.withCharset) {
    if (fc.second == SHIFTJIS_CHARSET && someShiftJis.empty()) someShiftJis = fc.first;
    if (fc.second == ANSI_CHARSET && someAnsi.empty()) someAnsi = fc.first;
  }
  ASSERT_FALSE(someShiftJis.empty()) << "no Japanese face installed";
  struct Case {
    std::string face;
    int charset;
    bool staysAsItIs;
  };
  const Case cases[] = {
      {"MS Shell Dlg", SHIFTJIS_CHARSET, false},  // the default GUI font's face under Wine: a substitute
      {"@" + someShiftJis, SHIFTJIS_CHARSET, false},
      {"No Such Face Anywhere", SHIFTJIS_CHARSET, false},
      {"No Such Face Anywhere", ANSI_CHARSET, false},
      {someShiftJis, SHIFTJIS_CHARSET, true},
      {someAnsi, ANSI_CHARSET, true},
  };
  for (const Case& c : cases) {
    if (c.face.empty()) continue;
    LOGFONTA lf = {};
    lf.lfHeight = -12;
    lf.lfCharSet = static_cast<BYTE>(c.charset);
    lstrcpynA(lf.lfFaceName, c.face.c_str(), LF_FACESIZE);
    SettleChooserFace(&lf);
    std::string got = lf.lfFaceName;
    EXPECT_EQ(lf.lfHeight, -12) << c.face;
    EXPECT_EQ(lf.lfCharSet, c.charset) << c.face;
    EXPECT_NE(got[0], '@') << c.face;
    if (c.staysAsItIs) {
      EXPECT_EQ(got, c.face);
    } else {
      EXPECT_TRUE(listed.withCharset.count({got, c.charset})) << c.face << " became " << got;
    }
  }
}

// The chooser itself, opened by the font button on the tree's default font:
// no vertical face in its list, and it opens on a listed horizontal face at
// the size of the tree's font, not on its first entry at size 6.
TEST_F(OptionsDialogTest, FontChooserListsNoVerticalFaceAndOpensOnTheTreeFontSize) {
  LOGFONTA tree = skset::TreeFont();
  HDC dc = GetDC(nullptr);
  const int points = MulDiv(tree.lfHeight < 0 ? -tree.lfHeight : tree.lfHeight, 72, GetDeviceCaps(dc, LOGPIXELSY));
  ReleaseDC(nullptr, dc);
  Listed listed = ListedFaces();
  Run([&](DialogDriver& d) {
    d.Press(IDC_OPT_FONT);
    HWND chooser = d.WaitOwnedDialog(cmb1);
    ASSERT_NE(chooser, nullptr) << "font chooser did not open";
    HWND faces = GetDlgItem(chooser, cmb1);
    int count = static_cast<int>(SendMessageA(faces, CB_GETCOUNT, 0, 0));
    EXPECT_GT(count, 0);
    for (int i = 0; i < count; ++i) {
      char face[LF_FACESIZE + 8] = "";
      if (SendMessageA(faces, CB_GETLBTEXTLEN, i, 0) < static_cast<LRESULT>(sizeof face))
        SendMessageA(faces, CB_GETLBTEXT, i, reinterpret_cast<LPARAM>(face));
      EXPECT_NE(face[0], '@') << "vertical face listed: " << face;
    }
    char start[LF_FACESIZE + 8] = "";
    GetDlgItemTextA(chooser, cmb1, start, sizeof start);
    EXPECT_NE(start[0], '@') << start;
    EXPECT_TRUE(listed.faces.count(start)) << "opened on " << start;
    char size[16] = "";
    GetDlgItemTextA(chooser, cmb3, size, sizeof size);
    EXPECT_EQ(std::string(size), std::to_string(points)) << "opened on " << start << " at " << size;
    d.CloseAll();
  });
}

}  // namespace
