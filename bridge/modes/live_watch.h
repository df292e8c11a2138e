// What live mode waits on between two looks at TeraPad: its stop event (and
// any further events a caller adds), TeraPad's window and the viewer, the
// writer's activity, and the win events TeraPad's windows announce (a caret
// that moved, a text that changed), which make the next look come at once
// instead of at the end of its pause.
#pragma once
#include <windows.h>

class CLiveWatch {
 public:
  CLiveWatch(HWND teraPadMain, HANDLE stop);
  ~CLiveWatch();
  CLiveWatch(const CLiveWatch&) = delete;
  CLiveWatch& operator=(const CLiveWatch&) = delete;

  // Another event to wake on (a named event set by some other program);
  // WaitForLook answers WAKE_EVENT + the number this answers. -1 when no
  // more fit.
  int AddWakeEvent(HANDLE event);

  enum Wake {
    WAKE_LOOK,   // the pause is over, or TeraPad announced a change
    WAKE_STOP,   // the stop event was set
    WAKE_GONE,   // TeraPad's window closed or the viewer ended
    WAKE_EVENT,  // WAKE_EVENT + n: the added event n was set
  };
  // Waits until a look is due: idlePauseMs after the call while the writer
  // is not working in TeraPad, workingPauseMs while they are, and no longer
  // than workingPauseMs once TeraPad announced a change. The stop event, a
  // closed window and an ended viewer are seen within half a second.
  int WaitForLook(DWORD idlePauseMs, DWORD workingPauseMs);

  // TeraPad's window is in front and input came a moment ago: what the
  // foreground window and GetLastInputInfo tell, at no cost to TeraPad.
  bool WriterWorking() const;
  // TeraPad's window (or one it owns) is the foreground window.
  bool InFront() const;
  // Win events TeraPad announced since the watch began (the hook fires).
  unsigned long Announced() const { return m_announced; }

 private:
  static void CALLBACK OnWinEvent(HWINEVENTHOOK hook, DWORD event, HWND wnd, LONG object, LONG child,
                                  DWORD thread, DWORD time);

  static constexpr int MAX_HANDLES = 4;
  HWND m_main;
  HANDLE m_handles[MAX_HANDLES] = {};
  int m_handleCount = 0;
  HWINEVENTHOOK m_hook = nullptr;
  DWORD m_checkedAt;  // GetTickCount() when the window and the viewer were last seen
  bool m_changed = false;
  unsigned long m_announced = 0;
};
