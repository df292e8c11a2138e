// The options dialog "OptionDialog": every setting but the window position,
// edited on working copies and tested, applied and saved together at 設定.
#include "viewer/settings/settings.h"

#include <commdlg.h>

#include <cstring>

#include "common/text_rules.h"
#include "viewer/res/resource.h"
#include "viewer/settings/chooser_face.h"
#include "common/ini_values.h"
#include "viewer/settings/heading_rules_settings.h"
#include "viewer/settings/tree_fonts.h"
#include "viewer/shell/shell.h"

namespace {

const char ERROR_CAPTION[] = "Sorakaneエラー";
const char MSG_STARTKEY[] = "秀丸マクロに登録したキーを1から12までの間で入力してください";
const char MSG_RANKCHAR[] = "ランク文字を一文字だけ入力してください";
const char MSG_DEPTH[] = "「自動的に展開する深さを０から１９の間で入力してください」";

// Working copies, taken at every opening and read at 設定.
struct WorkingCopies {
  char fontName[256];
  LONG fontHeight;
  int fontCharset;
  COLORREF textColor;
  COLORREF backColor;
  COLORREF lineColor;
};
WorkingCopies g_work;

// The font made from the font chooser's last result, and whether it was
// chosen during this opening of the dialog. While the dialog is open it is
// kept from deletion (KeepTreeFont): a settings refresh that arrives through
// the dialog's loop replaces the tree's font but must not delete this one,
// which 設定 may still put into the tree.
HFONT g_chosenFont;
bool g_fontChosenNow;

COLORREF* SwatchColor(UINT id) {
  switch (id) {
    case IDC_OPT_TEXTCOLOR: return &g_work.textColor;
    case IDC_OPT_BACKCOLOR: return &g_work.backColor;
    case IDC_OPT_LINECOLOR: return &g_work.lineColor;
    default: return nullptr;
  }
}

UINT ReadUnsigned(HWND dlg, int id) {
  BOOL ok = FALSE;
  UINT n = GetDlgItemInt(dlg, id, &ok, FALSE);
  return ok ? n : 0;
}

void ShowError(HWND dlg, const char* text) { MessageBoxA(dlg, text, ERROR_CAPTION, MB_OK); }

BOOL OnInitDialog(HWND dlg) {
  const ViewerSettings& s = g_settings;
  CopyBounded(g_work.fontName, sizeof g_work.fontName, s.fontName);
  g_work.fontHeight = s.fontHeight;
  g_work.fontCharset = s.fontCharset;
  g_work.textColor = s.textColor;
  g_work.backColor = s.backColor;
  g_work.lineColor = s.lineColor;
  g_fontChosenNow = false;

  SendDlgItemMessageA(dlg, IDC_OPT_UPDOWN, UDM_SETRANGE, 0, MAKELPARAM(19, 0));
  SendDlgItemMessageA(dlg, IDC_OPT_UPDOWN, UDM_SETPOS, 0, MAKELPARAM(LOWORD(s.autoExpandDepth), 0));
  SetDlgItemInt(dlg, IDC_OPT_STARTKEY, static_cast<UINT>(s.startKey), FALSE);
  SetDlgItemTextA(dlg, IDC_OPT_HEADINGSTR, s.headingString);
  SetDlgItemTextA(dlg, IDC_OPT_RANKCHAR, s.rankChar);
  CheckDlgButton(dlg, IDC_OPT_ACTIVATE, s.activateEditorAfterJump ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dlg, IDC_OPT_LINK, s.linkWithEditor ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dlg, IDC_OPT_TOPMOST, s.topmost ? BST_CHECKED : BST_UNCHECKED);
  CheckDlgButton(dlg, IDC_OPT_KEEPEXPANSION, s.keepExpansion ? BST_CHECKED : BST_UNCHECKED);
  return TRUE;
}

void DrawSwatch(HWND dlg, const DRAWITEMSTRUCT* dis, COLORREF* color) {
  HDC dc = dis->hDC;
  RECT rc = dis->rcItem;
  bool pressChange = (dis->itemAction & ODA_SELECT) != 0;
  bool pressed = (dis->itemState & ODS_SELECTED) != 0;

  if (pressChange && pressed) {
    HBRUSH hatch = CreateHatchBrush(HS_DIAGCROSS, *color);
    HGDIOBJ oldBrush = SelectObject(dc, hatch);
    Rectangle(dc, rc.left, rc.top, rc.right, rc.bottom);
    SelectObject(dc, oldBrush);
    DeleteObject(hatch);
    return;
  }
  if (pressChange) *color = PickColor(dlg, *color);

  HBRUSH fill = CreateSolidBrush(*color);
  HPEN frame = (dis->itemState & ODS_FOCUS) ? CreatePen(PS_INSIDEFRAME, 3, RGB(0, 0, 0))
                                            : CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
  HGDIOBJ oldBrush = SelectObject(dc, fill);
  HGDIOBJ oldPen = SelectObject(dc, frame);
  Rectangle(dc, rc.left, rc.top, rc.right, rc.bottom);
  SelectObject(dc, oldPen);
  SelectObject(dc, oldBrush);
  DeleteObject(frame);
  DeleteObject(fill);
}

void OnFontButton(HWND dlg) {
  LOGFONTA lf = {};
  CopyFaceName(lf.lfFaceName, g_work.fontName);
  lf.lfHeight = g_work.fontHeight;
  lf.lfCharSet = static_cast<BYTE>(g_work.fontCharset);
  // Vertical faces would turn the tree's text on its side; and a start on a
  // face the chooser does not list would open it on its first entry.
  SettleChooserFace(&lf);
  CHOOSEFONTA cf = {};
  cf.lStructSize = sizeof cf;
  cf.hwndOwner = dlg;
  cf.lpLogFont = &lf;
  cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | CF_NOVERTFONTS;
  if (!ChooseFontA(&cf)) return;

  lf.lfFaceName[LF_FACESIZE - 1] = '\0';
  HFONT font = CreateFontIndirectA(&lf);
  // The working copies change only with a font made, so that 設定 never
  // records a font that the tree does not get.
  if (!font) return;
  CopyBounded(g_work.fontName, sizeof g_work.fontName, lf.lfFaceName);
  g_work.fontHeight = lf.lfHeight;
  g_work.fontCharset = lf.lfCharSet;
  AdoptTreeFont(font);
  g_chosenFont = font;
  g_fontChosenNow = true;
  KeepTreeFont(font);
  // The previously chosen font goes unless the tree uses it.
  ReleaseUnusedTreeFonts(nullptr);
}

void CloseDialog(HWND dlg, INT_PTR result) {
  EndDialog(dlg, result);
  // A font chosen but not put into the tree is not kept beyond the dialog.
  KeepTreeFont(nullptr);
  ReleaseUnusedTreeFonts(nullptr);
  if (g_chosenFont && g_hTree &&
      reinterpret_cast<HFONT>(SendMessageA(g_hTree, WM_GETFONT, 0, 0)) != g_chosenFont) {
    g_chosenFont = nullptr;
  }
}

// 設定: each test that passes stores its value at once; the first that fails
// shows its message and leaves the dialog open.
void OnConfirm(HWND dlg) {
  ViewerSettings& s = g_settings;
  UINT key = ReadUnsigned(dlg, IDC_OPT_STARTKEY);
  if (key < 1 || key > 12) {
    ShowError(dlg, MSG_STARTKEY);
    return;
  }
  s.startKey = static_cast<int>(key);

  char rank[sizeof s.rankChar];
  GetDlgItemTextA(dlg, IDC_OPT_RANKCHAR, rank, sizeof rank);
  rank[sizeof rank - 1] = '\0';
  if (strlen(rank) != 1) {
    ShowError(dlg, MSG_RANKCHAR);
    return;
  }
  CopyBounded(s.rankChar, sizeof s.rankChar, rank);

  GetDlgItemTextA(dlg, IDC_OPT_HEADINGSTR, s.headingString, 255);
  s.headingString[254] = '\0';
  TrimTrailingLeadByte(s.headingString);

  UINT depth = ReadUnsigned(dlg, IDC_OPT_DEPTH);
  if (depth > 19) {
    ShowError(dlg, MSG_DEPTH);
    return;
  }
  s.autoExpandDepth = static_cast<int>(depth);

  s.activateEditorAfterJump = IsDlgButtonChecked(dlg, IDC_OPT_ACTIVATE) == BST_CHECKED ? 1 : 0;
  s.linkWithEditor = IsDlgButtonChecked(dlg, IDC_OPT_LINK) == BST_CHECKED ? 1 : 0;
  s.topmost = IsDlgButtonChecked(dlg, IDC_OPT_TOPMOST) == BST_CHECKED ? 1 : 0;
  s.keepExpansion = IsDlgButtonChecked(dlg, IDC_OPT_KEEPEXPANSION) == BST_CHECKED ? 1 : 0;

  ApplyTopmost(g_hMainWnd);
  MatchHookToOption(g_hMainWnd);
  if (g_fontChosenNow && g_chosenFont) {
    SetTreeFont(g_chosenFont);
    CopyBounded(s.fontName, sizeof s.fontName, g_work.fontName);
    s.fontHeight = g_work.fontHeight;
    s.fontCharset = g_work.fontCharset;
  } else {
    // The tree keeps its font, which "__RefreshOptionDate__" may have
    // replaced since the opening: the settings describe the font in use.
    ReadBackTreeFont();
  }
  s.textColor = g_work.textColor;
  s.backColor = g_work.backColor;
  s.lineColor = g_work.lineColor;
  ApplyTreeColors();
  if (g_hTree) InvalidateRect(g_hTree, nullptr, FALSE);

  SaveSettings(g_hMainWnd);
  // Live bridges read the heading string and rank character again.
  SignalHeadingRulesChanged();
  CloseDialog(dlg, IDOK);
  if (g_hTree) SetFocus(g_hTree);
}

}  // namespace

COLORREF PickColor(HWND owner, COLORREF start) {
  // Greys from white downward, preset afresh for every call.
  COLORREF custom[16];
  for (int i = 0; i < 16; ++i) custom[i] = 0xFFFFFF - static_cast<COLORREF>(i) * 0x101010;
  CHOOSECOLORA cc = {};
  cc.lStructSize = sizeof cc;
  cc.hwndOwner = owner;
  cc.rgbResult = start;
  cc.lpCustColors = custom;
  cc.Flags = CC_RGBINIT;
  return ChooseColorA(&cc) ? cc.rgbResult : start;
}

INT_PTR CALLBACK OptionsDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_INITDIALOG:
      return OnInitDialog(dlg);
    case WM_DRAWITEM: {
      const DRAWITEMSTRUCT* dis = reinterpret_cast<const DRAWITEMSTRUCT*>(lParam);
      COLORREF* color = SwatchColor(dis->CtlID);
      if (!color) return FALSE;
      DrawSwatch(dlg, dis, color);
      return TRUE;
    }
    case WM_COMMAND:
      switch (LOWORD(wParam)) {
        case IDOK:
          OnConfirm(dlg);
          return TRUE;
        case IDCANCEL:
          CloseDialog(dlg, IDCANCEL);
          return TRUE;
        case IDC_OPT_FONT:
          if (HIWORD(wParam) == BN_CLICKED) OnFontButton(dlg);
          return TRUE;
      }
      break;
  }
  return FALSE;
}
