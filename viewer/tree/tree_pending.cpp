// Placeholders so the viewer links while the tree is being written: each
// function moves out of this file as it is implemented; the file goes away.
#include "viewer/tree/tree.h"

// Static storage, so the slots start as null handles and the rank below as 0.
HTREEITEM levelSlots[20];
int lastRank;
// Must hold the control's former procedure before TreeWndProc gets its first message, since every
// message is forwarded through it.
WNDPROC g_prevTreeProc;

bool IsDummyHeading(HWND, HTREEITEM) { return false; }
// Callers pass uninitialized buffers and read them whatever the result, so the text is made an
// empty string first.
bool ReadItemText(HWND, HTREEITEM, char* text) { text[0] = 0; return false; }
void ComposeHeadingLine(HWND, HTREEITEM, char*) {}
bool GetHeadingLine(HWND, HTREEITEM, char* text) { text[0] = 0; return false; }
int32_t ParseFileId(const char*) { return 0; }
// The same -1 that stands for an item without a file node, so it can't be taken for file ID 0.
int32_t FileIdOfItem(HTREEITEM) { return -1; }
HTREEITEM FileNodeOfItem(HTREEITEM) { return nullptr; }
// With null for every ID, PlaceFileNode takes its insert branch even for an ID already placed.
HTREEITEM FindFileNode(int32_t) { return nullptr; }
void DeleteChildren(HTREEITEM) {}
void FillMissingLevels(HWND, int, int) {}
void InsertOutlineItem(HWND, bool, const char*) {}
void OnTreeItemDeleted(HTREEITEM) {}
bool ItemTextEquals(HWND, HTREEITEM, const char*) { return false; }
HTREEITEM FindChildHeading(HWND, HTREEITEM, const char*) { return nullptr; }
void SelectHeadingByPath(HWND, const char*, const char*) {}
void RequestRebuild() {}
void ActivateEditorOfItem(HWND, HTREEITEM) {}
void RequestHeadingJump(HWND, HTREEITEM, bool) {}
std::string BuildHeadingPath(HWND, HTREEITEM) { return std::string(); }
void DeleteSelectedFile() {}
void DeleteFileById(int32_t) {}
void DeleteAllFiles() {}
void DeleteGhostFiles() {}
void CollapseSubtree(HTREEITEM) {}
void ExpandToDepth(HTREEITEM, int) {}
HTREEITEM CollapseFile() { return nullptr; }
void ExpandAll() {}
void ExpandRank(int) {}
void RebuildExpand(int) {}
void FileUp() {}
void FileDown() {}
HTREEITEM CopyTreeItem(HTREEITEM, HTREEITEM) { return nullptr; }
void CopyChildren(HTREEITEM, HTREEITEM) {}
HTREEITEM CopySubtreeAfter(HTREEITEM, HTREEITEM, bool) { return nullptr; }
// Forwards each message unchanged and returns the control's own answer.
LRESULT CALLBACK TreeWndProc(HWND tree, UINT msg, WPARAM wParam, LPARAM lParam) {
  return CallWindowProcA(g_prevTreeProc, tree, msg, wParam, lParam);
}
