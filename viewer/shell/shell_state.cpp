// Process-wide state of the viewer's shell: one main window, one of each child.
#include "common/link_names.h"
#include "viewer/shell/shell.h"

const char* const MAIN_CLASS_NAME = VIEWER_WINDOW_CLASS;

HINSTANCE g_hInst;
HWND g_hMainWnd;
HWND g_hTree;
HWND g_hToolbar;
HWND g_hStatus;
HWND g_hToolbarTip;
HWND g_hStatusTip;
HIMAGELIST g_hImageList;
HFONT g_hStartupFont;
HCURSOR g_hArrowCursor;
HCURSOR g_hWaitCursor;
HCURSOR currentCursor;
char g_statusText[256];
char g_exeDir[260];
char g_settingsPath[260];
char g_editorPath[256];
