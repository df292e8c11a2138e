// The heading tree: the tree-view control is the model.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>

#include "viewer/tree/tree_item.h"

// The style the tree is created with; the pan drag uses it with TVS_NOTOOLTIPS.
inline constexpr LONG TREE_STYLE = WS_CHILD | WS_VISIBLE | WS_BORDER | WS_VSCROLL | WS_HSCROLL | TVS_HASBUTTONS |
                                   TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS;

extern WNDPROC g_prevTreeProc;

// Model and item texts.
bool IsDummyHeading(HWND tree, HTREEITEM item);
bool ReadItemText(HWND tree, HTREEITEM item, char* text);
void ComposeHeadingLine(HWND tree, HTREEITEM item, char* text);
bool GetHeadingLine(HWND tree, HTREEITEM item, char* text);
int32_t ParseFileId(const char* fileNodeText);
int32_t FileIdOfItem(HTREEITEM item);
HTREEITEM FileNodeOfItem(HTREEITEM item);
HTREEITEM FindFileNode(int32_t fileId);
void DeleteChildren(HTREEITEM item);

// Drawing held off while headings go in (tree_redraw.cpp). A heading placed
// below an expanded parent holds it; the end of a transfer, the start of the
// next, the tree's messages that need its rows in place and an idle timer
// bring it back.
// parentCollapsed: the caller knows the parent is collapsed (nothing to ask).
void HoldTreeDrawingBelow(HWND tree, HTREEITEM parent, bool parentCollapsed = false);
void HoldTreeDrawing(HWND tree);
void ResumeTreeDrawing(HWND tree);
bool IsTreeDrawingHeld(HWND tree);
// The hold of a live rebuild: nothing but its release brings drawing back
// (the ordinary hold may come and go meanwhile). The release turns drawing
// on without painting: the caller puts the view back and then invalidates.
void HoldTreeDrawingFirmly(HWND tree);
void ReleaseFirmTreeDrawing(HWND tree);
// Called first by the tree's window procedure: true when the message (the
// drawing timer) has been handled in full.
bool FilterTreeDrawingMessage(HWND tree, UINT msg, WPARAM wParam);

// Lookup by heading path.
bool ItemTextEquals(HWND tree, HTREEITEM item, const char* text);
HTREEITEM FindChildHeading(HWND tree, HTREEITEM parent, const char* line);
void SelectHeadingByPath(HWND tree, const char* fileIdText, const char* path);

// The pending request an editor fetches with "__Request__" once the start
// key has woken it: one of "__NOTHING__", "__ReSet__", "__MidashiJump__".
// The tree's commands set it; the link service answers and clears it.
const char* PendingRequest();
void SetPendingRequest(const char* request);
void ClearPendingRequest();

// Commands.
void RequestRebuild();
void ActivateEditorOfItem(HWND owner, HTREEITEM item);
void RequestHeadingJump(HWND owner, HTREEITEM item, bool confirm);
std::string BuildHeadingPath(HWND tree, HTREEITEM item);
void DeleteSelectedFile();
void DeleteFileById(int32_t fileId);
void DeleteAllFiles();
void DeleteGhostFiles();

// Tree actions behind the private tree messages.
void CollapseSubtree(HTREEITEM first);
void ExpandToDepth(HTREEITEM first, int depth);
HTREEITEM CollapseFile();
void ExpandAll();
// freshFile: the selected file was just filled, so it and everything below
// it is collapsed (nothing to collapse).
void ExpandRank(int depth, bool freshFile = false);
void RebuildExpand(int depth);
// The depth of the next expansion by rank when it is deeper than asked
// ("__SetExpandRank__", or a rebuild-and-expand command); 0 leaves the file
// collapsed, -1 is none. Used up by that expansion.
void SetOneShotExpandRank(int depth);
int OneShotExpandRank();
void FileUp();
void FileDown();
// Copies one item (text, images, data, children mark, expanded state) into
// parent; after names the sibling it follows (TVI_LAST: the end).
HTREEITEM CopyTreeItem(HTREEITEM parent, HTREEITEM item, HTREEITEM after = TVI_LAST);
void CopyChildren(HTREEITEM source, HTREEITEM dest);
HTREEITEM CopySubtreeAfter(HTREEITEM source, HTREEITEM after, bool select);

// Counts the messages that reach the tree and may expand an item (or collapse
// one): expansion, selection, state changes, insertions that carry a state,
// keys and clicks. While the count stays the same, items known to be
// collapsed still are, and need not be asked.
unsigned TreeExpansionChanges();
// Counts the messages that reach the tree and may add, remove or reorder
// items. While the count stays the same, every item handle known is still the
// same item at the same place.
unsigned TreeStructureChanges();
// lParam of WM_TREE_EXPANDRANK: the selected file was filled afresh and
// nothing has expanded anything since, so no item below it is expanded.
inline constexpr LPARAM EXPANDRANK_FRESH_FILE = 1;

// The tree's window procedure (keys, clicks, pan drag, context menu).
LRESULT CALLBACK TreeWndProc(HWND tree, UINT msg, WPARAM wParam, LPARAM lParam);
