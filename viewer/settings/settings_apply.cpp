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

struct OwnedWindows {
  HWND owner;
  HWND list[32];
  int count;
};

BOOL CALLBACK CollectOwned(HWND wnd, LPARAM lp) {
  OwnedWindows* o = reinterpret_cast<OwnedWindows*>(lp);
  if (GetWindow(wnd, GW_OWNER) != o->owner) return TRUE;
  if (o->count >= static_cast<int>(sizeof o->list / sizeof o->list[0])) return FALSE;
  o->list[o->count++] = wnd;
  return TRUE;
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
  const UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE;
  if (!g_settings.topmost) {
    SetWindowPos(mainWnd, HWND_NOTOPMOST, 0, 0, 0, 0, flags);
    return;
  }
  SetWindowPos(mainWnd, HWND_TOPMOST, 0, 0, 0, 0, flags);
  if (GetWindowLongA(mainWnd, GWL_EXSTYLE) & WS_EX_TOPMOST) return;
  // Wine lifts the window's owned pop-ups (the tooltips) first and then slots
  // the window in behind them without the topmost flag. Without owned
  // windows for the moment of the call it goes into the topmost band.
  OwnedWindows owned = {mainWnd, {}, 0};
  EnumThreadWindows(GetWindowThreadProcessId(mainWnd, nullptr), CollectOwned, reinterpret_cast<LPARAM>(&owned));
  for (int i = 0; i < owned.count; ++i) SetWindowLongPtrA(owned.list[i], GWLP_HWNDPARENT, 0);
  SetWindowPos(mainWnd, HWND_TOPMOST, 0, 0, 0, 0, flags);
  for (int i = 0; i < owned.count; ++i) {
    SetWindowLongPtrA(owned.list[i], GWLP_HWNDPARENT, reinterpret_cast<LONG_PTR>(mainWnd));
  }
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
