/*
 * Starts bridge processes, waits for them and collects their message box and exit code, and gives
 * the tests temporary folders, byte-exact files and access to the TeraPad double and the viewer's
 * tree. A bridge run goes through Start, which fills the process handles, then Finish, which turns
 * the outcome into a BridgeRun; the destructor ends a process that still runs. Failures come back
 * as false, null or an empty path, so the calling test has to assert on them.
 */
#include "tests/wine/e2e/e2e_support.h"

#include <cstdio>

#include "doubles/terapad/double_protocol.h"

namespace e2e {

namespace {

void RemoveTree(const std::string& dir) {
  WIN32_FIND_DATAA fd;
  HANDLE h = FindFirstFileA((dir + "\\*").c_str(), &fd);
  if (h != INVALID_HANDLE_VALUE) {
    do {
      const std::string name = fd.cFileName;
      // Following these two entries would recurse without end and climb into the parent folder.
      if (name == "." || name == "..") continue;
      const std::string full = dir + "\\" + name;
      if (fd.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(full);
      } else {
        DeleteFileA(full.c_str());
      }
    } while (FindNextFileA(h, &fd));
    // The search handle keeps the folder in use, so it is closed before the folder is removed.
    FindClose(h);
  }
  RemoveDirectoryA(dir.c_str());
}

// Asks the handle instead of the exit code, because a process may really exit with 259, the value
// of STILL_ACTIVE.
bool ProcessEnded(HANDLE process) { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }

}  // namespace

bool WriteFileBytes(const std::string& path, const std::string& bytes) {
  HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                  written == bytes.size();
  CloseHandle(f);
  return ok;
}

bool ReadFileBytes(const std::string& path, std::string* bytes) {
  bytes->clear();
  // Sharing for write lets a file be read while another process still has it open for writing.
  HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return false;
  char buf[8192];
  DWORD got = 0;
  while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0) bytes->append(buf, got);
  CloseHandle(f);
  return true;
}

bool FileExists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TempFolder::TempFolder(const char* prefix) {
  char temp[MAX_PATH] = "";
  DWORD n = GetTempPathA(sizeof temp, temp);
  if (n == 0 || n >= sizeof temp) return;
  static LONG counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char name[MAX_PATH];
    snprintf(name, sizeof name, "%s%s_%lu_%ld", temp, prefix, GetCurrentProcessId(),
             InterlockedIncrement(&counter));
    // Creation fails on a name that exists, so a leftover folder is never adopted; the counter
    // then gives the next attempt a new name. After 100 failures path_ stays empty, ok() is false
    // and the destructor removes nothing.
    if (CreateDirectoryA(name, nullptr)) {
      path_ = name;
      return;
    }
  }
}

TempFolder::~TempFolder() {
  if (!path_.empty()) RemoveTree(path_);
}

bool CopyProgram(const char* name, const std::string& dir) {
  const std::string from = sktest::ModuleDir() + "\\" + name;
  return CopyFileA(from.c_str(), (dir + "\\" + name).c_str(), FALSE) != 0;
}

std::string BridgeRun::Describe() const {
  char text[64];
  snprintf(text, sizeof text, "started=%d exited=%d exit=%lu", started, exited, exitCode);
  std::string s = text;
  if (box.found) s += " box=[" + box.caption + "|" + box.text + "]";
  return s;
}

BridgeProcess::~BridgeProcess() {
  if (pi_.hProcess) {
    if (!ProcessEnded(pi_.hProcess)) {
      TerminateProcess(pi_.hProcess, 99);
      // Termination is asynchronous. Waiting lets a TempFolder declared before the bridge delete
      // the program file afterwards.
      WaitForSingleObject(pi_.hProcess, 5000);
    }
    CloseHandle(pi_.hThread);
    CloseHandle(pi_.hProcess);
  }
}

bool BridgeProcess::Start(const std::string& arguments, const std::string& exe) {
  const std::string program = exe.empty() ? sktest::ModuleDir() + "\\Tobikane.exe" : exe;
  std::string commandLine = "\"" + program + "\" " + arguments;
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  // The null environment makes the bridge inherit the test's variables as they are at this call,
  // so a variable meant for it must be set before.
  return CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                        &pi_) != 0;
}

bool BridgeProcess::Running() const { return pi_.hProcess && !ProcessEnded(pi_.hProcess); }

// timeoutMs bounds the box wait and the process wait separately, so a run can take longer than one
// timeoutMs. A process that has to be terminated is reported with exited false and exit code 99;
// one that ends after its unexpected box was closed counts as exited.
BridgeRun BridgeProcess::Finish(bool expectBox, DWORD timeoutMs) {
  BridgeRun run;
  if (!pi_.hProcess) return run;
  run.started = true;
  if (expectBox) {
    sktest::MessageBoxWatcher watcher(pi_.dwProcessId, timeoutMs);
    // The watcher ends when it has pressed OK; the process ends after that.
    run.box = watcher.Wait();
  }
  run.exited = sktest::WaitUntil([&] { return ProcessEnded(pi_.hProcess); }, timeoutMs);
  if (!run.exited) {
    // Most likely an unexpected box: read and close it, then wait again.
    sktest::MessageBoxWatcher watcher(pi_.dwProcessId, 1000);
    run.box = watcher.Wait();
    run.exited = sktest::WaitUntil([&] { return ProcessEnded(pi_.hProcess); }, 5000);
    if (!run.exited) {
      TerminateProcess(pi_.hProcess, 99);
      WaitForSingleObject(pi_.hProcess, 5000);
    }
  }
  GetExitCodeProcess(pi_.hProcess, &run.exitCode);
  return run;
}

BridgeRun RunBridgeProcess(const std::string& arguments, bool expectBox, const std::string& exe,
                           DWORD timeoutMs) {
  BridgeProcess bridge;
  if (!bridge.Start(arguments, exe)) return BridgeRun();
  return bridge.Finish(expectBox, timeoutMs);
}

std::string WindowOption(HWND wnd) {
  // The handle goes out as a signed decimal: 0x000A0B2C gives "/wh658220 ". The trailing blank
  // lets a caller append further options.
  return "/wh" + std::to_string(static_cast<int>(reinterpret_cast<intptr_t>(wnd))) + " ";
}

int CaretLine(const tpdouble::DoubleProcess& tp) { return static_cast<int>(tp.Query(TPD_Q_CARET_LINE)); }

void SetCaretLine(const tpdouble::DoubleProcess& tp, int line) {
  SendMessageA(tp.mainWindow(), TPD_GOTO_LINE, static_cast<WPARAM>(line + 1), 0);
}

bool SetDocumentText(const tpdouble::DoubleProcess& tp, const std::string& bytes) {
  return SendMessageA(tp.editor(), WM_SETTEXT, 0, reinterpret_cast<LPARAM>(bytes.c_str())) != 0;
}

std::string SelectedText(HWND tree) {
  const auto items = sktest::ReadRemoteTree(tree);
  const sktest::TreeItemInfo* selected = sktest::SelectedItem(items);
  return selected ? selected->text : std::string();
}

std::string TreeText(HWND tree) { return sktest::FormatTree(sktest::ReadRemoteTree(tree)); }

// Relies on the items being in display order, each parent before its children. For depths and
// texts 0 f, 1 A, 2 x, 1 B, 2 x, the chain {B, x} passes A and its x, stops at B, then finds the
// last item. The first match at a level is final: a later sibling with the same text isn't tried.
// The result points into items and lives only as long as that vector is unchanged.
const sktest::TreeItemInfo* FindItem(const std::vector<sktest::TreeItemInfo>& items, const std::string& fileNode,
                                     const std::vector<std::string>& chain) {
  size_t i = 0;
  while (i < items.size() && !(items[i].depth == 0 && items[i].text == fileNode)) ++i;
  if (i == items.size()) return nullptr;
  for (size_t level = 0; level < chain.size(); ++level) {
    const int depth = static_cast<int>(level) + 1;
    size_t j = i + 1;
    while (j < items.size() && items[j].depth >= depth &&
           !(items[j].depth == depth && items[j].text == chain[level])) {
      ++j;
    }
    // A shallower item means the parent's subtree has ended; searching on would find a namesake
    // under another parent or file.
    if (j == items.size() || items[j].depth < depth) return nullptr;
    i = j;
  }
  return &items[i];
}

}  // namespace e2e
