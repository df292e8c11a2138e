// How settings take effect: the file read again and applied as a whole, the
// tree font read back, the topmost band and the Hikite hook.
#include <cstring>

#include "common/text_rules.h"
#include "hikite/hikite.h"
#include "viewer/settings/settings.h"
#include "viewer/settings/tree_fonts.h"
#include "viewer/shell/shell.h"

namespace {

void CorrectOutOfRange() {
  ViewerSettings& s = g_settings;
  if (s.startKey < 1 || s.startKey > 12) s.startKey = 1;
  if (strlen(s.rankChar) != 1) CopyBounded(s.rankChar, sizeof s.rankChar, ".");
  if (s.autoExpandDepth < 0 || s.autoExpandDepth > 19) s.autoExpandDepth = 1;
}

HFONT CreateAppliedFont() {
  LOGFONTA lf = {};
  lf.lfHeight = g_settings.fontHeight;
  lf.lfWeight = FW_NORMAL;
  lf.lfCharSet = SHIFTJIS_CHARSET;
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = PROOF_QUALITY;
  lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  CopyFaceName(lf.lfFaceName, g_settings.fontName);
  return CreateFontIndirectA(&lf);
}

}  // namespace

void ApplyTopmost(HWND mainWnd) {
  if (!mainWnd) return;
  // The owned pop-ups (the tooltips) are left where they are: Wine otherwise
  // lifts them first and then slots the window in behind them without making
  // it topmost.
  SetWindowPos(mainWnd, g_settings.topmost ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
               SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_NOOWNERZORDER);
}

void MatchHookToOption(HWND mainWnd) {
  if (g_settings.linkWithEditor) {
    if (!IsHookInstalled()) InstallHook(mainWnd);
  } else {
    if (IsHookInstalled()) UninstallHook();
  }
}

void ReadBackTreeFont() {
  if (!g_hTree) return;
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(g_hTree, WM_GETFONT, 0, 0));
  if (!font) font = static_cast<HFONT>(GetStockObject(SYSTEM_FONT));
  LOGFONTA lf = {};
  if (!GetObjectA(font, sizeof lf, &lf)) return;
  lf.lfFaceName[LF_FACESIZE - 1] = '\0';
  g_settings.fontHeight = lf.lfHeight;
  g_settings.fontCharset = lf.lfCharSet;
  CopyBounded(g_settings.fontName, sizeof g_settings.fontName, lf.lfFaceName);
}

void ApplySettings() {
  RECT r;
  LoadSettings(&r);
  if (g_hMainWnd) MoveWindow(g_hMainWnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
  CorrectOutOfRange();
  ApplyTopmost(g_hMainWnd);
  MatchHookToOption(g_hMainWnd);

  // The new font is in place before the one it replaces is deleted, so the
  // tree never holds a deleted font; when creation fails the tree keeps its font.
  HFONT font = CreateAppliedFont();
  AdoptTreeFont(font);
  SetTreeFont(font);
  ReadBackTreeFont();

  ApplyTreeColors();
  if (g_hTree) InvalidateRect(g_hTree, nullptr, FALSE);
}
