// The heading rules dialog (IDM_HEADINGRULES): three check boxes and the
// symbol list. 設定 checks the list first; a list the rules cannot use is
// refused with a message, the dialog stays open and nothing is saved.
#include <cstring>
#include <string>

#include "common/heading_rules.h"
#include "common/text_rules.h"
#include "viewer/res/resource.h"
#include "viewer/settings/heading_rules_settings.h"
#include "viewer/settings/settings.h"
#include "viewer/shell/shell.h"

namespace {

// Fills the controls from the viewer's globals at opening, and on IDOK gathers what they hold into
// locals first. OnConfirm passes the outcome of CheckRuleSymbols to ProblemText, and any message
// it ends up with returns before a global is touched. After that the order matters: globals,
// settings file, signal, close, because both the save and the answer given to bridges are made
// from the globals.
const char MSG_TOO_MANY[] = "行頭の記号は8文字までです。";
const char MSG_CONTROL[] = "行頭の記号に制御文字は使えません。";
const char MSG_HALF_WIDTH[] = "行頭の記号は全角の記号で入力してください。半角文字は使えません。";
const char MSG_SPACE[] = "行頭の記号に全角の空白は使えません。";
const char MSG_REPEATED[] = "同じ記号が二度入力されています。";
const char MSG_HEADING_STRING[] = "見出し文字列の文字は行頭の記号にできません。";
const char MSG_EMPTY[] = "行頭の記号を入力してください。";

void Check(HWND dlg, int id, bool on) { CheckDlgButton(dlg, id, on ? BST_CHECKED : BST_UNCHECKED); }
bool Checked(HWND dlg, int id) { return IsDlgButtonChecked(dlg, id) == BST_CHECKED; }

BOOL OnInit(HWND dlg) {
  Check(dlg, IDC_RULES_MARKDOWN, g_headingRules.markdown);
  Check(dlg, IDC_RULES_AOZORA, g_headingRules.aozora);
  Check(dlg, IDC_RULES_CHAPTERS, g_headingRules.chapters);
  // The symbol rule is shown from its own two globals, not from g_headingRules, which carries no
  // trace of a list kept while the rule is off.
  Check(dlg, IDC_RULES_SYMBOLS_ON, g_ruleSymbolsOn);
  SendDlgItemMessageA(dlg, IDC_RULES_SYMBOLS, EM_LIMITTEXT, 64, 0);
  SetDlgItemTextA(dlg, IDC_RULES_SYMBOLS, g_ruleSymbolsText);
  return TRUE;
}

// A null result means the list is usable, which OnConfirm relies on: kNone leaves the switch and
// reaches the return at the end.
const char* ProblemText(SymbolsProblem p) {
  switch (p) {
    case SymbolsProblem::kTooMany:
      return MSG_TOO_MANY;
    case SymbolsProblem::kControl:
      return MSG_CONTROL;
    case SymbolsProblem::kHalfWidth:
      return MSG_HALF_WIDTH;
    case SymbolsProblem::kSpace:
      return MSG_SPACE;
    case SymbolsProblem::kRepeated:
      return MSG_REPEATED;
    case SymbolsProblem::kHeadingString:
      return MSG_HEADING_STRING;
    case SymbolsProblem::kNone:
      break;
  }
  return nullptr;
}

void OnConfirm(HWND dlg) {
  char typed[256];
  GetDlgItemTextA(dlg, IDC_RULES_SYMBOLS, typed, sizeof typed);
  typed[sizeof typed - 1] = '\0';
  const size_t len = CharacterPrefix(typed, strlen(typed), sizeof typed - 1);
  const bool symbolsOn = Checked(dlg, IDC_RULES_SYMBOLS_ON);
  // The list is tested even with its box cleared, since it is stored either way.
  const SymbolsProblem problem =
      CheckRuleSymbols(typed, len, g_settings.headingString, strlen(g_settings.headingString), nullptr);
  const char* message = ProblemText(problem);
  // An empty list is refused only while its box is checked; with the box cleared it is accepted
  // and stored as empty.
  if (!message && symbolsOn && len == 0) message = MSG_EMPTY;
  if (message) {
    ShowViewerError(dlg, message);
    SetFocus(GetDlgItem(dlg, IDC_RULES_SYMBOLS));
    return;
  }
  HeadingRules rules;
  rules.markdown = Checked(dlg, IDC_RULES_MARKDOWN);
  rules.aozora = Checked(dlg, IDC_RULES_AOZORA);
  rules.chapters = Checked(dlg, IDC_RULES_CHAPTERS);
  // The copy precedes the use of g_ruleSymbolsText below, which would otherwise hand the old list
  // to rules.symbols.
  CopyBoundedN(g_ruleSymbolsText, sizeof g_ruleSymbolsText, typed, len);
  g_ruleSymbolsOn = symbolsOn;
  if (symbolsOn) rules.symbols = g_ruleSymbolsText;
  g_headingRules = rules;
  SaveHeadingRules();
  SignalHeadingRulesChanged();
  EndDialog(dlg, IDOK);
}

}  // namespace

INT_PTR CALLBACK HeadingRulesDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      return OnInit(dlg);
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          OnConfirm(dlg);
          return TRUE;
        case IDCANCEL:
          EndDialog(dlg, IDCANCEL);
          return TRUE;
      }
      break;
  }
  return FALSE;
}
