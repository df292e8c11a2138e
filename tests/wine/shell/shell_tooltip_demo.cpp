// Not a test: opens the viewer in-process, rests the pointer on the first
// toolbar button so that its tip shows, and keeps the window open for a few
// seconds for a screenshot:
//   scripts/with-wine.sh build/win bash -c 'cd bin; wine shell_tooltip_demo.exe & sleep 5;
//     import -window root -crop 400x400+0+0 +repage tip.png; wait' 
#include "viewer/shell/shell.h"

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int) {
  DeleteFileA("Sorakane.ini");
  HWND main = StartViewerWindow(inst, SW_SHOWNORMAL);
  if (!main) return 1;
  SetWindowPos(main, nullptr, 20, 20, 260, 320, SWP_NOZORDER);
  RECT button;
  SendMessageA(g_hToolbar, TB_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&button));
  POINT p = {(button.left + button.right) / 2, (button.top + button.bottom) / 2};
  ClientToScreen(g_hToolbar, &p);
  SetForegroundWindow(main);
  // Come in from outside the button, as a hand on the mouse would.
  SetCursorPos(p.x + 120, p.y + 150);
  DWORD end = GetTickCount() + 8000;
  DWORD moveAt = GetTickCount() + 500;
  MSG msg;
  while (GetTickCount() < end) {
    if (moveAt && GetTickCount() >= moveAt) {
      SetCursorPos(p.x, p.y);
      moveAt = 0;
    }
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&msg);
      DispatchMessageA(&msg);
    }
    Sleep(20);
  }
  DestroyWindow(main);
  DeleteFileA("Sorakane.ini");
  return 0;
}
