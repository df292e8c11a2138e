// Stands in for the 秀丸 editor in the help test: writes the command line it
// was started with into link_help_probe.out next to itself, then ends. The
// file is written under another name and renamed when complete, so that it
// is whole as soon as it exists.
#include <windows.h>

#include <cstring>

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
  char path[MAX_PATH] = "";
  DWORD n = GetModuleFileNameA(nullptr, path, sizeof path);
  if (n == 0 || n >= sizeof path) return 1;
  char* dot = strrchr(path, '.');
  if (!dot || static_cast<size_t>(dot - path) + 5 > sizeof path) return 1;
  strcpy(dot, ".out");
  char partial[MAX_PATH + 8];
  strcpy(partial, path);
  strcat(partial, ".part");
  const char* cmd = GetCommandLineA();
  HANDLE f = CreateFileA(partial, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (f == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  const BOOL wrote = WriteFile(f, cmd, static_cast<DWORD>(strlen(cmd)), &written, nullptr);
  CloseHandle(f);
  if (!wrote || !MoveFileExA(partial, path, MOVEFILE_REPLACE_EXISTING)) {
    DeleteFileA(partial);
    return 1;
  }
  return 0;
}
