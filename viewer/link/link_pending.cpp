// Placeholders so the viewer links while the link service is being written:
// each function moves out of this file as it is implemented.
#include "viewer/link/link.h"

char pendingRequest[256] = "__NOTHING__";
char currentFileId[256];
char currentFileText[256];
int oneShotExpandRank = -1;

int StartDdeService() { return -1; }
int StopDdeService() { return 0; }
