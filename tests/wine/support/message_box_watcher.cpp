/*
 * Waits on a thread of its own for a dialog box to appear, records its caption and text and
 * presses a button to close it. The constructor starts the thread, which polls the top-level
 * windows until it has handled one box or its time is up; Wait joins it and returns the record.
 * Both sides hold the state through a shared_ptr, so it lasts as long as either needs it.
 */
#include <process.h>

#include "tests/wine/support/test_support.h"

namespace sktest {

struct MessageBoxWatcher::State {
  DWORD pid;
  DWORD timeoutMs;
  SeenBox seen;
};

namespace {

struct Search {
  DWORD pid;
  HWND found;
};

BOOL CALLBACK FindDialog(HWND wnd, LPARAM lp) {
  Search* s = reinterpret_cast<Search*>(lp);
  if (!IsWindowVisible(wnd)) return TRUE;
  char cls[16] = "";
  GetClassNameA(wnd, cls, sizeof cls);
  if (lstrcmpA(cls, "#32770") != 0) return TRUE;
  DWORD pid = 0;
  GetWindowThreadProcessId(wnd, &pid);
  // A pid of 0 accepts a dialog of any process.
  if (s->pid != 0 && pid != s->pid) return TRUE;
  s->found = wnd;
  return FALSE;
}

BOOL CALLBACK FindButton(HWND wnd, LPARAM lp) {
  char cls[16] = "";
  GetClassNameA(wnd, cls, sizeof cls);
  if (lstrcmpiA(cls, "Button") != 0 || !IsWindowVisible(wnd)) return TRUE;
  *reinterpret_cast<HWND*>(lp) = wnd;
  return FALSE;
}

// WM_GETTEXT is marshalled across processes; the timeout keeps a hung owner
// from stalling the watcher.
std::string TextOf(HWND wnd) {
  if (!wnd) return std::string();
  char buf[4096] = "";
  DWORD_PTR got = 0;
  if (!SendMessageTimeoutA(wnd, WM_GETTEXT, sizeof buf, reinterpret_cast<LPARAM>(buf), SMTO_ABORTIFHUNG, 2000,
                           &got))
    return std::string();
  // Keeps the length inside the buffer: a count of 4096 becomes 4095.
  if (got >= sizeof buf) got = sizeof buf - 1;
  return std::string(buf, static_cast<size_t>(got));
}

unsigned __stdcall WatchThread(void* arg) {
  auto* holder = static_cast<std::shared_ptr<MessageBoxWatcher::State>*>(arg);
  // Takes its own reference before freeing the holder, which belongs to this thread once it has
  // started.
  std::shared_ptr<MessageBoxWatcher::State> st = *holder;
  delete holder;
  DWORD start = GetTickCount();
  while (GetTickCount() - start < st->timeoutMs) {
    Search s = {st->pid, nullptr};
    EnumWindows(FindDialog, reinterpret_cast<LPARAM>(&s));
    if (s.found) {
      // Give the box a moment to finish its initialisation (text set).
      Sleep(100);
      st->seen.found = true;
      st->seen.caption = TextOf(s.found);
      st->seen.text = TextOf(GetDlgItem(s.found, 0xFFFF));
      HWND button = nullptr;
      EnumChildWindows(s.found, FindButton, reinterpret_cast<LPARAM>(&button));
      int id = button ? GetDlgCtrlID(button) : IDOK;
      // Posted rather than sent, so the watcher does not wait for the owner to handle the click.
      PostMessageA(s.found, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(button));
      return 0;
    }
    Sleep(20);
  }
  return 0;
}

}  // namespace

MessageBoxWatcher::MessageBoxWatcher(DWORD pid, DWORD timeoutMs) : state_(std::make_shared<State>()) {
  state_->pid = pid;
  state_->timeoutMs = timeoutMs;
  auto* holder = new std::shared_ptr<State>(state_);
  thread_ = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, WatchThread, holder, 0, nullptr));
  // Without a thread nobody else would free the holder.
  if (!thread_) delete holder;
}

MessageBoxWatcher::~MessageBoxWatcher() { Wait(); }

SeenBox MessageBoxWatcher::Wait() {
  // A box found just before the deadline still costs 100 ms and two text reads of up to 2000 ms,
  // about 4100 ms, which the extra 5000 ms covers. Later calls find no thread and return the same
  // record.
  if (thread_) {
    // Pump while waiting: the box may belong to this thread's own windows.
    WaitUntil([&] { return WaitForSingleObject(thread_, 0) == WAIT_OBJECT_0; }, state_->timeoutMs + 5000);
    CloseHandle(thread_);
    thread_ = nullptr;
  }
  return state_->seen;
}

}  // namespace sktest
