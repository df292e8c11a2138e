// The live-state item's text ("__LiveState__"): "on <file ID>" when live mode
// begins for a file, "off <file ID>" when it ends; and the name of the event
// that ends a file's live mode.
#pragma once
#include <string>

std::string LiveStateText(bool on, const char* fileId);
// False for any other text; *fileId is read as every file ID is (leading
// blanks, a sign, digits).
bool ParseLiveState(const char* text, bool* on, int* fileId);
// LIVE_STOP_EVENT_PREFIX and the ID's 32 bits in unsigned decimal, as the
// bridge names it from its window handle.
std::string LiveStopEventName(int fileId);
