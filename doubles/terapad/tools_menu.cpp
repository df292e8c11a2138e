/*
 * Builds the menu bar and turns a tool's menu entry or function key into a started process. The
 * index into kTools ties the parts together: it picks the key in ToolSettings, offsets the command
 * from IDM_TOOL_FIRST, and is what ToolForKey returns and RunTool takes. RunTool gets its command
 * line from ToolCommandLine, and nothing is kept between calls.
 */
#include "doubles/terapad/tools_menu.h"

#include <cstdio>
#include <cstdlib>

bool ParseToolKeys(const char* text, ToolSettings* settings) {
  // Numbers collect here first, so a text that fails halfway, such as "5,6,x", leaves the settings
  // as they were.
  int keys[kToolCount];
  const char* p = text;
  for (int i = 0; i < kToolCount; ++i) {
    char* end = nullptr;
    const long k = strtol(p, &end, 10);
    // strtol leaves end at p when no number stands there, so an empty field fails; a number too
    // big for long comes back as LONG_MAX and fails the upper bound.
    if (end == p || k < 0 || k > 12) return false;
    keys[i] = static_cast<int>(k);
    p = end;
    if (i + 1 < kToolCount) {
      if (*p != ',') return false;
      ++p;
    }
  }
  if (*p != '\0') return false;
  for (int i = 0; i < kToolCount; ++i) settings->keys[i] = keys[i];
  return true;
}

HMENU MakeDoubleMenu(const ToolSettings& settings) {
  HMENU bar = CreateMenu();
  HMENU file = CreatePopupMenu();
  HMENU tools = CreatePopupMenu();
  // No popup is attached to the bar yet, so each menu that was created has to be destroyed by
  // itself.
  if (!bar || !file || !tools) {
    if (bar) DestroyMenu(bar);
    if (file) DestroyMenu(file);
    if (tools) DestroyMenu(tools);
    return nullptr;
  }
  AppendMenuA(file, MF_STRING, IDM_DOUBLE_OPEN, "開く(&O)...\tCtrl+O");
  AppendMenuA(file, MF_STRING, IDM_DOUBLE_SAVE, "上書き保存(&S)\tCtrl+S");
  AppendMenuA(file, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(file, MF_STRING, IDM_DOUBLE_EXIT, "終了(&X)");
  for (int i = 0; i < kToolCount; ++i) {
    char item[128];
    if (settings.keys[i] > 0) {
      snprintf(item, sizeof item, "%s\tF%d", kTools[i].caption, settings.keys[i]);
    } else {
      snprintf(item, sizeof item, "%s", kTools[i].caption);
    }
    AppendMenuA(tools, MF_STRING, IDM_TOOL_FIRST + i, item);
  }
  // Once attached, the popups go with the bar: DestroyMenu on the bar frees them too.
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(file), "ファイル(&F)");
  AppendMenuA(bar, MF_POPUP, reinterpret_cast<UINT_PTR>(tools), "ツール(&T)");
  return bar;
}

int ToolForKey(const ToolSettings& settings, WPARAM vk) {
  if (vk < VK_F1 || vk > VK_F12) return -1;
  // VK_F5 gives 5. The result is at least 1, so a tool with key 0 never matches; of two tools on
  // one key the first wins.
  const int key = static_cast<int>(vk - VK_F1) + 1;
  for (int i = 0; i < kToolCount; ++i) {
    if (settings.keys[i] == key) return i;
  }
  return -1;
}

std::string ToolCommandLine(const ToolSettings& settings, int tool, HWND main) {
  std::string line = "\"" + settings.tobikane + "\"";
  if (kTools[tool].option[0]) line += std::string(" ") + kTools[tool].option;
  char wh[32];
  snprintf(wh, sizeof wh, " /wh%lu ", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(main)));
  line += wh;
  line += "/mp\"" + settings.viewer + "\"";
  return line;
}

bool RunTool(const ToolSettings& settings, int tool, HWND main) {
  if (tool < 0 || tool >= kToolCount) return false;
  std::string line = ToolCommandLine(settings, tool, main);
  // The tool runs in its own folder, where it finds the viewer by default.
  std::string dir = settings.tobikane;
  const size_t slash = dir.find_last_of("\\/");
  // A program path without a folder gives an empty dir, and the tool then inherits the current
  // directory.
  dir = slash == std::string::npos ? std::string() : dir.substr(0, slash);
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(settings.tobikane.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr,
                      dir.empty() ? nullptr : dir.c_str(), &si, &pi)) {
    return false;
  }
  // Closing the handles does not end the tool; it only gives up this process's references to it.
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return true;
}
