// Placeholders so the viewer links while the settings are being written:
// each function moves out of this file as it is implemented.
#include "viewer/settings/settings.h"

ViewerSettings g_settings = {1, "//", ".", 0, "", 0, 0, 0, 0xC0C0C0, 0x808080, 1, 1, 0};

void LoadSettings(RECT* r) { SetRect(r, 0, 0, 150, 300); }
void SaveSettings(HWND) {}
void ApplySettings() {}
void ReadBackTreeFont() {}
void MatchHookToOption(HWND) {}
void ApplyTopmost(HWND) {}
INT_PTR CALLBACK OptionsDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
COLORREF PickColor(HWND, COLORREF c) { return c; }
INT_PTR CALLBACK AboutDialogProc(HWND, UINT, WPARAM, LPARAM) { return FALSE; }
LRESULT CALLBACK HomePageLinkProc(HWND w, UINT m, WPARAM wp, LPARAM lp) { return DefWindowProcA(w, m, wp, lp); }
