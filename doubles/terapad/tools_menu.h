// The double's menu bar as a writer uses it in the demo: ファイル (開く,
// 上書き保存, 終了) and ツール with TeraPad's four external tools for the
// bridge, each on a function key.
#pragma once
#include <windows.h>

#include <string>

// Commands of the menu bar.
enum DoubleCommand : UINT {
  IDM_DOUBLE_OPEN = 100,
  IDM_DOUBLE_SAVE = 101,
  IDM_DOUBLE_EXIT = 102,
  IDM_TOOL_FIRST = 110,  // one per entry of kTools, in its order
};

struct ExternalTool {
  const char* caption;
  const char* option;  // what the user typed into the tool's option field
};

inline constexpr ExternalTool kTools[] = {
    {"見出しの再構築", "/rj"},
    {"カーソル位置の見出しを選択", "/jm"},
    {"ライブ表示の開始・終了", "/lv"},
    {"Sorakane からの呼び出し用", ""},
};
inline constexpr int kToolCount = sizeof(kTools) / sizeof(kTools[0]);

struct ToolSettings {
  std::string tobikane;  // the program every tool starts
  std::string viewer;    // given to it with "/mp"
  // Function key of each tool (1 to 12 for F1 to F12, 0 for none).
  int keys[kToolCount] = {5, 6, 7, 1};
};

// "/toolkeys:<rebuild>,<current>,<live>,<call>" (numbers 0 to 12); false
// when the text is not four such numbers.
bool ParseToolKeys(const char* text, ToolSettings* settings);

// The menu bar with ファイル and ツール; null on failure.
HMENU MakeDoubleMenu(const ToolSettings& settings);
// The tool bound to function key vk, or -1.
int ToolForKey(const ToolSettings& settings, WPARAM vk);
// The command line TeraPad gives a tool: the program, the tool's option,
// the window as "/wh<handle> " and the viewer as /mp"<path>".
std::string ToolCommandLine(const ToolSettings& settings, int tool, HWND main);
// Starts the tool without waiting for it; false when it cannot start.
bool RunTool(const ToolSettings& settings, int tool, HWND main);
