// Stands in for the default browser in the About dialog test: records the
// command line it was started with in browser_calls.txt beside itself.
#include <windows.h>

#include <cstring>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR cmdLine, int) {
  char path[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  if (n == 0 || n >= sizeof path) return 1;
  char* slash = strrchr(path, '\\');
  if (!slash || static_cast<size_t>(slash - path) + sizeof "\\browser_calls.txt" > sizeof path) return 1;
  strcpy(slash, "\\browser_calls.txt");
  HANDLE f = CreateFileA(path, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(f, cmdLine, static_cast<DWORD>(strlen(cmdLine)), &written, nullptr);
  WriteFile(f, "\r\n", 2, &written, nullptr);
  CloseHandle(f);
  return 0;
}
