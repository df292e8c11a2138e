// Shows the main window with the options dialog and the About dialog beside
// it for a given time (milliseconds, default 8000), so that a screenshot of
// the display can be taken: see shoot_dialogs.sh.
#include <windows.h>

#include <cstdlib>

#include "viewer/res/resource.h"
#include "viewer/settings/settings.h"
#include "viewer/shell/shell.h"

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR cmdLine, int) {
  DWORD showMs = cmdLine && *cmdLine ? static_cast<DWORD>(atol(cmdLine)) : 8000;
  HWND main = StartViewerWindow(inst, SW_SHOWNORMAL);
  if (!main) return 1;
  HWND options = CreateDialogParamA(inst, "OptionDialog", main, OptionsDialogProc, 0);
  HWND about = CreateDialogParamA(inst, "MYABOUT", main, AboutDialogProc, 0);
  if (!options || !about) return 2;
  SetWindowPos(options, HWND_TOP, 180, 10, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  RECT r;
  GetWindowRect(options, &r);
  SetWindowPos(about, HWND_TOP, r.right + 20, 10, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
  // The text colour swatch holds the focus, to show its thick frame.
  SetFocus(GetDlgItem(options, IDC_OPT_TEXTCOLOR));

  DWORD start = GetTickCount();
  MSG msg;
  while (GetTickCount() - start < showMs) {
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      if (!IsDialogMessageA(options, &msg) && !IsDialogMessageA(about, &msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
      }
    }
    Sleep(20);
  }
  SendMessageA(about, WM_COMMAND, IDOK, 0);
  DestroyWindow(about);
  DestroyWindow(options);
  SendMessageA(main, WM_CLOSE, 0, 0);
  return 0;
}
