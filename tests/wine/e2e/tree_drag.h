// Driving the viewer's tree from another process as the mouse would: the
// item reached by a chain of item texts, and a left-button drag from one
// item's text onto another's row.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

namespace e2e {

// The item below the file node whose text is fileNode, reached by the chain
// of item texts; null when there is none.
HTREEITEM FindTreeItem(HWND tree, const std::string& fileNode, const std::vector<std::string>& chain);
// The item's row (labelOnly: its text) in the tree's client coordinates,
// brought into view first.
bool TreeItemRect(HWND tree, HTREEITEM item, bool labelOnly, RECT* rect);
// The button pressed on from's text, moved in steps and released on to's row
// at height (0 its top, 1 its bottom). False when a row could not be read.
bool DragTreeItem(HWND tree, HTREEITEM from, HTREEITEM to, double height);

}  // namespace e2e
