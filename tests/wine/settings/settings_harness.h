// Helpers of the settings tests: the ini file beside the test program, the
// real main window created in-process, and modal dialogs driven from a
// second thread while the test thread sits in the dialog's own loop.
#pragma once
#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace skset {

// bin\Sorakane.ini: the file the in-process viewer reads and writes.
std::string IniPath();
void DeleteIni();
void WriteIni(const std::string& bytes);  // Shift_JIS bytes as they go to the file
std::string ReadIni();                    // empty when there is none
bool IniExists();

struct IniEntry {
  std::string section;
  std::string key;
  std::string value;
};
// Every key=value line in file order, with the section it stands in.
std::vector<IniEntry> ParseIni(const std::string& bytes);
// Value of one key in parsed entries; *found tells whether it was there.
std::string IniValue(const std::vector<IniEntry>& entries, const std::string& section, const std::string& key,
                     bool* found = nullptr);

// The face name, height and character set of the tree's font as the control
// reports it.
LOGFONTA TreeFont();

// Each test starts from a file it writes itself (or none) and a fresh main
// window, and leaves neither behind.
class ViewerTest : public ::testing::Test {
 protected:
  void TearDown() override;
  // Creates the main window; the ini file must be in place before.
  void StartViewer();
  // WM_CLOSE as the close box sends it: the shutdown saves the settings.
  void CloseViewer();
};

struct SeenBox {
  bool found = false;
  std::string caption;
  std::string text;
};

// Works on a dialog of the test thread from the driver thread. Sent messages
// are served by the dialog's modal loop; anything that may open another
// modal loop (a button that shows a message box) is posted.
class DialogDriver {
 public:
  DialogDriver(HWND dlg, DWORD uiThread) : dlg_(dlg), uiThread_(uiThread) {}
  HWND dialog() const { return dlg_; }
  HWND item(int id) const { return GetDlgItem(dlg_, id); }
  void SetText(int id, const std::string& text);
  std::string Text(int id) const;
  void SetCheck(int id, bool checked);
  void Press(int id);           // posts WM_COMMAND with BN_CLICKED
  void Click(int id);           // posts BM_CLICK: the button's own press and release
  void PostKey(HWND wnd, UINT vk);  // key-down and key-up, posted
  bool IsOpen() const { return IsWindow(dlg_) && IsWindowVisible(dlg_); }
  // Waits for a message box owned by the dialog, records caption and text,
  // and closes it with its OK button.
  SeenBox WaitMessageBox(DWORD timeoutMs = 5000);
  // Waits for a visible dialog owned by the dialog that holds a control with
  // the given identifier (a common dialog, told apart by one of its controls).
  HWND WaitOwnedDialog(int childId, DWORD timeoutMs = 5000);
  bool WaitClosed(DWORD timeoutMs = 5000);
  // Closes every dialog and box this one owns, then this one (キャンセル).
  void CloseAll();

 private:
  HWND dlg_;
  DWORD uiThread_;
};

// Opens the dialog templateName modally, owned by the main window, and runs
// script on a second thread once the dialog is visible. A dialog left open by
// the script is cancelled. Returns the dialog's result, or -2 when the
// dialog never showed.
INT_PTR RunDialog(const char* templateName, DLGPROC proc, const std::function<void(DialogDriver&)>& script);

}  // namespace skset
