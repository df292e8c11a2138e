// The viewer's DDE service and the state that its items act on.
#pragma once
#include <windows.h>
#include <ddeml.h>

#include <string>

#include "viewer/link/outline_transfer.h"

// Returns 0 when the service runs, -1 when DDEML could not be initialised.
int StartDdeService();
int StopDdeService();

// The link protocol, called by the service's callback on the UI thread.
// Names and data arrive as NUL-terminated texts of at most 255 bytes, except
// the whole data of "__SelectItem__" and "__HeadlineBulk__" (wholeData, read
// only for those items).
std::string AnswerRequest(const char* item);
// The extensions request's answer (words of common/link_extensions.h).
std::string LinkExtensionsAnswer();
bool CarryOutPoke(const char* item, const char* data, HDDEDATA wholeData);
bool CarryOutExecute(const char* command);
// A poke's whole data as text, up to its first NUL or the end of the data.
std::string ReadWholeText(HDDEDATA data);
