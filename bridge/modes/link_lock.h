// The machine-wide lock that keeps one bridge's exchanges with the viewer
// from interleaving with another's: the viewer's link state is global, so two
// transfers at once would write into each other's files.
#pragma once
#include <windows.h>

class CLinkLock {
 public:
  // Waits at most timeoutMs for the lock (an abandoned lock is taken over).
  explicit CLinkLock(DWORD timeoutMs = 60000);
  ~CLinkLock();
  CLinkLock(const CLinkLock&) = delete;
  CLinkLock& operator=(const CLinkLock&) = delete;
  bool Held() const { return m_held; }

 private:
  HANDLE m_mutex;
  bool m_held;
};
