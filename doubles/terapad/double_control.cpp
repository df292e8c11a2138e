/*
 * Runs a program from the caller's own folder as a child process and drives it through its
 * windows. Start launches it and polls until its main window is there, filling the process handles
 * and window handle that the other methods rely on. Stop closes or kills the process and clears
 * both, so one object can be started again. The free functions beside it find the program folder
 * and move bytes to and from files.
 */
#include "doubles/terapad/double_control.h"

#include <cstdio>

namespace tpdouble {

namespace {

// EnumWindows passes its callback a single value, so the process sought and the window found
// travel together behind one pointer.
struct WindowSearch {
  DWORD pid;
  HWND found;
};

BOOL CALLBACK FindMainWindow(HWND wnd, LPARAM lp) {
  WindowSearch* search = reinterpret_cast<WindowSearch*>(lp);
  DWORD pid = 0;
  GetWindowThreadProcessId(wnd, &pid);
  char cls[64];
  // Both the process id and the class must match, so the window of another running instance is not
  // taken.
  if (pid == search->pid && GetClassNameA(wnd, cls, sizeof(cls)) && strcmp(cls, "TTeraPadMainForm") == 0) {
    search->found = wnd;
    return FALSE;
  }
  return TRUE;
}

}  // namespace

std::string ProgramDir() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof(path));
  // A return value equal to the buffer size means the path was cut off, so it is refused like a
  // failure.
  if (n == 0 || n >= sizeof(path)) return ".";
  std::string dir(path, n);
  const size_t slash = dir.find_last_of("\\/");
  return slash == std::string::npos ? "." : dir.substr(0, slash);
}

// Returns the path of the new file, or an empty string on failure. The file stays on disk after
// success; deleting it is up to the caller.
std::string WriteTempFile(const std::string& bytes) {
  char dir[MAX_PATH];
  char file[MAX_PATH];
  const DWORD n = GetTempPathA(sizeof(dir), dir);
  if (n == 0 || n >= sizeof(dir) || !GetTempFileNameA(dir, "tpd", 0, file)) return std::string();
  // GetTempFileNameA, called with 0, has already created the file to reserve its name, so this
  // open must accept an existing one.
  HANDLE h = CreateFileA(file, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::string();
  DWORD written = 0;
  const bool ok = bytes.empty() || (WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                                    written == bytes.size());
  CloseHandle(h);
  if (!ok) {
    DeleteFileA(file);
    return std::string();
  }
  return file;
}

// A file that cannot be opened gives the same empty result as an empty file.
std::string ReadFileBytes(const std::string& path) {
  std::string bytes;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return bytes;
  char buffer[65536];
  size_t got;
  while ((got = fread(buffer, 1, sizeof(buffer), f)) > 0) bytes.append(buffer, got);
  fclose(f);
  return bytes;
}

DoubleProcess::~DoubleProcess() { Stop(); }

// After a timeout the process is left running and its handles are kept; Stop, the next Start or
// the destructor ends it. The idle wait and the polling loop each get timeoutMs, so a call with
// 5000 can take about 10 seconds.
bool DoubleProcess::Start(const char* program, const std::string& arguments, bool waitForEditor,
                          DWORD timeoutMs) {
  Stop();
  error_.clear();
  program_ = ProgramDir() + "\\" + program;
  std::string commandLine = "\"" + program_ + "\" /lifetime:600000 " + arguments;
  STARTUPINFOA si = {};
  si.cb = sizeof(si);
  if (!CreateProcessA(program_.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                      &pi_)) {
    error_ = "cannot start " + program_;
    // Clearing the handles makes a later Stop see that nothing is running.
    pi_ = PROCESS_INFORMATION();
    return false;
  }
  WaitForInputIdle(pi_.hProcess, timeoutMs);
  const DWORD begin = GetTickCount();
  // The unsigned difference stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
  // ms.
  while (GetTickCount() - begin < timeoutMs) {
    if (!main_) {
      WindowSearch search = {pi_.dwProcessId, nullptr};
      EnumWindows(FindMainWindow, reinterpret_cast<LPARAM>(&search));
      main_ = search.found;
    }
    if (main_ && (!waitForEditor || editor())) return true;
    // This wait is both the 20 ms pause between polls and the check for an early exit.
    if (WaitForSingleObject(pi_.hProcess, 20) == WAIT_OBJECT_0) {
      error_ = "the double ended at once: " + commandLine;
      Stop();
      return false;
    }
  }
  error_ = "the double did not come up: " + commandLine;
  return false;
}

// True means that nothing was running or the process ended within timeoutMs; false means it had to
// be killed. Without a known main window no close request is sent, and the full wait runs before
// the kill.
bool DoubleProcess::Stop(DWORD timeoutMs) {
  if (!pi_.hProcess) return true;
  bool clean = true;
  // Posting returns at once, so a hung window cannot block here and the wait below sets the limit.
  if (main_ && IsWindow(main_)) PostMessageA(main_, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(pi_.hProcess, timeoutMs) != WAIT_OBJECT_0) {
    TerminateProcess(pi_.hProcess, 1);
    // TerminateProcess only begins the ending, so the process is waited for before its handles are
    // closed.
    WaitForSingleObject(pi_.hProcess, 5000);
    clean = false;
  }
  CloseHandle(pi_.hThread);
  CloseHandle(pi_.hProcess);
  pi_ = PROCESS_INFORMATION();
  main_ = nullptr;
  return clean;
}

// Looked up afresh on each call among the direct children of the main window, which lets Start
// poll it until it appears.
HWND DoubleProcess::editor() const {
  return main_ ? FindWindowExA(main_, nullptr, "TEditor", nullptr) : nullptr;
}

// Gives -1 when there is no main window or no answer within 10 seconds, so a hung process cannot
// hold the caller forever.
long DoubleProcess::Query(int query) const {
  DWORD_PTR answer = 0;
  if (!main_ || !SendMessageTimeoutA(main_, TPD_QUERY, static_cast<WPARAM>(query), 0, SMTO_NORMAL, 10000, &answer)) {
    return -1;
  }
  return static_cast<long>(answer);
}

}  // namespace tpdouble
