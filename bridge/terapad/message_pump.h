// The bridge's one way of waiting: while it waits for an object, a DDE
// answer or a moment to pass, the messages sent to this thread's windows
// (the DDE library's among them) are answered, so that no peer that sends
// to every top-level window, and no late acknowledgement, is left hanging.
#pragma once
#include <windows.h>

// Dispatches every message now waiting for this thread.
void PumpPendingMessages();
// Waits at most timeoutMs for the object, dispatching meanwhile. True when
// it was signalled (an abandoned mutex counts: it is now the caller's);
// false when the time ran out or the wait failed.
bool WaitPumping(HANDLE object, DWORD timeoutMs);
// Lets timeoutMs pass, dispatching meanwhile.
void PausePumping(DWORD timeoutMs);
