// The machine-wide lock that keeps one bridge's exchanges with the viewer
// from interleaving with another's: the viewer's link state is global, so two
// transfers at once would write into each other's files. Every run of the
// bridge that talks to the viewer holds it from its first transaction to its
// last; so does each update of the live outline.
#pragma once
#include <windows.h>

// As long as one DDE transaction may wait for its answer.
inline constexpr DWORD LINK_LOCK_WAIT_MS = 60000;

// A test that holds the lock to see a bridge give up must not wait out the
// full bound: TOBIKANE_TEST_LINK_LOCK_WAIT_MS, when it holds a number from 1
// to LINK_LOCK_WAIT_MS, is the bound instead. It is read for nothing else,
// and the bound is never longer than the product's.
inline constexpr char LINK_LOCK_TEST_WAIT_VARIABLE[] = "TOBIKANE_TEST_LINK_LOCK_WAIT_MS";
// The bound that text (the variable's value, or null when it is not set)
// gives: LINK_LOCK_WAIT_MS unless it is a plain decimal number in range.
DWORD LinkLockWaitFromText(const char* text);
// The bound for this process, from its environment.
DWORD LinkLockWaitMs();

class CLinkLock {
 public:
  // Waits at most timeoutMs for the lock; an abandoned lock (its holder
  // ended without releasing it) is taken over. While it waits, the messages
  // sent to this thread's windows are answered, so that a holder whose DDE
  // connect broadcasts to every top-level window is not held up by a waiter.
  explicit CLinkLock(DWORD timeoutMs = LinkLockWaitMs());
  ~CLinkLock();  // Release()
  CLinkLock(const CLinkLock&) = delete;
  CLinkLock& operator=(const CLinkLock&) = delete;

  bool Held() const { return m_held; }
  // True when the lock could not be made at all; the caller then runs
  // unserialised, as before there was a lock.
  bool Unavailable() const { return m_mutex == nullptr; }
  // Gives the lock up before destruction; later calls do nothing.
  void Release();

 private:
  HANDLE m_mutex;
  bool m_held;
};
