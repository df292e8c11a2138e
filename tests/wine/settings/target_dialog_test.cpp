// The target dialog on the real main window, in-process: amounts and formats
// it refuses (with a message, the dialog left open and the file untouched),
// a target and a format kept in Sorakane.ini and found again by a viewer
// started anew, and settings sections full of garbage read as no target and
// the default format.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "common/count_target.h"
#include "common/link_names.h"
#include "tests/wine/settings/settings_harness.h"
#include "viewer/link/link.h"
#include "viewer/res/resource.h"
#include "viewer/settings/counting_settings.h"
#include "viewer/settings/target_dialog.h"

namespace {

using skset::DialogDriver;
using skset::SeenBox;

// The caption expected on each refusal box.
const char kCaption[] = "Sorakaneエラー";

// Each test gets a viewer that started without a settings file. Run drives the dialog, and Value
// then looks at what reached the disk rather than at the viewer's memory.
class TargetDialogTest : public skset::ViewerTest {
 protected:
  // The file goes first, because the viewer reads it while starting.
  void SetUp() override {
    skset::DeleteIni();
    StartViewer();
  }
  // RunDialog passes no parameter on to the dialog, so the file name is set before it opens. The
  // result is the button that ended the dialog, or -2 when it never showed.
  INT_PTR Run(const char* file, const std::function<void(DialogDriver&)>& script) {
    SetTargetDialogFile(file);
    return skset::RunDialog("TARGETDIALOG", TargetDialogProc, script);
  }
  // Reads and parses the file anew on each call, so a value just saved is seen. Pass found to tell
  // a missing key from an empty value.
  static std::string Value(const char* section, const char* key, bool* found = nullptr) {
    return skset::IniValue(skset::ParseIni(skset::ReadIni()), section, key, found);
  }
};

TEST_F(TargetDialogTest, BadAmountsAndFormatsAreRefusedWithAMessage) {
  struct Case {
    int unit;
    const char* amount;
    const char* columns;
    const char* rows;
    const char* message;
  };
  // The numbers sit one step outside the limits: 100001 sheets, 40000001 characters, 9 columns, 61
  // rows. The last row shows that the format is checked even when no target is chosen.
  const Case cases[] = {
      {IDC_TGT_SHEETS, "0", "20", "20", "目標は1以上にしてください。"},
      {IDC_TGT_SHEETS, "-3", "20", "20", "目標は1以上にしてください。"},
      {IDC_TGT_CHARS, "-3", "20", "20", "目標は1以上にしてください。"},
      {IDC_TGT_SHEETS, "abc", "20", "20", "目標には数字を入れてください。"},
      {IDC_TGT_SHEETS, "", "20", "20", "目標には数字を入れてください。"},
      {IDC_TGT_SHEETS, "100001", "20", "20", "目標は100,000枚までです。"},
      {IDC_TGT_CHARS, "40000001", "20", "20", "目標は40,000,000字までです。"},
      {IDC_TGT_SHEETS, "30", "9", "20", "用紙の列数と行数は10から60までです。"},
      {IDC_TGT_SHEETS, "30", "20", "61", "用紙の列数と行数は10から60までです。"},
      {IDC_TGT_NONE, "", "", "20", "用紙の列数と行数は10から60までです。"},
  };
  for (const Case& c : cases) {
    const INT_PTR result = Run("本.txt", [&](DialogDriver& d) {
      // BM_SETCHECK changes just the button it is sent to, so the default choice is cleared by
      // hand or two units would be checked. In the last case the next line checks it again.
      SendMessageA(d.item(IDC_TGT_NONE), BM_SETCHECK, BST_UNCHECKED, 0);
      d.SetCheck(c.unit, true);
      d.SetText(IDC_TGT_AMOUNT, c.amount);
      d.SetText(IDC_TGT_COLUMNS, c.columns);
      d.SetText(IDC_TGT_ROWS, c.rows);
      d.Press(IDOK);
      const SeenBox box = d.WaitMessageBox();
      EXPECT_TRUE(box.found) << c.amount;
      EXPECT_EQ(box.caption, kCaption);
      EXPECT_EQ(box.text, c.message) << c.amount << " " << c.columns << "x" << c.rows;
      EXPECT_TRUE(d.IsOpen()) << "the dialog stays for a correction";
      // Cancelling here makes IDCANCEL the expected result, so a refused OK that ended the dialog
      // would show.
      d.Press(IDCANCEL);
      EXPECT_TRUE(d.WaitClosed());
    });
    EXPECT_EQ(result, IDCANCEL) << c.amount;
    // Starts as true, so that a lookup which never reports back fails the test too.
    bool found = true;
    Value("目標", "本.txt", &found);
    EXPECT_FALSE(found) << c.amount << ": nothing kept";
    // The rules in memory must be untouched as well, not just the file.
    EXPECT_TRUE(g_countRules == CountRules());
  }
}

TEST_F(TargetDialogTest, TargetAndFormatSurviveARestart) {
  const INT_PTR result = Run("本.txt", [&](DialogDriver& d) {
    EXPECT_EQ(d.Text(IDC_TGT_FILE), "本.txt");
    EXPECT_EQ(d.Text(IDC_TGT_COLUMNS), "20");
    EXPECT_EQ(d.Text(IDC_TGT_ROWS), "20");
    EXPECT_EQ(SendMessageA(d.item(IDC_TGT_SKIPRUBY), BM_GETCHECK, 0, 0), BST_CHECKED) << "on by default";
    SendMessageA(d.item(IDC_TGT_NONE), BM_SETCHECK, BST_UNCHECKED, 0);
    d.SetCheck(IDC_TGT_SHEETS, true);
    d.SetText(IDC_TGT_AMOUNT, "350");
    d.SetText(IDC_TGT_COLUMNS, "42");
    d.SetText(IDC_TGT_ROWS, "34");
    d.SetCheck(IDC_TGT_SKIPRUBY, false);
    d.Press(IDOK);
    // A shorter limit than the usual 5000 ms, since no box should come.
    EXPECT_FALSE(d.WaitMessageBox(1000).found);
    EXPECT_TRUE(d.WaitClosed());
  });
  EXPECT_EQ(result, IDOK);
  // The target is kept per file name, as a unit word and an amount. The format below is kept once,
  // for all files.
  EXPECT_EQ(Value("目標", "本.txt"), "sheets 350");
  EXPECT_EQ(Value("数え方", "列数"), "42");
  EXPECT_EQ(Value("数え方", "行数"), "34");
  EXPECT_EQ(Value("数え方", "ルビと注記を数えない"), "0");
  EXPECT_EQ(AnswerRequest(ITEM_COUNTING), "42x34 0");

  CloseViewer();
  // The process lives on across this restart and so do its globals. Back at the defaults, 42x34
  // can come only from the file.
  g_countRules = CountRules();
  StartViewer();
  EXPECT_TRUE(LoadTarget("本.txt") == ParseTargetValue("sheets 350"));
  EXPECT_EQ(AnswerRequest(ITEM_COUNTING), "42x34 0") << "the bridge counts as the writer chose";
  Run("本.txt", [&](DialogDriver& d) {
    EXPECT_EQ(SendMessageA(d.item(IDC_TGT_SHEETS), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(d.Text(IDC_TGT_AMOUNT), "350");
    EXPECT_EQ(d.Text(IDC_TGT_COLUMNS), "42");
    // The index counts from 0, so this is the third entry.
    EXPECT_EQ(SendMessageA(d.item(IDC_TGT_FORMAT), CB_GETCURSEL, 0, 0), 2) << "42×34 is one of the list";
    EXPECT_EQ(SendMessageA(d.item(IDC_TGT_SKIPRUBY), BM_GETCHECK, 0, 0), BST_UNCHECKED);
    // No target any more: the key goes.
    d.SetCheck(IDC_TGT_SHEETS, false);
    d.SetCheck(IDC_TGT_NONE, true);
    d.Press(IDOK);
    EXPECT_TRUE(d.WaitClosed());
  });
  bool found = true;
  Value("目標", "本.txt", &found);
  EXPECT_FALSE(found);
  // Another file's target is its own.
  SaveTarget("別.txt", ParseTargetValue("characters 120000"));
  EXPECT_TRUE(LoadTarget("本.txt") == CountTarget());
  EXPECT_EQ(Value("目標", "別.txt"), "characters 120000");
}

TEST_F(TargetDialogTest, GarbageInTheSectionsReadsAsNoTarget) {
  // Closing saves the settings, so the garbage is written after it and read by the next start.
  CloseViewer();
  // Each bad line fails in its own way: no number, a negative one, one above the limit, half a
  // double-byte character, an empty key.
  skset::WriteIni(
      "[目標]\r\n本.txt=sheets abc\r\n二.txt=characters -5\r\n三.txt=sheets 100001\r\n四.txt=\x81\r\n"
      "=sheets 3\r\n五.txt=sheets 12\r\n"
      "[数え方]\r\n列数=abc\r\n行数=999\r\nルビと注記を数えない=x\r\n");
  StartViewer();
  for (const char* name : {"本.txt", "二.txt", "三.txt", "四.txt", "", "無い.txt"})
    EXPECT_TRUE(LoadTarget(name) == CountTarget()) << name;
  EXPECT_TRUE(LoadTarget("五.txt") == ParseTargetValue("sheets 12")) << "a good key among bad ones still reads";
  // 999 rows fall back to 20; they are not pulled in to the limit of 60.
  EXPECT_EQ(g_countRules.columns, 20u);
  EXPECT_EQ(g_countRules.rows, 20u);
  EXPECT_TRUE(g_countRules.skipRuby) << "the option stays on unless it says 0";
  Run("本.txt", [&](DialogDriver& d) {
    EXPECT_EQ(SendMessageA(d.item(IDC_TGT_NONE), BM_GETCHECK, 0, 0), BST_CHECKED);
    EXPECT_EQ(d.Text(IDC_TGT_AMOUNT), "");
    d.Press(IDCANCEL);
    EXPECT_TRUE(d.WaitClosed());
  });
}

}  // namespace
