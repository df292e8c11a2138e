#include "bridge/modes/messages.h"

#include <windows.h>

void ShowBridgeMessage(const char* text, const char* caption) {
  MessageBoxA(nullptr, text, caption, MB_OK);
}
