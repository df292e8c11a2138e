#include "bridge/modes/link_lock.h"

#include "bridge/terapad/message_pump.h"

namespace {

// The session's namespace: the viewer and its DDE service are one per
// session, so bridges of other sessions talk to other viewers and need not
// wait for this one's; a global name would also let another user's lock,
// which this user may not open, turn the lock off.
const char LINK_LOCK_NAME[] = "Local\\Tobikane.ViewerLink";

}  // namespace

CLinkLock::CLinkLock(DWORD timeoutMs) : m_mutex(CreateMutexA(nullptr, FALSE, LINK_LOCK_NAME)), m_held(false) {
  // WaitForSingleObject would leave this thread's windows (the DDE
  // library's among them) unanswered for as long as the wait lasts.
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
