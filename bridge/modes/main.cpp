// Tobikane: TeraPad's bridge to the viewer. One run, one action, exit code 0.
#include <windows.h>

#include "bridge/modes/modes.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  RunBridge(commandLine);
  return 0;
}
