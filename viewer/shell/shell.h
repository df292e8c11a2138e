// The viewer's shell: process-wide windows and handles, the main window and
// the small helpers that every other part of the viewer calls.
#pragma once
#include <windows.h>
#include <commctrl.h>

#define IDC_TOOLBAR 150
#define IDC_STATUS 151
#define IDC_TREE 152

#define WM_USER_IGNORED (WM_USER + 2)
#define WM_USER_DELETEFILE (WM_USER + 3)
#define WM_TREE_COLLAPSEALL (WM_USER + 10)
#define WM_TREE_EXPANDALL (WM_USER + 11)
#define WM_TREE_FILEUP (WM_USER + 12)
#define WM_TREE_FILEDOWN (WM_USER + 13)
#define WM_TREE_EXPANDRANK (WM_USER + 14)
#define WM_TREE_REBUILDEXPAND (WM_USER + 15)
// The main window's own: shows the boxes asked for during a DDE transaction.
#define WM_APP_SHOWPENDINGBOX (WM_APP + 1)

extern const char* const MAIN_CLASS_NAME;  // VIEWER_WINDOW_CLASS of common/link_names.h

extern HINSTANCE g_hInst;
extern HWND g_hMainWnd;
extern HWND g_hTree;
extern HWND g_hToolbar;
extern HWND g_hStatus;
extern HWND g_hToolbarTip;
extern HWND g_hStatusTip;
extern HIMAGELIST g_hImageList;
extern HFONT g_hStartupFont;
extern HCURSOR g_hArrowCursor;
extern HCURSOR g_hWaitCursor;
extern HCURSOR currentCursor;
extern char g_statusText[256];
extern char g_exeDir[260];
extern char g_settingsPath[260];
extern char g_editorPath[256];

// Program entry without the message loop: the single-instance check, class
// registration and main window creation. Returns the main window, or null
// when another instance was activated instead.
HWND StartViewerWindow(HINSTANCE hInst, int nCmdShow);
// The message loop with the accelerators "IDA_KEY"; returns the quit code.
int RunMessageLoop(HWND mainWnd);
LRESULT CALLBACK MainWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

// Busy exactly while the wait cursor is the cursor in force.
bool IsBusy();
void SetBusy(bool busy);
// The outline copy asked for while busy: run when the busy state ends.
void CopyOutlineWhenIdle();

void SetStatusText(const char* text);
void PostStartKey(HWND editor);
void RestoreAndActivate(HWND wnd);
void RestoreIfMinimized(HWND wnd);
void ApplyTreeColors();
// Command 406: the help text, with the default program or the 秀丸 editor.
void OpenHelp();
// True when the help was last opened (its program started) less than ms ago.
bool HelpOpenedWithin(DWORD ms);

// Modal loops (modal_loops.cpp). The DDE callback brackets every transaction;
// an error box asked for inside one is shown by the main window afterwards
// (WM_APP_SHOWPENDINGBOX), with the caption "Sorakaneエラー".
void EnterLinkTransaction();
void LeaveLinkTransaction();
void ShowViewerError(HWND owner, const char* text);
void ShowPendingBoxes();
INT_PTR RunModalDialog(HWND owner, const char* templateName, DLGPROC proc);
void RunPopupMenu(HMENU popup, int x, int y, HWND owner);
// The system close command while a modal loop is open: the loops are
// cancelled and the main window closes after the last one. False when no
// loop is open (the close goes on as usual).
bool EndAfterModalLoops(HWND mainWnd);
