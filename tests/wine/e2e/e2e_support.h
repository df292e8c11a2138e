// What the end-to-end tests drive besides the viewer: the bridge as a
// process of its own, the TeraPad test double, documents on disk, and a
// folder that holds the viewer and the bridge side by side.
#pragma once
#include <windows.h>

#include <string>
#include <vector>

#include "doubles/terapad/double_control.h"
#include "tests/wine/support/test_support.h"

namespace e2e {

// Files are written and read byte for byte (documents stay Shift_JIS).
bool WriteFileBytes(const std::string& path, const std::string& bytes);
bool ReadFileBytes(const std::string& path, std::string* bytes);
bool FileExists(const std::string& path);

// A fresh temporary folder, removed with everything in it at destruction.
class TempFolder {
 public:
  explicit TempFolder(const char* prefix = "sk_e2e");
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "\\" + name; }
  bool ok() const { return !path_.empty(); }

 private:
  std::string path_;
};

// Copies name from the build's program folder into dir.
bool CopyProgram(const char* name, const std::string& dir);

struct BridgeRun {
  bool started = false;
  bool exited = false;     // within the time limit
  DWORD exitCode = STILL_ACTIVE;
  sktest::SeenBox box;     // the message box the bridge showed, if any
  std::string Describe() const;
};

// One bridge run, started now and finished later, so that several runs can
// overlap. The process is ended (own handle) at destruction if it still runs.
class BridgeProcess {
 public:
  BridgeProcess() = default;
  ~BridgeProcess();
  BridgeProcess(const BridgeProcess&) = delete;
  BridgeProcess& operator=(const BridgeProcess&) = delete;
  // Starts exe (default: Tobikane.exe next to the test) with the arguments.
  bool Start(const std::string& arguments, const std::string& exe = std::string());
  // True while the started process has not ended.
  bool Running() const;
  // Waits for the end as RunBridgeProcess does.
  BridgeRun Finish(bool expectBox, DWORD timeoutMs = 30000);

 private:
  PROCESS_INFORMATION pi_ = {};
};

// Runs exe (default: Tobikane.exe next to the test) with the given command
// line text after the program name and waits for it to end. A message box
// it shows is read and closed; when expectBox is false, the wait for one is
// short and only serves to report an unexpected box.
BridgeRun RunBridgeProcess(const std::string& arguments, bool expectBox,
                           const std::string& exe = std::string(), DWORD timeoutMs = 30000);

// "/wh<handle> " as TeraPad's tool entry writes it.
std::string WindowOption(HWND wnd);

// The double's caret line (0-based), moved as TeraPad's go-to-line does.
int CaretLine(const tpdouble::DoubleProcess& tp);
void SetCaretLine(const tpdouble::DoubleProcess& tp, int line);
// Replaces the double's text (Shift_JIS bytes).
bool SetDocumentText(const tpdouble::DoubleProcess& tp, const std::string& bytes);

// The selected item of the viewer's tree, its text, or "" when none.
std::string SelectedText(HWND tree);
// The tree as text (two blanks per level), for failure messages and checks.
std::string TreeText(HWND tree);

// The item reached from the file node by the chain of item texts ("" for a
// level without a heading line); null when there is none.
const sktest::TreeItemInfo* FindItem(const std::vector<sktest::TreeItemInfo>& items, const std::string& fileNode,
                                     const std::vector<std::string>& chain);

}  // namespace e2e
