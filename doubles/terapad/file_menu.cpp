/*
 * Runs open and save as chains of steps that stop at the first failure. Opening picks a name,
 * reads the whole file into memory, then updates the pane, the path child and the caption. Saving
 * takes its target from the path child's text and asks for a name only when that is empty. Both
 * commands touch the path and caption only after the file work has succeeded, so a cancelled or
 * failed one leaves them as they were.
 */
#include "doubles/terapad/file_menu.h"

#include <commdlg.h>

#include "doubles/terapad/editor_pane.h"

namespace {

std::string WindowText(HWND wnd) {
  // One byte more than the reported length, because GetWindowTextA also writes a NUL; the resize
  // to the copied count drops it again.
  std::string text(static_cast<size_t>(GetWindowTextLengthA(wnd)) + 1, '\0');
  text.resize(static_cast<size_t>(GetWindowTextA(wnd, &text[0], static_cast<int>(text.size()))));
  return text;
}

bool AskForFile(HWND main, bool save, std::string* file) {
  char name[MAX_PATH] = "";
  OPENFILENAMEA ofn = {};
  ofn.lStructSize = sizeof ofn;
  ofn.hwndOwner = main;
  // Pairs of label and pattern, each ended by NUL; the literal's own NUL after the last "\0" makes
  // the double NUL that ends the list.
  ofn.lpstrFilter = "テキスト文書 (*.txt)\0*.txt\0すべてのファイル (*.*)\0*.*\0";
  ofn.lpstrFile = name;
  ofn.nMaxFile = sizeof name;
  ofn.lpstrDefExt = "txt";
  ofn.Flags = save ? OFN_OVERWRITEPROMPT | OFN_PATHMUSTEXIST : OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST;
  const BOOL ok = save ? GetSaveFileNameA(&ofn) : GetOpenFileNameA(&ofn);
  if (!ok) return false;
  *file = name;
  return true;
}

}  // namespace

bool LoadFileBytes(const std::string& file, std::string* bytes) {
  HANDLE h = CreateFileA(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  LARGE_INTEGER size;
  // Below 1 GiB the size fits the DWORD of a single ReadFile. A short read counts as failure,
  // while an empty file succeeds without reading.
  bool ok = GetFileSizeEx(h, &size) && size.QuadPart < 0x40000000;
  if (ok) {
    bytes->resize(static_cast<size_t>(size.QuadPart));
    DWORD got = 0;
    ok = bytes->empty() || (ReadFile(h, &(*bytes)[0], static_cast<DWORD>(bytes->size()), &got, nullptr) &&
                            got == bytes->size());
  }
  CloseHandle(h);
  return ok;
}

bool SaveFileBytes(const std::string& file, const std::string& bytes) {
  // Written beside the file first, so that a failed write never leaves the
  // writer's file half written.
  const std::string temp = file + ".tpdsave";
  HANDLE h = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (h == INVALID_HANDLE_VALUE) return false;
  DWORD written = 0;
  const bool ok = bytes.empty() || (WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                                    written == bytes.size());
  // Closed before the move, since the handle shares nothing and would block the rename. A failed
  // close also counts as a failed write.
  const bool closed = CloseHandle(h) != FALSE;
  if (!ok || !closed || !MoveFileExA(temp.c_str(), file.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileA(temp.c_str());
    return false;
  }
  return true;
}

std::string CaptionFor(const std::string& path) {
  // Without a separator find_last_of gives npos, and npos + 1 wraps to 0, so the whole path is the
  // name; "C:\a\b.txt" gives "b.txt".
  const std::string name = path.empty() ? std::string("無題") : path.substr(path.find_last_of("\\/") + 1);
  return name + " - TeraPadDouble";
}

bool OpenDocumentByDialog(HWND main, HWND pane, HWND pathChild) {
  std::string file;
  if (!pane || !AskForFile(main, false, &file)) return false;
  std::string bytes;
  if (!LoadFileBytes(file, &bytes)) {
    MessageBoxA(main, ("開けませんでした：" + file).c_str(), "TeraPadDouble", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  // WM_SETTEXT ends at the first NUL; a file holding one opens up to it.
  SendMessageA(pane, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(bytes.c_str()));
  if (pathChild) SendMessageA(pathChild, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file.c_str()));
  SetWindowTextA(main, CaptionFor(file).c_str());
  return true;
}

bool SaveDocument(HWND main, HWND pane, HWND pathChild) {
  const std::string* text = EditorPaneText(pane);
  if (!text) return false;
  std::string file = pathChild ? WindowText(pathChild) : std::string();
  if (file.empty() && !AskForFile(main, true, &file)) return false;
  if (!SaveFileBytes(file, *text)) {
    MessageBoxA(main, ("保存できませんでした：" + file).c_str(), "TeraPadDouble", MB_OK | MB_ICONEXCLAMATION);
    return false;
  }
  if (pathChild) SendMessageA(pathChild, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(file.c_str()));
  SetWindowTextA(main, CaptionFor(file).c_str());
  return true;
}
