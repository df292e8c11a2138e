// Stands in for the 秀丸 editor in the help test: adds the command line it
// was started with, as one line, to link_help_probe.out next to itself, then
// ends. A line counts once its line feed is there, so a test counts whole
// starts only.
#include <windows.h>

#include <cstring>
#include <string>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char path[MAX_PATH] = "";
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  if (n == 0 || n >= sizeof path) return 1;
  char* dot = strrchr(path, '.');
  if (!dot || static_cast<size_t>(dot - path) + 5 > sizeof path) return 1;
  strcpy(dot, ".out");
  const std::string line = std::string(GetCommandLineA()) + "\n";
  // Starts that overlap wait for each other's line.
  HANDLE f = INVALID_HANDLE_VALUE;
  for (int i = 0; i < 200 && f == INVALID_HANDLE_VALUE; ++i) {
    f = CreateFileA(path, FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) Sleep(10);
  }
  if (f == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  const BOOL wrote = WriteFile(f, line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
  CloseHandle(f);
  return wrote && written == line.size() ? 0 : 1;
}
