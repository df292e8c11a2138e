// The heading rules dialog and its settings section, on the real main
// window: what 設定 saves, what it refuses (with the message and nothing
// saved), what the file gives when its section holds garbage, and the answer
// of the rules request; the command's place in both menus.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "common/heading_rules.h"
#include "common/link_names.h"
#include "tests/wine/settings/settings_harness.h"
#include "viewer/link/link.h"
#include "viewer/res/resource.h"
#include "viewer/settings/heading_rules_settings.h"
#include "viewer/settings/settings.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/tree.h"

namespace {

using skset::DialogDriver;
using skset::SeenBox;

// Drives HEADINGRULES through scripts and compares three views of the result: the answer to
// ITEM_HEADINGRULES, the entries in the settings file and the viewer's globals. The answer has
// four lines: heading string, rank character, words of the rules that are on, and symbols. Tests
// of the dialog work on the viewer SetUp started, while the garbage test closes it, writes a file
// and starts it again so that the section is read afresh. The menu test only loads the two menu
// resources.
const char kCaption[] = "Sorakaneエラー";
// The garbage test spells this name out in its file text, so the two must change together.
const char kSection[] = "見出しの形式";

class HeadingRulesDialogTest : public skset::ViewerTest {
 protected:
  void SetUp() override {
    skset::DeleteIni();
    StartViewer();
  }
  INT_PTR Run(const std::function<void(DialogDriver&)>& script) {
    return skset::RunDialog("HEADINGRULES", HeadingRulesDialogProc, script);
  }
};

TEST_F(HeadingRulesDialogTest, ConfirmedChoiceIsSavedAnsweredAndShownAgain) {
  EXPECT_EQ(AnswerRequest(ITEM_HEADINGRULES), "//\n.\n\n\n") << "every rule off without the section";
  INT_PTR result = Run([](DialogDriver& d) {
    d.SetCheck(IDC_RULES_MARKDOWN, true);
    d.SetCheck(IDC_RULES_CHAPTERS, true);
    d.SetCheck(IDC_RULES_SYMBOLS_ON, true);
    d.SetText(IDC_RULES_SYMBOLS, "■□◆");
    d.Press(IDOK);
    SeenBox box = d.WaitMessageBox(1000);
    EXPECT_FALSE(box.found) << box.text;
    EXPECT_TRUE(d.WaitClosed());
  });
  EXPECT_EQ(result, IDOK);
  // Markdown and chapters were ticked, so the third line names both, with a space between; the
  // fourth carries the symbols.
  EXPECT_EQ(AnswerRequest(ITEM_HEADINGRULES), "//\n.\nmarkdown chapters\n■□◆\n");
  const auto e = skset::ParseIni(skset::ReadIni());
  EXPECT_EQ(skset::IniValue(e, kSection, "Markdownの見出し"), "1");
  // A rule that is off is written as 0, not left out.
  EXPECT_EQ(skset::IniValue(e, kSection, "青空文庫の見出し注記"), "0");
  EXPECT_EQ(skset::IniValue(e, kSection, "章立ての行"), "1");
  EXPECT_EQ(skset::IniValue(e, kSection, "行頭の記号を使う"), "1");
  EXPECT_EQ(skset::IniValue(e, kSection, "行頭の記号"), "■□◆");
  // The request drops nothing pending.
  SetPendingRequest(REQ_RESET);
  // The answer itself is ignored here; only its effect on the pending request matters.
  AnswerRequest(ITEM_HEADINGRULES);
  EXPECT_STREQ(PendingRequest(), REQ_RESET);
  ClearPendingRequest();

  // Opened again, the dialog shows what was saved; the symbols switched off
  // are kept for the next time but not answered.
  Run([](DialogDriver& d) {
    EXPECT_EQ(IsDlgButtonChecked(d.dialog(), IDC_RULES_MARKDOWN), BST_CHECKED);
    EXPECT_EQ(IsDlgButtonChecked(d.dialog(), IDC_RULES_AOZORA), BST_UNCHECKED);
    EXPECT_EQ(d.Text(IDC_RULES_SYMBOLS), "■□◆");
    d.SetCheck(IDC_RULES_SYMBOLS_ON, false);
    d.Press(IDOK);
    EXPECT_TRUE(d.WaitClosed());
  });
  // The fourth line is empty while g_ruleSymbolsText still holds the text: the switch decides what
  // is answered, not what is kept.
  EXPECT_EQ(AnswerRequest(ITEM_HEADINGRULES), "//\n.\nmarkdown chapters\n\n");
  EXPECT_STREQ(g_ruleSymbolsText, "■□◆");
}

TEST_F(HeadingRulesDialogTest, BadSymbolsAreRefusedWithTheirMessageAndNothingIsSaved) {
  // Needed by the ■◎ case below, which must clash with the current heading string.
  lstrcpyA(g_settings.headingString, "◎");
  struct Bad {
    const char* symbols;
    const char* message;
  };
  // The first entry has nine symbols, one over the limit. The half-width kana is refused like the
  // asterisk, while the tab has a message of its own.
  const Bad bad[] = {
      {"■□◆◇●○★☆※", "行頭の記号は8文字までです。"},
      {"■*", "行頭の記号は全角の記号で入力してください。半角文字は使えません。"},
      {"■ｱ", "行頭の記号は全角の記号で入力してください。半角文字は使えません。"},
      {"■\t", "行頭の記号に制御文字は使えません。"},
      {"■　◆", "行頭の記号に全角の空白は使えません。"},
      {"■◆■", "同じ記号が二度入力されています。"},
      {"■◎", "見出し文字列の文字は行頭の記号にできません。"},
      {"", "行頭の記号を入力してください。"},
  };
  Run([&](DialogDriver& d) {
    d.SetCheck(IDC_RULES_CHAPTERS, true);
    d.SetCheck(IDC_RULES_SYMBOLS_ON, true);
    // All cases use one open dialog, so each refusal must leave it usable for the next.
    for (const Bad& b : bad) {
      d.SetText(IDC_RULES_SYMBOLS, b.symbols);
      d.Press(IDOK);
      SeenBox box = d.WaitMessageBox(3000);
      EXPECT_TRUE(box.found) << b.symbols;
      EXPECT_EQ(box.caption, kCaption) << b.symbols;
      EXPECT_EQ(box.text, b.message) << b.symbols;
      EXPECT_TRUE(d.IsOpen()) << b.symbols;
    }
    d.Press(IDCANCEL);
    EXPECT_TRUE(d.WaitClosed());
  });
  for (const skset::IniEntry& e : skset::ParseIni(skset::ReadIni())) EXPECT_NE(e.section, kSection) << e.key;
  // The chapters box was ticked throughout, so this shows that a refusal stores none of the
  // choices, not even the valid ones.
  EXPECT_FALSE(AnyHeadingRule(g_headingRules));
}

TEST_F(HeadingRulesDialogTest, GarbageInTheSectionReadsAsOffForWhatCannotBeRead) {
  // Closing the viewer saves its settings, so it has to be closed before the file is written, or
  // it would overwrite the garbage.
  CloseViewer();
  skset::WriteIni(
      "[見出しの形式]\r\n"
      "Markdownの見出し=yes\r\n"
      "青空文庫の見出し注記=1\r\n"
      "章立ての行=2\r\n"
      "行頭の記号を使う=1\r\n"
      "行頭の記号=■■**\x01\r\n");
  StartViewer();
  // Only 1 switches a rule on: yes and 2 read as off, which leaves aozora. The unusable symbol
  // text is dropped and its switch goes off too, although the file says 1.
  EXPECT_EQ(AnswerRequest(ITEM_HEADINGRULES), "//\n.\naozora\n\n");
  EXPECT_FALSE(g_ruleSymbolsOn);
  EXPECT_STREQ(g_ruleSymbolsText, "");

  CloseViewer();
  skset::WriteIni("[見出しの形式]\r\n\x81\x82\x83=\xff\xfe\r\n=1\r\nMarkdownの見出し= 1 \r\n行頭の記号=\x81\r\n");
  StartViewer();
  // Blanks around the 1 are accepted, and the unreadable key and the empty key do not stop the
  // later Markdown entry from being read.
  EXPECT_EQ(AnswerRequest(ITEM_HEADINGRULES), "//\n.\nmarkdown\n\n");
}

TEST_F(HeadingRulesDialogTest, CommandStandsBesideTheWritersToolsAndBeforeTheEnd) {
  for (const char* menuName : {"IDM_MENU", "IDM_CONTXMENU"}) {
    HMENU menu = LoadMenuA(GetModuleHandleA(nullptr), menuName);
    ASSERT_NE(menu, nullptr) << menuName;
    HMENU first = GetSubMenu(menu, 0);
    const int n = GetMenuItemCount(first);
    // Keeps the indexes n - 1 and n - 2 below valid.
    ASSERT_GE(n, 4);
    EXPECT_EQ(GetMenuItemID(first, n - 1), static_cast<UINT>(IDM_EXIT)) << menuName;
    // GetMenuItemID gives 0 for a separator.
    EXPECT_EQ(GetMenuItemID(first, n - 2), 0u) << menuName << ": the separator before 終了";
    int find = -1;
    for (int i = 0; i < n; ++i) {
      if (GetMenuItemID(first, i) == static_cast<UINT>(IDM_FINDHEADING)) find = i;
    }
    ASSERT_GE(find, 0) << menuName;
    // With IDM_EXIT last, find + 1 is still inside the menu.
    EXPECT_EQ(GetMenuItemID(first, find + 1), static_cast<UINT>(IDM_HEADINGRULES)) << menuName;
    char text[64] = "";
    GetMenuStringA(first, IDM_HEADINGRULES, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, "見出しの形式(&K)...") << menuName;
    // This menu belongs to no window, so nothing else would free it.
    DestroyMenu(menu);
  }
}

}  // namespace
