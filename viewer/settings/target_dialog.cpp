// Command 447 「目標を設定...」: the selected file's target in sheets or
// characters, and how every file is counted (the page format, ruby and
// annotations). What was typed is checked before anything is kept; a refused
// amount or format leaves the dialog open with a message.
#include <windows.h>

#include <cstdio>
#include <string>

#include "viewer/res/resource.h"
#include "viewer/settings/counting_settings.h"
#include "viewer/settings/target_dialog.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/count_status.h"
#include "viewer/tree/tree.h"
#include "viewer/tree/tree_tools.h"

namespace {

// Sets one file's target together with counting rules shared by all files. OpenTargetDialog finds
// the file of the selected tree item and puts its name in g_fileName, which must be set before the
// dialog starts because OnInit loads by it and OnOk saves by it. The format list is only a
// shortcut that fills the column and row fields; OnOk reads those fields, never the list. While
// the dialog is open, TargetDialogProc keeps the list and the fields in step.
struct Format {
  const char* name;
  uint32_t columns, rows;
};
const Format kFormats[] = {{"20×20", 20, 20}, {"40×30", 40, 30}, {"42×34", 42, 34}, {"40×40", 40, 40},
                           {"指定", 0, 0}};
// Index of the last entry of kFormats, which also serves as its position in the combo box. A
// format added to the table must go before that entry, and this number must grow with it.
const int kCustomFormat = 4;

const char MSG_NO_FILE[] = "項目が選択されていないかファイルが登録されていません。";
const char MSG_BAD_SIDE[] = "用紙の列数と行数は10から60までです。";

std::string g_fileName;  // the file the open dialog sets a target for

// The search stops before the custom entry, so its 0 by 0 is never compared: 40 by 30 gives 1, 25
// by 25 gives 4.
int FormatIndex(const CountRules& rules) {
  for (int i = 0; i < kCustomFormat; ++i)
    if (kFormats[i].columns == rules.columns && kFormats[i].rows == rules.rows) return i;
  return kCustomFormat;
}

void SetNumber(HWND dlg, int id, uint32_t n) { SetDlgItemTextA(dlg, id, std::to_string(n).c_str()); }

void ShowSides(HWND dlg, uint32_t columns, uint32_t rows) {
  SetNumber(dlg, IDC_TGT_COLUMNS, columns);
  SetNumber(dlg, IDC_TGT_ROWS, rows);
}

void OnInit(HWND dlg) {
  SetDlgItemTextA(dlg, IDC_TGT_FILE, g_fileName.c_str());
  const CountTarget target = LoadTarget(g_fileName.c_str());
  const int unit = target.unit == CountTarget::SHEETS       ? IDC_TGT_SHEETS
                   : target.unit == CountTarget::CHARACTERS ? IDC_TGT_CHARS
                                                            : IDC_TGT_NONE;
  CheckRadioButton(dlg, IDC_TGT_NONE, IDC_TGT_CHARS, unit);
  // Without a unit the amount field stays blank rather than showing a number that means nothing.
  if (target.unit != CountTarget::NONE) SetNumber(dlg, IDC_TGT_AMOUNT, target.amount);
  HWND combo = GetDlgItem(dlg, IDC_TGT_FORMAT);
  for (const Format& f : kFormats) SendMessageA(combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(f.name));
  SendMessageA(combo, CB_SETCURSEL, static_cast<WPARAM>(FormatIndex(g_countRules)), 0);
  // CB_SETCURSEL sends no CBN_SELCHANGE, so the fields have to be filled here as well.
  ShowSides(dlg, g_countRules.columns, g_countRules.rows);
  CheckDlgButton(dlg, IDC_TGT_SKIPRUBY, g_countRules.skipRuby ? BST_CHECKED : BST_UNCHECKED);
}

// A side as typed: 10 to 60, else false.
bool ReadSide(HWND dlg, int id, uint32_t* out) {
  char text[16] = "";
  GetDlgItemTextA(dlg, id, text, sizeof text);
  char* end = nullptr;
  const long v = strtol(text, &end, 10);
  // The whole text must be a number: "20" passes, while an empty field, "20a", "9" and "61" fail.
  // *out is written only on success.
  if (end == text || *end || v < static_cast<long>(MANUSCRIPT_MIN_SIDE) || v > static_cast<long>(MANUSCRIPT_MAX_SIDE))
    return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

// Selecting the whole field lets the next keystroke replace the refused text.
void Refuse(HWND dlg, int focus, const char* message) {
  MessageBoxA(dlg, message, "Sorakaneエラー", MB_OK | MB_ICONERROR);
  HWND field = GetDlgItem(dlg, focus);
  SetFocus(field);
  SendMessageA(field, EM_SETSEL, 0, -1);
}

void OnOk(HWND dlg) {
  CountTarget target;
  if (IsDlgButtonChecked(dlg, IDC_TGT_SHEETS) == BST_CHECKED) target.unit = CountTarget::SHEETS;
  if (IsDlgButtonChecked(dlg, IDC_TGT_CHARS) == BST_CHECKED) target.unit = CountTarget::CHARACTERS;
  char typed[64] = "";
  GetDlgItemTextA(dlg, IDC_TGT_AMOUNT, typed, sizeof typed);
  // An empty string means the amount was accepted; otherwise the string is the message to show.
  const std::string refused = CheckTargetInput(typed, target.unit, &target.amount);
  if (!refused.empty()) {
    Refuse(dlg, IDC_TGT_AMOUNT, refused.c_str());
    return;
  }
  CountRules rules;
  if (!ReadSide(dlg, IDC_TGT_COLUMNS, &rules.columns)) {
    Refuse(dlg, IDC_TGT_COLUMNS, MSG_BAD_SIDE);
    return;
  }
  if (!ReadSide(dlg, IDC_TGT_ROWS, &rules.rows)) {
    Refuse(dlg, IDC_TGT_ROWS, MSG_BAD_SIDE);
    return;
  }
  rules.skipRuby = IsDlgButtonChecked(dlg, IDC_TGT_SKIPRUBY) == BST_CHECKED;
  // Saving starts only after the amount and both sides have passed, so a bad row count cannot
  // leave a new target stored with old rules.
  SaveTarget(g_fileName.c_str(), target);
  if (!(rules == g_countRules)) {
    g_countRules = rules;
    SaveCountingSettings();
  }
  EndDialog(dlg, IDOK);
}

}  // namespace

INT_PTR CALLBACK TargetDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM) {
  switch (msg) {
    case WM_INITDIALOG:
      OnInit(dlg);
      return TRUE;
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          OnOk(dlg);
          return TRUE;
        case IDCANCEL:
          EndDialog(dlg, IDCANCEL);
          return TRUE;
        case IDC_TGT_FORMAT:
          // Choosing the custom entry leaves the numbers as they are, ready for editing.
          if (HIWORD(wParam) == CBN_SELCHANGE) {
            const LRESULT i = SendDlgItemMessageA(dlg, IDC_TGT_FORMAT, CB_GETCURSEL, 0, 0);
            if (i >= 0 && i < kCustomFormat) ShowSides(dlg, kFormats[i].columns, kFormats[i].rows);
          }
          return TRUE;
        case IDC_TGT_COLUMNS:
        case IDC_TGT_ROWS:
          // ShowSides also raises EN_CHANGE when it fills the fields. The focus test lets only
          // typing switch the list to custom; without it, picking 40×30 would jump to custom at
          // once.
          if (HIWORD(wParam) == EN_CHANGE && GetFocus() == reinterpret_cast<HWND>(GetDlgItem(dlg, LOWORD(wParam))))
            SendDlgItemMessageA(dlg, IDC_TGT_FORMAT, CB_SETCURSEL, kCustomFormat, 0);
          return TRUE;
        case IDC_TGT_AMOUNT:
          // Typing an amount with no unit chosen means sheets.
          if (HIWORD(wParam) == EN_CHANGE && IsDlgButtonChecked(dlg, IDC_TGT_NONE) == BST_CHECKED &&
              GetFocus() == GetDlgItem(dlg, IDC_TGT_AMOUNT) && GetWindowTextLengthA(GetDlgItem(dlg, IDC_TGT_AMOUNT)) > 0)
            CheckRadioButton(dlg, IDC_TGT_NONE, IDC_TGT_CHARS, IDC_TGT_SHEETS);
          return TRUE;
      }
      return FALSE;
  }
  return FALSE;
}

void SetTargetDialogFile(const char* fileName) { g_fileName = fileName ? fileName : ""; }

void OpenTargetDialog(HWND owner) {
  // No tree, no selection and an item without a file node all end in the same message.
  HTREEITEM sel = g_hTree ? TreeView_GetSelection(g_hTree) : nullptr;
  HTREEITEM file = sel ? FileNodeOfItem(sel) : nullptr;
  if (!file) {
    ShowViewerError(g_hTree, MSG_NO_FILE);
    return;
  }
  g_fileName = FileNameOfNode(g_hTree, file);
  RunModalDialog(owner, "TARGETDIALOG", TargetDialogProc);
  // The dialog's result is not looked at, so these two calls follow a cancel too.
  UpdateCountPart();
  ForgetSectionTipItem(file);
}
