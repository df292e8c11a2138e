// Shared support for the Wine tests: a DDE client, a viewer process of the
// test's own, a message-box watcher and readers for another process's tree
// view and status bar. Everything here works across processes inside one Wine
// prefix; nothing needs GoogleTest.
//
//   sktest::ViewerProcess viewer;
//   ASSERT_TRUE(viewer.Start()) << viewer.error();      // own folder, own ini
//   sktest::DdeTestClient dde;
//   ASSERT_TRUE(dde.Connect("Sorakane.exe", "DazaRIR"));
//   dde.PokeText("__FileName__", "a.txt");
//   std::string answer = dde.Request("__Request__");
//   auto items = sktest::ReadRemoteTree(viewer.tree());
//   std::string status = sktest::ReadStatusText(viewer.status());
//   viewer.Stop();
#pragma once
#include <windows.h>
#include <ddeml.h>
#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sktest {

inline constexpr char kViewerService[] = "Sorakane.exe";
inline constexpr char kViewerTopic[] = "DazaRIR";
inline constexpr char kViewerClass[] = "SorakaneMDIClass";

// Dispatches every message waiting for this thread.
void PumpMessages();
// Pumps messages and polls cond every few milliseconds until it holds or the
// time is up; answers cond's last value.
bool WaitUntil(const std::function<bool()>& cond, DWORD timeoutMs);
// Directory of the running test program (where the build puts its programs).
std::string ModuleDir();

// A client-only DDEML instance with at most one conversation. Every
// transaction is synchronous; messages are pumped before each transaction
// and after each request (Wine delivers a stray acknowledgement late).
class DdeTestClient {
 public:
  DdeTestClient();
  ~DdeTestClient();
  DdeTestClient(const DdeTestClient&) = delete;
  DdeTestClient& operator=(const DdeTestClient&) = delete;

  // Null service or topic ask for a wildcard connection. Drops any previous
  // conversation first. True when a server accepted.
  bool Connect(const char* service, const char* topic);
  bool ConnectViewer() { return Connect(kViewerService, kViewerTopic); }
  void Disconnect();
  bool connected() const { return conv_ != nullptr; }

  // Request in the given format (waits for the late acknowledgement Wine
  // sends after an answer). *ok (optional) tells whether data came
  // back; the text is the data up to its first NUL (or all of it).
  std::string Request(const char* item, UINT format = CF_TEXT, bool* ok = nullptr,
                      DWORD timeoutMs = 10000);
  // Raw bytes of a request's answer, including any terminating NUL.
  bool RequestBytes(const char* item, std::string* bytes, UINT format = CF_TEXT, DWORD timeoutMs = 10000);

  // Poke and execute answer true exactly when the server acknowledged
  // (DDE_FACK in the status word; a 0 answer under Wine still returns a
  // non-zero handle, so the handle is not looked at).
  bool Poke(const char* item, const void* data, DWORD length, UINT format = CF_TEXT,
            DWORD timeoutMs = 10000);
  bool PokeText(const char* item, const std::string& text) {  // sent with its NUL
    return Poke(item, text.c_str(), static_cast<DWORD>(text.size() + 1));
  }
  bool Execute(const void* data, DWORD length, DWORD timeoutMs = 10000);
  bool ExecuteText(const std::string& command) {
    return Execute(command.c_str(), static_cast<DWORD>(command.size() + 1));
  }

  // DdeGetLastError after the last failing call (0 when none failed).
  UINT lastError() const { return lastError_; }
  DWORD instance() const { return inst_; }

 private:
  HSZ MakeString(const char* text);
  DWORD inst_ = 0;
  HCONV conv_ = nullptr;
  UINT lastError_ = 0;
};

// Opens and closes one conversation; true when the server accepted it.
bool CanConnect(const char* service, const char* topic);

// bin/Sorakane.exe (with Hikite.dll and the help text) copied into a fresh
// temporary folder, so that it reads and writes its own Sorakane.ini, started
// and stopped by this object. Only one viewer runs per Wine prefix: Start
// fails when another one is already running.
class ViewerProcess {
 public:
  ViewerProcess() = default;
  ~ViewerProcess();  // Stop(), then removes the folder
  ViewerProcess(const ViewerProcess&) = delete;
  ViewerProcess& operator=(const ViewerProcess&) = delete;

  // iniContent (bytes as they go to the file, Shift_JIS) is written as
  // Sorakane.ini before the start when writeIni is set. Waits until the main
  // window exists, the program is idle and its DDE service accepts a
  // conversation.
  bool Start(const std::string& iniContent = std::string(), bool writeIni = false, DWORD timeoutMs = 30000);
  // Executes "__SorakaneEND__"; when the process has not ended after a while,
  // posts WM_CLOSE; TerminateProcess (own handle) only as the last resort.
  // True when the viewer ended by itself.
  bool Stop(DWORD timeoutMs = 15000);
  // Waits for the process to end by itself (after the test closed it).
  bool WaitForExit(DWORD timeoutMs);
  bool running() const;

  HWND mainWindow() const { return main_; }
  HWND tree() const;    // child 152
  HWND status() const;  // child 151
  DWORD pid() const { return pi_.dwProcessId; }
  HANDLE process() const { return pi_.hProcess; }
  DWORD exitCode() const;
  const std::string& dir() const { return dir_; }
  std::string iniPath() const { return dir_ + "\\Sorakane.ini"; }
  // Reads the ini file the viewer wrote (empty when there is none).
  std::string ReadIni() const;
  const std::string& error() const { return error_; }

 private:
  void Cleanup();
  PROCESS_INFORMATION pi_ = {};
  HWND main_ = nullptr;
  std::string dir_;
  std::string error_;
};

// The top-level window of class cls that belongs to process pid (0: any).
HWND FindProcessWindow(const char* cls, DWORD pid);
// How many top-level windows of class cls exist (in any process).
int CountTopLevelWindows(const char* cls);

// Watches, on a thread of its own, for a visible dialog of class #32770 of
// process pid (0: any process), until timeoutMs. The first one found has its
// caption and the text of its static 0xFFFF recorded, and its first push
// button (the OK of a message box) pressed. Works for message boxes of this
// process too (the watcher thread presses the button while the test thread
// sits in the box's modal loop).
struct SeenBox {
  bool found = false;
  std::string caption;
  std::string text;
};
class MessageBoxWatcher {
 public:
  explicit MessageBoxWatcher(DWORD pid = 0, DWORD timeoutMs = 5000);
  ~MessageBoxWatcher();  // waits for the thread
  MessageBoxWatcher(const MessageBoxWatcher&) = delete;
  MessageBoxWatcher& operator=(const MessageBoxWatcher&) = delete;
  // Waits for the thread (at most its time limit) and answers what it saw.
  SeenBox Wait();

  struct State;  // shared with the watching thread

 private:
  std::shared_ptr<State> state_;
  HANDLE thread_ = nullptr;
};

// One item of another process's tree view, in display order (pre-order).
struct TreeItemInfo {
  std::string text;
  int image = -1;
  LPARAM lParam = 0;
  int depth = 0;  // 0 for top-level items
  bool expanded = false;
  bool selected = false;  // the tree's caret (selected) item
  bool bold = false;
  bool hasChildren = false;
  HTREEITEM handle = nullptr;
};
// Reads every item of the tree (item texts up to 1023 bytes). Empty when the
// window cannot be read.
std::vector<TreeItemInfo> ReadRemoteTree(HWND tree);
// One line per item: two blanks per depth level, then the text.
std::string FormatTree(const std::vector<TreeItemInfo>& items);
// The selected item, or null.
const TreeItemInfo* SelectedItem(const std::vector<TreeItemInfo>& items);
// The status bar's simple-mode text (index 255, or index 0 where Wine keeps it).
std::string ReadStatusText(HWND status);

}  // namespace sktest
