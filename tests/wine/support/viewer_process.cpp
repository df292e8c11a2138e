/*
 * Gives a test its own viewer: Start copies the program into a fresh temporary folder, launches it
 * there and waits until its window exists and its DDE service accepts a conversation. Stop asks
 * the process to end in steps of rising force, and Cleanup then closes the handles and deletes the
 * folder. That order matters, because Stop waits on the handle Cleanup closes, and a running
 * program keeps its own file from being deleted. A null pi_.hProcess stands for no process
 * throughout.
 */
#include <cstdio>
#include <cstring>

#include "tests/wine/support/test_support.h"

namespace sktest {

namespace {

struct FindData {
  const char* cls;
  DWORD pid;
  HWND found;
};

// FALSE ends the enumeration, so found keeps the first match; TRUE moves on to the next window.
BOOL CALLBACK FindProc(HWND wnd, LPARAM lp) {
  FindData* d = reinterpret_cast<FindData*>(lp);
  char cls[64] = "";
  GetClassNameA(wnd, cls, sizeof cls);
  if (lstrcmpA(cls, d->cls) != 0) return TRUE;
  DWORD pid = 0;
  GetWindowThreadProcessId(wnd, &pid);
  if (d->pid != 0 && pid != d->pid) return TRUE;
  d->found = wnd;
  return FALSE;
}

// A missing source fails only when required; one that exists but cannot be copied fails either
// way.
bool CopyNextTo(const std::string& from, const std::string& dir, const char* name, bool required) {
  std::string src = from + "\\" + name;
  if (GetFileAttributesA(src.c_str()) == INVALID_FILE_ATTRIBUTES) return !required;
  return CopyFileA(src.c_str(), (dir + "\\" + name).c_str(), FALSE) != 0;
}

// CreateDirectoryA refuses an existing name, so success means the folder is new. In process 1234
// the first name ends in sk_viewer_1234_1; a leftover folder of that name moves the next attempt
// on to _2.
bool MakeFreshFolder(std::string* dir) {
  char temp[MAX_PATH] = "";
  DWORD n = GetTempPathA(sizeof temp, temp);
  if (n == 0 || n >= sizeof temp) return false;
  static LONG counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[MAX_PATH];
    snprintf(name, sizeof name, "%ssk_viewer_%lu_%ld", temp, GetCurrentProcessId(),
             InterlockedIncrement(&counter));
    if (CreateDirectoryA(name, nullptr)) {
      *dir = name;
      return true;
    }
  }
  return false;
}

// Deletes only the files directly inside. A subfolder is skipped, and the final RemoveDirectoryA
// then fails silently.
void RemoveFolder(const std::string& dir) {
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
      DeleteFileA((dir + "\\" + fd.cFileName).c_str());
    } while (FindNextFileA(h, &fd));
    FindClose(h);
  }
  RemoveDirectoryA(dir.c_str());
}

}  // namespace

HWND FindProcessWindow(const char* cls, DWORD pid) {
  FindData d = {cls, pid, nullptr};
  EnumWindows(FindProc, reinterpret_cast<LPARAM>(&d));
  return d.found;
}

namespace {

struct CountData {
  const char* cls;
  int count;
};

// Returns TRUE even on a match, so that the count covers all top-level windows.
BOOL CALLBACK CountProc(HWND wnd, LPARAM lParam) {
  CountData* d = reinterpret_cast<CountData*>(lParam);
  char cls[256] = "";
  GetClassNameA(wnd, cls, sizeof cls);
  if (strcmp(cls, d->cls) == 0) ++d->count;
  return TRUE;
}

}  // namespace

int CountTopLevelWindows(const char* cls) {
  CountData d = {cls, 0};
  EnumWindows(CountProc, reinterpret_cast<LPARAM>(&d));
  return d.count;
}

ViewerProcess::~ViewerProcess() {
  Stop();
  Cleanup();
}

void ViewerProcess::Cleanup() {
  if (pi_.hThread) CloseHandle(pi_.hThread);
  if (pi_.hProcess) CloseHandle(pi_.hProcess);
  pi_ = PROCESS_INFORMATION();
  main_ = nullptr;
  if (!dir_.empty()) RemoveFolder(dir_);
  dir_.clear();
}

bool ViewerProcess::Start(const std::string& iniContent, bool writeIni, DWORD timeoutMs) {
  // Ending this object's previous viewer first keeps the check below from finding it.
  Stop();
  Cleanup();
  error_.clear();
  if (FindWindowA(kViewerClass, nullptr)) {
    error_ = "another viewer is already running in this prefix";
    return false;
  }
  std::string from = ModuleDir();
  // From here on a failed return leaves dir_ set; the next Start or the destructor removes the
  // folder.
  if (!MakeFreshFolder(&dir_)) {
    error_ = "cannot create a temporary folder";
    return false;
  }
  if (!CopyNextTo(from, dir_, "Sorakane.exe", true) || !CopyNextTo(from, dir_, "Hikite.dll", true) ||
      !CopyNextTo(from, dir_, "readmeSorakane.txt", false)) {
    error_ = "cannot copy the viewer from " + from;
    return false;
  }
  if (writeIni) {
    HANDLE f = CreateFileA(iniPath().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                           nullptr);
    DWORD written = 0;
    bool ok = f != INVALID_HANDLE_VALUE &&
              WriteFile(f, iniContent.data(), static_cast<DWORD>(iniContent.size()), &written, nullptr) &&
              written == iniContent.size();
    if (f != INVALID_HANDLE_VALUE) CloseHandle(f);
    if (!ok) {
      error_ = "cannot write " + iniPath();
      return false;
    }
  }

  std::string exe = dir_ + "\\Sorakane.exe";
  std::string cmd = "\"" + exe + "\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  if (!CreateProcessA(exe.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, dir_.c_str(), &si, &pi_)) {
    pi_ = PROCESS_INFORMATION();
    error_ = "CreateProcess failed";
    return false;
  }
  // This wait and the polling below each get the full timeoutMs, so Start can take about twice
  // that.
  WaitForInputIdle(pi_.hProcess, timeoutMs);
  DWORD pid = pi_.dwProcessId;
  bool up = WaitUntil(
      [&] {
        // A process that has ended also stops the polling, so up alone does not mean success;
        // running() is checked before it.
        if (!running()) return true;
        main_ = FindProcessWindow(kViewerClass, pid);
        return main_ != nullptr && CanConnect(kViewerService, kViewerTopic);
      },
      timeoutMs);
  if (!running()) {
    // 0: it found another viewer and handed over to it; anything else: it
    // crashed or was ended from outside.
    char code[64];
    snprintf(code, sizeof code, " (exit code 0x%lX)", exitCode());
    error_ = std::string("the viewer ended during its start") + code;
    return false;
  }
  if (!up) {
    error_ = main_ ? "the viewer's DDE service does not answer" : "the viewer's main window did not appear";
    return false;
  }
  return true;
}

bool ViewerProcess::running() const {
  return pi_.hProcess && WaitForSingleObject(pi_.hProcess, 0) == WAIT_TIMEOUT;
}

bool ViewerProcess::WaitForExit(DWORD timeoutMs) {
  if (!pi_.hProcess) return true;
  return WaitUntil([&] { return !running(); }, timeoutMs);
}

// With the default 15000, the DDE command and WM_CLOSE get 7500 ms each before TerminateProcess.
// The handles stay open, so exitCode() still works afterwards.
bool ViewerProcess::Stop(DWORD timeoutMs) {
  if (!pi_.hProcess) return true;
  if (!running()) return true;
  {
    // The block destroys the client before the wait begins.
    DdeTestClient client;
    if (client.ConnectViewer()) client.ExecuteText("__SorakaneEND__");
  }
  if (WaitForExit(timeoutMs / 2)) return true;
  HWND wnd = FindProcessWindow(kViewerClass, pi_.dwProcessId);
  if (wnd) PostMessageA(wnd, WM_CLOSE, 0, 0);
  if (WaitForExit(timeoutMs / 2)) return true;
  TerminateProcess(pi_.hProcess, 1);
  WaitForSingleObject(pi_.hProcess, 5000);
  return false;
}

HWND ViewerProcess::tree() const { return main_ ? GetDlgItem(main_, 152) : nullptr; }
HWND ViewerProcess::status() const { return main_ ? GetDlgItem(main_, 151) : nullptr; }

DWORD ViewerProcess::exitCode() const {
  // STILL_ACTIVE is also the answer when there is no process.
  DWORD code = STILL_ACTIVE;
  if (pi_.hProcess) GetExitCodeProcess(pi_.hProcess, &code);
  return code;
}

std::string ViewerProcess::ReadIni() const {
  std::string out;
  // Sharing write access lets the file be read while the viewer has it open for writing.
  HANDLE f = CreateFileA(iniPath().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return out;
  char buf[4096];
  DWORD got = 0;
  while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
  CloseHandle(f);
  return out;
}

}  // namespace sktest
