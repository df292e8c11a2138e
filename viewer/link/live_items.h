// The link items of the bridge's live mode and the transaction count that
// tests read: extensions that peers built only to the link protocol never
// send.
#pragma once
#include <windows.h>
#include <ddeml.h>

#include <string>

// "__LiveReSet__" and "__SelectItemQuiet__"; false for any other item.
bool CarryOutLivePoke(const char* item, HDDEDATA wholeData);

// Every request, poke and execute the viewer carries out is counted.
void CountLinkTransaction();
std::string LinkCountText();
