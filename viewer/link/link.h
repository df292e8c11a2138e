// The viewer's DDE service and the state that its items act on.
#pragma once
#include <windows.h>

extern char pendingRequest[256];
extern char currentFileId[256];
extern char currentFileText[256];
extern int oneShotExpandRank;

// Returns 0 when the service runs, -1 when DDEML could not be initialised.
int StartDdeService();
int StopDdeService();
