// The viewer's settings record, the settings file and how settings apply.
#pragma once
#include <windows.h>

struct ViewerSettings {
  int startKey;                 // 1 to 12: F1 + startKey - 1 runs the editor macro
  char headingString[256];
  char rankChar[10];
  int autoExpandDepth;          // 0 to 19
  char fontName[256];           // at most 31 bytes reach a font description
  LONG fontHeight;
  int fontCharset;
  COLORREF textColor;
  COLORREF backColor;
  COLORREF lineColor;
  int activateEditorAfterJump;
  int linkWithEditor;
  int topmost;
  int keepExpansion;            // rebuilds keep expanded branches and the selection
};

extern ViewerSettings g_settings;
// The values of keys absent from the settings file; the viewer starts with them.
extern const ViewerSettings kDefaultSettings;
extern const RECT kDefaultWindowRect;

// Reads every key but [秀丸] フルパス from g_settingsPath; *windowRect
// receives the stored rectangle.
void LoadSettings(RECT* windowRect);
void SaveSettings(HWND mainWnd);
void ApplySettings();
void ReadBackTreeFont();
// Installs or removes the Hikite hook so that it matches linkWithEditor.
void MatchHookToOption(HWND mainWnd);
// Puts the main window into or out of the topmost band as the option says.
void ApplyTopmost(HWND mainWnd);

INT_PTR CALLBACK OptionsDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
COLORREF PickColor(HWND owner, COLORREF start);
INT_PTR CALLBACK AboutDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
LRESULT CALLBACK HomePageLinkProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
