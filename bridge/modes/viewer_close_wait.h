// A viewer that has begun to shut down still writes its settings before it
// goes: with a long settings file, or on a busy machine, that takes longer
// than a start may wait for a new viewer to become ready. A start waits for
// such a viewer to go first, so that its own limit counts from then.
#pragma once
#include <windows.h>

// How long a start waits at most for closing viewers to go; one that has
// not gone by then is left to the new viewer's own wait.
inline constexpr DWORD CLOSING_VIEWER_WAIT_MS = 60000;

// True when a viewer window exists that is marked as closing (closing) or
// is not (!closing: one that still serves).
bool ViewerWindowMarked(bool closing);
// Returns once no viewer window is marked as closing, or after timeoutMs;
// true when none is left. The thread's messages are answered meanwhile.
bool WaitForClosingViewers(DWORD timeoutMs);
