// The stand-in's tool settings and menu, in-process: the function keys, the
// command line TeraPad gives a tool, the menu texts.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "doubles/terapad/tools_menu.h"

namespace {

// Rejected rows expect 5, 6, 7, 1, the keys a fresh ToolSettings holds, so a failed parse must not
// leave a 13 or -1 behind.
TEST(ToolsMenu, ToolKeysAreFourNumbersFromZeroToTwelve) {
  struct Case {
    const char* text;
    bool ok;
    int keys[kToolCount];
  };
  const Case cases[] = {
      {"9,0,0,12", true, {9, 0, 0, 12}},
      {"5,6,7,1", true, {5, 6, 7, 1}},
      {"5,6,7", false, {5, 6, 7, 1}},
      {"5,6,7,1,2", false, {5, 6, 7, 1}},
      {"5,6,13,1", false, {5, 6, 7, 1}},
      {"5,6,-1,1", false, {5, 6, 7, 1}},
      {"5,,7,1", false, {5, 6, 7, 1}},
      {"5,6,7,1x", false, {5, 6, 7, 1}},
      {"", false, {5, 6, 7, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // New for each row, so that keys accepted in one row, such as 9,0,0,12, cannot carry over into
    // the next.
    ToolSettings s;
    EXPECT_EQ(ParseToolKeys(c.text, &s), c.ok);
    for (int i = 0; i < kToolCount; ++i) EXPECT_EQ(s.keys[i], c.keys[i]) << "tool " << i;
  }
}

TEST(ToolsMenu, KeysFindTheirToolAndOnlyFunctionKeysCount) {
  ToolSettings s;
  ASSERT_TRUE(ParseToolKeys("9,0,0,12", &s));
  EXPECT_EQ(ToolForKey(s, VK_F9), 0);
  EXPECT_EQ(ToolForKey(s, VK_F12), 3);
  // F5 and F1 belong to tools 0 and 3 by default; -1 shows that the parsed keys replaced those.
  EXPECT_EQ(ToolForKey(s, VK_F5), -1);
  EXPECT_EQ(ToolForKey(s, VK_F1), -1);
  EXPECT_EQ(ToolForKey(s, 'A'), -1);
  // Counted from F1 as 1, this code would be key 0, the value tools 1 and 2 hold for "no key", so
  // it must not match them.
  EXPECT_EQ(ToolForKey(s, VK_F1 - 1), -1);
}

TEST(ToolsMenu, CommandLineIsTheOptionThenWindowAndViewerAsTheBridgeReadsThem) {
  ToolSettings s;
  s.tobikane = "C:\\Tools\\空 かね\\Tobikane.exe";
  s.viewer = "C:\\Tools\\空 かね\\Sorakane.exe";
  // The handle value appears in decimal after /wh.
  HWND w = reinterpret_cast<HWND>(static_cast<UINT_PTR>(65620));
  EXPECT_EQ(ToolCommandLine(s, 0, w),
            "\"C:\\Tools\\空 かね\\Tobikane.exe\" /rj /wh65620 /mp\"C:\\Tools\\空 かね\\Sorakane.exe\"");
  EXPECT_EQ(ToolCommandLine(s, 2, w),
            "\"C:\\Tools\\空 かね\\Tobikane.exe\" /lv /wh65620 /mp\"C:\\Tools\\空 かね\\Sorakane.exe\"");
  // The tool for the viewer's start key has no option of its own.
  EXPECT_EQ(ToolCommandLine(s, 3, w),
            "\"C:\\Tools\\空 かね\\Tobikane.exe\" /wh65620 /mp\"C:\\Tools\\空 かね\\Sorakane.exe\"");
}

TEST(ToolsMenu, MenuShowsEveryToolWithItsKey) {
  ToolSettings s;
  // Tool 1 gets key 0, so its menu text must end without a tab and key name.
  ASSERT_TRUE(ParseToolKeys("9,0,7,1", &s));
  HMENU bar = MakeDoubleMenu(s);
  ASSERT_NE(bar, nullptr);
  char text[128];
  const char* expected[kToolCount] = {"見出しの再構築\tF9", "カーソル位置の見出しを選択",
                                      "ライブ表示の開始・終了\tF7", "Sorakane からの呼び出し用\tF1"};
  for (int i = 0; i < kToolCount; ++i) {
    // Emptied first, so that a failed lookup cannot pass with the previous item's text.
    text[0] = '\0';
    GetMenuStringA(bar, IDM_TOOL_FIRST + i, text, sizeof text, MF_BYCOMMAND);
    EXPECT_STREQ(text, expected[i]);
  }
  // The top-level entries are popups, so they are looked up by position; MF_BYCOMMAND searches
  // inside the submenus.
  GetMenuStringA(bar, 0, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "ファイル(&F)");
  GetMenuStringA(bar, 1, text, sizeof text, MF_BYPOSITION);
  EXPECT_STREQ(text, "ツール(&T)");
  GetMenuStringA(bar, IDM_DOUBLE_OPEN, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "開く(&O)...\tCtrl+O");
  GetMenuStringA(bar, IDM_DOUBLE_SAVE, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "上書き保存(&S)\tCtrl+S");
  // The menu belongs to no window, so it must be destroyed here; its submenus go with it.
  DestroyMenu(bar);
}

}  // namespace
