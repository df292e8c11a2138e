#include "bridge/modes/link_lock.h"

namespace {

// The session's namespace: the viewer and its DDE service are one per
// session, so bridges of other sessions talk to other viewers and need not
// wait for this one's; a global name would also let another user's lock,
// which this user may not open, turn the lock off.
const char LINK_LOCK_NAME[] = "Local\\Tobikane.ViewerLink";

void DispatchWaiting() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// WaitForSingleObject would leave this thread's windows (the DDE library's
// among them) unanswered for as long as the wait lasts.
bool WaitPumping(HANDLE mutex, DWORD timeoutMs) {
  const DWORD start = GetTickCount();
  for (;;) {
    DispatchWaiting();
    const DWORD spent = GetTickCount() - start;
    const DWORD left = spent >= timeoutMs ? 0 : timeoutMs - spent;
    const DWORD wait = MsgWaitForMultipleObjects(1, &mutex, FALSE, left, QS_ALLINPUT);
    if (wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED_0) return true;
    if (wait != WAIT_OBJECT_0 + 1) return false;  // timed out or failed
  }
}

}  // namespace

CLinkLock::CLinkLock(DWORD timeoutMs) : m_mutex(CreateMutexA(nullptr, FALSE, LINK_LOCK_NAME)), m_held(false) {
  if (m_mutex) m_held = WaitPumping(m_mutex, timeoutMs);
}

CLinkLock::~CLinkLock() {
  Release();
  if (m_mutex) CloseHandle(m_mutex);
}

void CLinkLock::Release() {
  if (m_held) ReleaseMutex(m_mutex);
  m_held = false;
}

DWORD LinkLockWaitFromText(const char* text) {
  if (!text || !*text) return LINK_LOCK_WAIT_MS;
  DWORD value = 0;
  for (const char* p = text; *p; ++p) {
    if (*p < '0' || *p > '9') return LINK_LOCK_WAIT_MS;
    value = value * 10 + static_cast<DWORD>(*p - '0');
    if (value > LINK_LOCK_WAIT_MS) return LINK_LOCK_WAIT_MS;
  }
  return value == 0 ? LINK_LOCK_WAIT_MS : value;
}

DWORD LinkLockWaitMs() {
  char text[16];
  const DWORD length = GetEnvironmentVariableA(LINK_LOCK_TEST_WAIT_VARIABLE, text, sizeof text);
  // Not set, or too long to be a number in range.
  if (length == 0 || length >= sizeof text) return LINK_LOCK_WAIT_MS;
  return LinkLockWaitFromText(text);
}
