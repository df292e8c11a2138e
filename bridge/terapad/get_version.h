// Program file of a window's process, and strings of a file's version resource.
#pragma once
#include <windows.h>

// Full path of the program file of the process that owns wnd; 1 or 0.
int GetProcessImagePath(HWND wnd, char* buffer, DWORD size);

class cls_GetVersion {
 public:
  explicit cls_GetVersion(const char* filePath = nullptr);
  ~cls_GetVersion();
  cls_GetVersion(const cls_GetVersion&) = delete;
  cls_GetVersion& operator=(const cls_GetVersion&) = delete;

  void SetFile(const char* filePath);
  // 0 "Comments" ... 3 "FileVersion" ... 11 "SpecialBuild"; null otherwise.
  const char* GetString(int index);
  const char* QueryString(const char* name);

 private:
  HANDLE m_heap;
  char* m_filePath;
  void* m_versionBlock;
};
