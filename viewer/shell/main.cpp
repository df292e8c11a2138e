// Sorakane: the heading-outline viewer.
#include "viewer/shell/shell.h"

int WINAPI WinMain(HINSTANCE hInst, HINSTANCE, LPSTR, int nCmdShow) {
  HWND main = StartViewerWindow(hInst, nCmdShow);
  if (!main) return 0;  // another instance was activated, or creation failed
  return RunMessageLoop(main);
}
