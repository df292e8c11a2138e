// The text the section tip shows for a tree item, as the mouse resting on
// the item's label brings it up (keys: the mouse message's key state).
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>

#include "viewer/shell/shell.h"
#include "viewer/tree/tree_tools.h"

namespace treetest {

inline std::string SectionTipAt(HTREEITEM item, WPARAM keys = 0) {
  RECT r = {};
  EXPECT_TRUE(TreeView_GetItemRect(g_hTree, item, &r, TRUE));
  SendMessageA(g_hTree, WM_MOUSEMOVE, keys, MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
  HWND tip = SectionTipWindow();
  if (!tip) return "no tip window";
  char text[256] = "";
  TOOLINFOA ti = {};
  ti.cbSize = sizeof ti;
  ti.hwnd = g_hTree;
  ti.uId = 1;
  ti.lpszText = text;
  SendMessageA(tip, TTM_GETTEXTA, sizeof text, reinterpret_cast<LPARAM>(&ti));
  return text;
}

}  // namespace treetest
