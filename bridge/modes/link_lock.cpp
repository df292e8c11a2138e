#include "bridge/modes/link_lock.h"

namespace {
// Local\ would do within one session; the viewer is one per desktop session too.
const char LINK_LOCK_NAME[] = "Local\\Tobikane.ViewerLink";
}  // namespace

CLinkLock::CLinkLock(DWORD timeoutMs) : m_mutex(CreateMutexA(nullptr, FALSE, LINK_LOCK_NAME)), m_held(false) {
  if (!m_mutex) return;
  const DWORD wait = WaitForSingleObject(m_mutex, timeoutMs);
  m_held = wait == WAIT_OBJECT_0 || wait == WAIT_ABANDONED;
}

CLinkLock::~CLinkLock() {
  if (m_mutex) {
    if (m_held) ReleaseMutex(m_mutex);
    CloseHandle(m_mutex);
  }
}
