// The settings record and the settings file "Sorakane.ini": reading every key
// with its default, writing every key in the file's own order.
#include <cstdio>
#include <cstring>

#include "common/text_rules.h"
#include "common/ini_values.h"
#include "viewer/settings/heading_rules_settings.h"
#include "viewer/settings/settings.h"
#include "viewer/settings/settings_numbers.h"
#include "viewer/shell/shell.h"

// What a key that is absent from the file gives, and what the viewer starts with.
const ViewerSettings kDefaultSettings = {1, "//", ".", 0, "", 0, 0, 0x000000, 0xC0C0C0, 0x808080, 1, 1, 0, 0};
const RECT kDefaultWindowRect = {0, 0, 150, 300};

ViewerSettings g_settings = kDefaultSettings;

namespace {

const char SEC_WINDOW[] = "ウィンドウ位置";
const char SEC_EDITOR[] = "秀丸";
const char SEC_HEADING[] = "見出し";
const char SEC_TREE[] = "ツリー";
const char SEC_OPTION[] = "オプション";

const char KEY_STARTKEY[] = "起動キー";
const char KEY_HEADINGSTR[] = "見出し文字列";
const char KEY_RANKCHAR[] = "ランク文字";
const char KEY_DEPTH[] = "展開する深さ";
const char KEY_FONTNAME[] = "フォント名";
const char KEY_FONTHEIGHT[] = "フォントの高さ";
const char KEY_FONTCHARSET[] = "フォントキャラ";
const char KEY_TEXTCOLOR[] = "テキスト色";
const char KEY_BACKCOLOR[] = "背景色";
const char KEY_LINECOLOR[] = "線色";
const char KEY_KEEPEXPANSION[] = "再構築後も展開状態を保つ";
// The same option under the name it had at first: still read, so that an
// older file keeps its choice, and dropped when the file is written.
const char KEY_KEEPEXPANSION_OLD[] = "再構成後も展開状態を保つ";
const char KEY_ACTIVATE[] = "秀丸をアクティブにするか";
const char KEY_LINK[] = "秀丸と連動するか";
const char KEY_TOPMOST[] = "最前面にするか";

// room is the number of bytes the text may take; dst holds room + 1.
void ReadText(const char* section, const char* key, const char* def, char* dst, DWORD room) {
  GetPrivateProfileStringA(section, key, def, dst, room + 1, g_settingsPath);
  dst[room] = '\0';
  TrimTrailingLeadByte(dst);
}

void WriteText(const char* section, const char* key, const char* text) {
  char quoted[sizeof g_settings.headingString + 3];
  WritePrivateProfileStringA(section, key, QuoteIniText(text, quoted, sizeof quoted), g_settingsPath);
}

// The restored rectangle that GetWindowPlacement gives is in work-area
// coordinates; the file holds screen coordinates.
void RestoredScreenRect(HWND wnd, const WINDOWPLACEMENT& wp, RECT* r) {
  *r = wp.rcNormalPosition;
  if (GetWindowLongA(wnd, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) return;
  MONITORINFO mi = {};
  mi.cbSize = sizeof mi;
  if (GetMonitorInfoA(MonitorFromRect(r, MONITOR_DEFAULTTONEAREST), &mi)) {
    OffsetRect(r, mi.rcWork.left - mi.rcMonitor.left, mi.rcWork.top - mi.rcMonitor.top);
  }
}

}  // namespace

void LoadSettings(RECT* windowRect) {
  // Drop any cached copy of the file, so that what is read is what the file
  // holds now (Wine keeps a deleted file's last contents otherwise).
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, g_settingsPath);
  const RECT& dr = kDefaultWindowRect;
  RECT r;
  r.left = ReadSettingsNumber(SEC_WINDOW, "left", dr.left);
  r.top = ReadSettingsNumber(SEC_WINDOW, "top", dr.top);
  r.right = ReadSettingsNumber(SEC_WINDOW, "right", dr.right);
  r.bottom = ReadSettingsNumber(SEC_WINDOW, "bottom", dr.bottom);
  if (windowRect) *windowRect = r;

  const ViewerSettings& d = kDefaultSettings;
  ViewerSettings& s = g_settings;
  s.startKey = ReadSettingsNumber(SEC_EDITOR, KEY_STARTKEY, d.startKey);
  ReadText(SEC_HEADING, KEY_HEADINGSTR, d.headingString, s.headingString, 255);
  ReadText(SEC_HEADING, KEY_RANKCHAR, d.rankChar, s.rankChar, 9);
  s.autoExpandDepth = ReadSettingsNumber(SEC_TREE, KEY_DEPTH, d.autoExpandDepth);
  ReadText(SEC_TREE, KEY_FONTNAME, d.fontName, s.fontName, 254);
  s.fontHeight = ReadSettingsNumber(SEC_TREE, KEY_FONTHEIGHT, d.fontHeight);
  s.fontCharset = ReadSettingsNumber(SEC_TREE, KEY_FONTCHARSET, d.fontCharset);
  s.textColor = static_cast<COLORREF>(ReadSettingsNumber(SEC_TREE, KEY_TEXTCOLOR, static_cast<int32_t>(d.textColor)));
  s.backColor = static_cast<COLORREF>(ReadSettingsNumber(SEC_TREE, KEY_BACKCOLOR, static_cast<int32_t>(d.backColor)));
  s.lineColor = static_cast<COLORREF>(ReadSettingsNumber(SEC_TREE, KEY_LINECOLOR, static_cast<int32_t>(d.lineColor)));
  s.keepExpansion =
      ReadSettingsNumber(SEC_TREE, KEY_KEEPEXPANSION, ReadSettingsNumber(SEC_TREE, KEY_KEEPEXPANSION_OLD, d.keepExpansion)) != 0 ? 1 : 0;
  s.activateEditorAfterJump = ReadSettingsNumber(SEC_OPTION, KEY_ACTIVATE, d.activateEditorAfterJump);
  s.linkWithEditor = ReadSettingsNumber(SEC_OPTION, KEY_LINK, d.linkWithEditor);
  s.topmost = ReadSettingsNumber(SEC_OPTION, KEY_TOPMOST, d.topmost);
  LoadHeadingRules();
}

void SaveSettings(HWND mainWnd) {
  RECT r = kDefaultWindowRect;
  WINDOWPLACEMENT wp = {};
  wp.length = sizeof wp;
  if (mainWnd && (IsIconic(mainWnd) || IsZoomed(mainWnd)) && GetWindowPlacement(mainWnd, &wp)) {
    RestoredScreenRect(mainWnd, wp, &r);
  } else if (mainWnd) {
    GetWindowRect(mainWnd, &r);
  }
  WriteSettingsNumber(SEC_WINDOW, "left", r.left);
  WriteSettingsNumber(SEC_WINDOW, "top", r.top);
  WriteSettingsNumber(SEC_WINDOW, "right", r.right);
  WriteSettingsNumber(SEC_WINDOW, "bottom", r.bottom);

  const ViewerSettings& s = g_settings;
  WriteSettingsNumber(SEC_EDITOR, KEY_STARTKEY, s.startKey);
  WriteText(SEC_HEADING, KEY_HEADINGSTR, s.headingString);
  WriteText(SEC_HEADING, KEY_RANKCHAR, s.rankChar);
  WriteSettingsNumber(SEC_TREE, KEY_DEPTH, s.autoExpandDepth);
  WriteText(SEC_TREE, KEY_FONTNAME, s.fontName);
  WriteSettingsNumber(SEC_TREE, KEY_FONTHEIGHT, s.fontHeight);
  WriteSettingsNumber(SEC_TREE, KEY_FONTCHARSET, s.fontCharset);
  WriteSettingsNumber(SEC_TREE, KEY_TEXTCOLOR, static_cast<long>(s.textColor), "%#lx");
  WriteSettingsNumber(SEC_TREE, KEY_BACKCOLOR, static_cast<long>(s.backColor), "%#lx");
  WriteSettingsNumber(SEC_TREE, KEY_LINECOLOR, static_cast<long>(s.lineColor), "%#lx");
  WritePrivateProfileStringA(SEC_TREE, KEY_KEEPEXPANSION_OLD, nullptr, g_settingsPath);
  WriteSettingsNumber(SEC_TREE, KEY_KEEPEXPANSION, s.keepExpansion);
  WriteSettingsNumber(SEC_OPTION, KEY_ACTIVATE, s.activateEditorAfterJump);
  WriteSettingsNumber(SEC_OPTION, KEY_LINK, s.linkWithEditor);
  WriteSettingsNumber(SEC_OPTION, KEY_TOPMOST, s.topmost);
}
