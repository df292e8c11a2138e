// Section moves from the tree: commands 443 to 446 on the selected heading
// and drops of one heading on another. The viewer never touches the text: it
// stores the move for the bridge of the file's window and wakes that window
// as it does for a jump. Moves are offered only for files that a bridge
// taking extensions registered.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>

enum class SectionDropPlace { kBefore, kAfter, kChild };

// Files whose bridge takes moves, as the link service learns it.
void MarkFileTakesMoves(int32_t fileId, bool takesMoves);
bool FileTakesMoves(int32_t fileId);
// The one move waiting for the bridge of its file's window; a later move,
// and any rebuild or jump command, replaces it.
void SetPendingSectionMove(int32_t fileId, const std::string& request);
void ForgetPendingSectionMove();
// Hands the pending move to the bridge of fileId's window, once: false
// (nothing handed, the move stays) for any other window.
bool TakePendingSectionMove(int32_t fileId, std::string* request);
// No file takes moves and nothing is pending, as in a viewer just started.
void ForgetSectionMoves();

// A heading with a line of its own, in a file whose bridge takes moves.
bool IsMovableSection(HTREEITEM item);
// Whether the command can apply to item (its menu item is enabled then).
bool CanMoveSection(int command, HTREEITEM item);
void RequestSectionMove(int command);
// A drop of source on target; false (nothing asked) when it is refused.
bool CanDropSection(HTREEITEM source, HTREEITEM target);
void RequestSectionDrop(HTREEITEM source, HTREEITEM target, SectionDropPlace place);
// Enables or greys the move commands in a menu about to open.
void UpdateSectionMoveMenu(HMENU menu);

// Dragging a heading with the left button (section_drag.cpp), from the
// tree's window procedure: a press on an item's text, the moves and the
// release. OnSectionDragButtonUp answers true when a drag ended there, so
// that the release is no click; Esc cancels a drag.
void OnSectionDragButtonDown(HWND tree, HTREEITEM item, LPARAM point);
bool OnSectionDragMouseMove(HWND tree, WPARAM keys, LPARAM point);
bool OnSectionDragButtonUp(HWND tree, LPARAM point);
bool OnSectionDragKey(HWND tree, WPARAM key);
void CancelSectionDrag(HWND tree);
bool IsSectionDragging();
