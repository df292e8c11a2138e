#include "bridge/modes/live_watch.h"

#include "bridge/modes/modes.h"
#include "bridge/terapad/message_pump.h"
#include "common/live_budget.h"

namespace {

// The window, the viewer and the writer's activity are checked this often
// while a look waits: none of it asks TeraPad anything, and each wake-up
// costs the bridge and the wineserver a little.
const DWORD CHECK_MS = 500;
// While TeraPad is in front the writer may start typing at any moment, and
// the caret is to be followed within a fraction of a second of that: the
// writer's input is checked this often then.
const DWORD FRONT_CHECK_MS = 100;

// Win events come to this thread's message queue (out of context); one
// watch runs per bridge.
CLiveWatch* g_watch = nullptr;

// Input came a moment ago (anywhere: GetLastInputInfo costs nothing to ask).
bool InputRecent() {
  LASTINPUTINFO input = {};
  input.cbSize = sizeof input;
  if (!GetLastInputInfo(&input)) return false;
  return GetTickCount() - input.dwTime < LIVE_INPUT_RECENT_MS;
}

}  // namespace

CLiveWatch::CLiveWatch(HWND teraPadMain, HANDLE stop) : m_main(teraPadMain), m_checkedAt(GetTickCount()) {
  m_handles[m_handleCount++] = stop;
  g_watch = this;
  DWORD process = 0;
  const DWORD thread = GetWindowThreadProcessId(teraPadMain, &process);
  // A moved caret (EVENT_OBJECT_LOCATIONCHANGE of OBJID_CARET: the system
  // caret announces it on Windows) and a changed value (a standard edit
  // announces its text so). Where nothing announces them, as under Wine,
  // the pauses alone pace the looks.
  // By process alone: Wine answered null to the hook that named TeraPad's
  // thread with WINEVENT_SKIPOWNPROCESS; TeraPad's process is not this one.
  if (thread && process) {
    m_hook = SetWinEventHook(EVENT_OBJECT_LOCATIONCHANGE, EVENT_OBJECT_VALUECHANGE, nullptr, OnWinEvent, process, 0,
                             WINEVENT_OUTOFCONTEXT);
  }
}

CLiveWatch::~CLiveWatch() {
  if (m_hook) UnhookWinEvent(m_hook);
  if (g_watch == this) g_watch = nullptr;
}

int CLiveWatch::AddWakeEvent(HANDLE event) {
  if (!event || m_handleCount >= MAX_HANDLES) return -1;
  m_handles[m_handleCount++] = event;
  return m_handleCount - 2;
}

void CALLBACK CLiveWatch::OnWinEvent(HWINEVENTHOOK, DWORD event, HWND wnd, LONG object, LONG, DWORD, DWORD) {
  CLiveWatch* watch = g_watch;
  if (!watch || !wnd) return;
  const bool caret = event == EVENT_OBJECT_LOCATIONCHANGE && object == OBJID_CARET;
  const bool value = event == EVENT_OBJECT_VALUECHANGE && object == OBJID_CLIENT;
  if (!caret && !value) return;
  if (wnd != watch->m_main && GetAncestor(wnd, GA_ROOT) != watch->m_main) return;
  watch->m_changed = true;
  ++watch->m_announced;
}

bool CLiveWatch::InFront() const {
  HWND front = GetForegroundWindow();
  return front && (front == m_main || GetAncestor(front, GA_ROOTOWNER) == m_main);
}

bool CLiveWatch::WriterWorking() const { return InFront() && InputRecent(); }

int CLiveWatch::WaitForLook(DWORD idlePauseMs, DWORD workingPauseMs) {
  const DWORD begin = GetTickCount();
  // An announcement that came during the look just made may be of a change
  // after it: it is kept, and brings the next look early.
  PumpPendingMessages();
  bool front = InFront();
  bool working = front && InputRecent();
  for (;;) {
    const DWORD pause = m_changed || working ? workingPauseMs : idlePauseMs;
    const DWORD spent = GetTickCount() - begin;
    if (spent >= pause) {
      m_changed = false;
      return WAKE_LOOK;
    }
    const DWORD check = front ? FRONT_CHECK_MS : CHECK_MS;
    const DWORD wait = pause - spent < check ? pause - spent : check;
    const DWORD r = MsgWaitForMultipleObjects(static_cast<DWORD>(m_handleCount), m_handles, FALSE, wait, QS_ALLINPUT);
    if (r == WAIT_OBJECT_0) return WAKE_STOP;
    if (r > WAIT_OBJECT_0 && r < WAIT_OBJECT_0 + static_cast<DWORD>(m_handleCount))
      return WAKE_EVENT + static_cast<int>(r - WAIT_OBJECT_0 - 1);
    if (r == WAIT_OBJECT_0 + static_cast<DWORD>(m_handleCount)) PumpPendingMessages();
    // Pauses shorter than the check end before it: when it was made last
    // counts across them.
    if (GetTickCount() - m_checkedAt >= CHECK_MS) {
      if (!IsWindow(m_main) || !ViewerWindowExists()) return WAKE_GONE;
      m_checkedAt = GetTickCount();
    }
    front = InFront();
    working = front && InputRecent();
  }
}
