#include "bridge/modes/messages.h"

#include <windows.h>

#include "bridge/modes/modes.h"

void ShowBridgeMessage(const char* text, const char* caption) {
  // A box waits for the user; other bridges need not wait for it.
  EndViewerLink();
  MessageBoxA(nullptr, text, caption, MB_OK);
}
