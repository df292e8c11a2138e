// Holds a test slot's desktop open while the slot lives. Wine closes a
// desktop, and ends the explorer.exe that draws it, about a second after the
// last program on it has ended; a program that starts meanwhile waits for a
// new explorer.exe (up to 10 s) and, on a loaded machine, is then left
// without a desktop window: its first window cannot be created. Between two
// tests of a slot that second is exactly when the next test starts. With
// this program on the desktop the desktop never closes between tests.
#include <windows.h>

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR, int) {
  // A message-only window makes this process a user of the desktop without
  // a top-level window that window searches or DDE broadcasts would meet.
  HWND wnd = CreateWindowExA(0, "STATIC", "desktop keeper", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, inst, nullptr);
  if (!wnd) return 1;
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) > 0) DispatchMessageA(&msg);
  DestroyWindow(wnd);
  return 0;
}
