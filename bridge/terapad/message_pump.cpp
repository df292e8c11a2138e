/*
 * Both waits empty the queue, work out the time left and sleep until new input or the end of that
 * time, then go round again.
 */
#include "bridge/terapad/message_pump.h"

void PumpPendingMessages() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

bool WaitPumping(HANDLE object, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    PumpPendingMessages();
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 gives
    // 32.
    const DWORD spent = GetTickCount() - start;
    // With no time left the object is still tested once.
    const DWORD left = spent >= timeoutMs ? 0 : timeoutMs - spent;
    const DWORD wait = MsgWaitForMultipleObjects(1, &object, FALSE, left, QS_ALLINPUT);
    if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED_0) return true;
    if (wait != WAIT_OBJECT_0 + 1) return false;  // timed out or failed
  }
}

void PausePumping(DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    PumpPendingMessages();
    const DWORD spent = GetTickCount() - start;
    if (spent >= timeoutMs) return;
    MsgWaitForMultipleObjects(0, nullptr, FALSE, timeoutMs - spent, QS_ALLINPUT);
  }
}
