// Helpers of the settings tests.
#include "tests/wine/settings/settings_harness.h"

#include <process.h>

#include <cstring>
#include <memory>

#include "tests/wine/support/test_support.h"
#include "viewer/shell/shell.h"

namespace skset {

// Gives the settings tests raw access to the settings file, starts and closes the viewer window,
// and drives modal dialogs. The file helpers bypass the Windows profile functions but flush their
// cache, so both see the same bytes. RunDialog blocks the test's thread in a modal loop while a
// second thread finds the dialog, runs the script through DialogDriver and closes whatever is left
// open.
std::string IniPath() { return sktest::ModuleDir() + "\\Sorakane.ini"; }

// A file that does not exist is no error here, so tests may call this first.
void DeleteIni() {
  DeleteFileA(IniPath().c_str());
  // Forget the profile functions' cached copy as well.
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, IniPath().c_str());
}

// Writes the bytes directly, so garbage and zero bytes reach the file unchanged. A failed ASSERT
// leaves this helper but not the calling test.
void WriteIni(const std::string& bytes) {
  DeleteIni();
  HANDLE f = CreateFileA(IniPath().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(f, INVALID_HANDLE_VALUE);
  DWORD written = 0;
  WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  CloseHandle(f);
  ASSERT_EQ(written, bytes.size());
}

bool IniExists() { return GetFileAttributesA(IniPath().c_str()) != INVALID_FILE_ATTRIBUTES; }

// Flushes first, so that pending profile writes are in the bytes read. A missing file and an empty
// one both give empty text.
std::string ReadIni() {
  WritePrivateProfileStringA(nullptr, nullptr, nullptr, IniPath().c_str());
  HANDLE f = CreateFileA(IniPath().c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return std::string();
  std::string out;
  char buf[4096];
  DWORD got = 0;
  while (ReadFile(f, buf, sizeof buf, &got, nullptr) && got > 0) out.append(buf, got);
  CloseHandle(f);
  return out;
}

// Keeps order, duplicates, blanks and quotes, so tests see what was really written. A line is
// split at its first equals sign: "a=b=c" gives the key "a" and the value "b=c".
std::vector<IniEntry> ParseIni(const std::string& bytes) {
  std::vector<IniEntry> out;
  std::string section;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t end = bytes.find('\n', pos);
    if (end == std::string::npos) end = bytes.size();
    std::string line = bytes.substr(pos, end - pos);
    pos = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      // In "[ab]" the bracket closes at index 3, so two characters are taken. Without a closing
      // bracket the rest of the line is the name.
      section = line.substr(1, close == std::string::npos ? std::string::npos : close - 1);
      continue;
    }
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    out.push_back({section, line.substr(0, eq), line.substr(eq + 1)});
  }
  return out;
}

// The first match wins, and case matters here, unlike in the profile functions.
std::string IniValue(const std::vector<IniEntry>& entries, const std::string& section, const std::string& key,
                     bool* found) {
  for (const IniEntry& e : entries) {
    if (e.section == section && e.key == key) {
      if (found) *found = true;
      return e.value;
    }
  }
  if (found) *found = false;
  return std::string();
}

// Stays zeroed when the tree reports no font, so an empty face name tells the caller so.
LOGFONTA TreeFont() {
  LOGFONTA lf = {};
  HFONT f = reinterpret_cast<HFONT>(SendMessageA(g_hTree, WM_GETFONT, 0, 0));
  if (f) GetObjectA(f, sizeof lf, &lf);
  return lf;
}

// Runs in the test's own process and thread, which is why tests can read g_settings and g_hTree
// directly.
void ViewerTest::StartViewer() {
  HWND main = StartViewerWindow(GetModuleHandleA(nullptr), SW_SHOWNORMAL);
  ASSERT_NE(main, nullptr) << "main window not created (another one still open?)";
  ASSERT_EQ(main, g_hMainWnd);
  sktest::PumpMessages();
}

void ViewerTest::CloseViewer() {
  // Sent, not posted, so the close has been handled on return. With the window already gone this
  // is skipped, so a second call does no harm.
  if (g_hMainWnd && IsWindow(g_hMainWnd)) SendMessageA(g_hMainWnd, WM_CLOSE, 0, 0);
  // The window's end posts the quit message; take it out of the queue so
  // that it does not end a later loop.
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    if (msg.message == WM_QUIT) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

void ViewerTest::TearDown() {
  // Closing writes the file, so deleting it first would leave one behind for the next test.
  CloseViewer();
  DeleteIni();
}

// ---- dialogs ----------------------------------------------------------------

namespace {

// The search terms and the result, passed through EnumThreadWindows by pointer. A null owner
// matches any owner.
struct Found {
  HWND owner;
  int childId;  // 0: any; 0xFFFF: a message box
  HWND exclude;
  HWND wnd;
};

BOOL CALLBACK FindOwned(HWND wnd, LPARAM lp) {
  Found* f = reinterpret_cast<Found*>(lp);
  if (wnd == f->exclude || !IsWindowVisible(wnd)) return TRUE;
  char cls[16] = "";
  GetClassNameA(wnd, cls, sizeof cls);
  // Dialogs and message boxes share this class. A longer class name is cut to 15 characters and
  // cannot match by accident.
  if (strcmp(cls, "#32770") != 0) return TRUE;
  if (f->owner && GetWindow(wnd, GW_OWNER) != f->owner) return TRUE;
  if (f->childId && !GetDlgItem(wnd, f->childId)) return TRUE;
  f->wnd = wnd;
  return FALSE;
}

HWND FindOwnedDialog(DWORD thread, HWND owner, int childId, HWND exclude = nullptr) {
  Found f = {owner, childId, exclude, nullptr};
  EnumThreadWindows(thread, FindOwned, reinterpret_cast<LPARAM>(&f));
  return f.wnd;
}

template <typename F>
bool Poll(F cond, DWORD timeoutMs) {
  DWORD start = GetTickCount();
  while (!cond()) {
    // Unsigned subtraction stays right when the tick count wraps: from 0xFFFFFFF0 to 0x10 is 32
    // ms. The condition gets one last try at the deadline.
    if (GetTickCount() - start >= timeoutMs) return cond();
    Sleep(10);
  }
  return true;
}

std::string TextOf(HWND wnd) {
  char buf[1024] = "";
  if (wnd) GetWindowTextA(wnd, buf, sizeof buf);
  return buf;
}

struct DriverJob {
  DWORD uiThread;
  HWND owner;
  std::function<void(DialogDriver&)> script;
};

unsigned __stdcall DriverThread(void* arg) {
  // Takes over the job from RunDialog, so it is freed on the early return too.
  std::unique_ptr<DriverJob> job(static_cast<DriverJob*>(arg));
  HWND dlg = nullptr;
  Poll([&] { return (dlg = FindOwnedDialog(job->uiThread, job->owner, 0)) != nullptr; }, 5000);
  if (!dlg) return 0;
  Sleep(50);  // let WM_INITDIALOG and the first paint finish
  DialogDriver driver(dlg, job->uiThread);
  job->script(driver);
  // Without this, a script that leaves the dialog open would keep RunDialog in its modal loop.
  driver.CloseAll();
  return 0;
}

}  // namespace

void DialogDriver::SetText(int id, const std::string& text) { SetDlgItemTextA(dlg_, id, text.c_str()); }

std::string DialogDriver::Text(int id) const { return TextOf(GetDlgItem(dlg_, id)); }

void DialogDriver::SetCheck(int id, bool checked) {
  // BM_SETCHECK sends no click notification, so the dialog procedure does not learn of the change.
  SendDlgItemMessageA(dlg_, id, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

// Posted, because the handler may open a message box: a sent message would block the driver, which
// is the one that has to close that box.
void DialogDriver::Press(int id) {
  PostMessageA(dlg_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dlg_, id)));
}

// Goes to the button itself, so a check box toggles and notifies its dialog as with a real click.
void DialogDriver::Click(int id) { PostMessageA(GetDlgItem(dlg_, id), BM_CLICK, 0, 0); }

void DialogDriver::PostKey(HWND wnd, UINT vk) {
  UINT scan = MapVirtualKeyA(vk, 0);
  // The low word is the repeat count and the scan code starts at bit 16. Key-up also sets bits 30
  // and 31: with scan code 0x1C the values are 0x001C0001 and 0xC01C0001.
  PostMessageA(wnd, WM_KEYDOWN, vk, 1 | (scan << 16));
  PostMessageA(wnd, WM_KEYUP, vk, 1 | (scan << 16) | 0xC0000000u);
}

SeenBox DialogDriver::WaitMessageBox(DWORD timeoutMs) {
  SeenBox seen;
  HWND box = nullptr;
  if (!Poll([&] { return (box = FindOwnedDialog(uiThread_, dlg_, 0xFFFF)) != nullptr; }, timeoutMs)) return seen;
  Sleep(50);
  seen.found = true;
  seen.caption = TextOf(box);
  seen.text = TextOf(GetDlgItem(box, 0xFFFF));
  PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
  // Waits until the box is gone, so the next call cannot find the same one again.
  Poll([&] { return !IsWindow(box); }, 5000);
  Sleep(50);
  return seen;
}

HWND DialogDriver::WaitOwnedDialog(int childId, DWORD timeoutMs) {
  HWND found = nullptr;
  Poll([&] { return (found = FindOwnedDialog(uiThread_, dlg_, childId)) != nullptr; }, timeoutMs);
  if (found) Sleep(100);
  return found;
}

bool DialogDriver::WaitClosed(DWORD timeoutMs) {
  return Poll([&] { return !IsWindow(dlg_); }, timeoutMs);
}

void DialogDriver::CloseAll() {
  // Owned dialogs are cancelled before their owner. The limit on rounds lets the thread end even
  // if a dialog ignores Cancel.
  for (int round = 0; round < 50 && IsWindow(dlg_); ++round) {
    HWND child = FindOwnedDialog(uiThread_, dlg_, 0);
    if (child) {
      PostMessageA(child, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
      Poll([&] { return !IsWindow(child) || !IsWindowVisible(child); }, 2000);
      continue;
    }
    PostMessageA(dlg_, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    if (WaitClosed(2000)) return;
  }
}

// Returns the dialog's own result, or -2 if no driver thread could start; DialogBoxParamA itself
// reports failure as -1.
INT_PTR RunDialog(const char* templateName, DLGPROC proc, const std::function<void(DialogDriver&)>& script) {
  auto* job = new DriverJob{GetCurrentThreadId(), g_hMainWnd, script};
  HANDLE thread = reinterpret_cast<HANDLE>(_beginthreadex(nullptr, 0, DriverThread, job, 0, nullptr));
  if (!thread) {
    // No thread took the job over, so it is still owned here.
    delete job;
    return -2;
  }
  INT_PTR result = DialogBoxParamA(GetModuleHandleA(nullptr), templateName, g_hMainWnd, proc, 0);
  // The driver may still be sending to our windows: serve it until it ends.
  while (MsgWaitForMultipleObjects(1, &thread, FALSE, 10000, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
    sktest::PumpMessages();
  }
  // Reached when the thread has ended or when 10 seconds pass without a message.
  CloseHandle(thread);
  return result;
}

}  // namespace skset
