// Stands in for the 秀丸 editor in the help test: writes the command line it
// was started with into link_help_probe.out next to itself, then ends. Each
// start adds one line, so a test can count the starts.
#include <windows.h>

#include <cstring>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char path[MAX_PATH] = "";
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  if (n == 0 || n >= sizeof path) return 1;
  char* dot = strrchr(path, '.');
  if (!dot || static_cast<size_t>(dot - path) + 5 > sizeof path) return 1;
  strcpy(dot, ".out");
  const char* cmd = GetCommandLineA();
  // Starts that overlap wait for each other's line.
  HANDLE f = INVALID_HANDLE_VALUE;
  for (int i = 0; i < 200 && f == INVALID_HANDLE_VALUE; ++i) {
    f = CreateFileA(path, FILE_APPEND_DATA, 0, nullptr, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (f == INVALID_HANDLE_VALUE) Sleep(10);
  }
  if (f == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  WriteFile(f, cmd, static_cast<DWORD>(strlen(cmd)), &written, nullptr);
  WriteFile(f, "\n", 1, &written, nullptr);
  CloseHandle(f);
  return 0;
}
