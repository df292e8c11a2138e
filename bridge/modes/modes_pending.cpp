// Placeholder so the bridge links while its modes are being written.
#include "bridge/modes/modes.h"

void RunBridge(const char*) {}
