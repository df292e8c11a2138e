// The writer's tools on the heading tree: section lengths kept with the
// headings and shown as item tips, the outline copied to the clipboard, and
// the heading search box.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <cstddef>
#include <vector>

#include "common/section_lengths.h"

// What the tools learn of the outline: the outline transfer tells them that a
// file has started (its node emptied and about to be filled again), and the
// tree's removal notification that an item has gone (nothing keeps its
// handle). Nothing else calls into the tools from inside insertion.
void ToolsFileStarted(HTREEITEM fileNode);
void ToolsItemRemoved(HTREEITEM item);

// Section lengths, kept beside the tree by item handle. The transfer keeps
// its headlines' items in arrival order (items: null where a line placed
// none), so that the n-th length sent goes to the item the n-th headline
// became. Files whose sender sends no lengths simply have none.
// One poke of the lengths item (text of at most SECTION_LENGTHS_POKE_MAX
// bytes) for the open transfer's file; false when it is malformed or its
// totals do not count the transfer's headlines (its lengths are then dropped).
bool StoreSectionLengths(HTREEITEM file, const std::vector<HTREEITEM>& items, const char* data, size_t length);
// The same item outside a transfer (a viewer that names "counting"): "F <file
// ID>" opens lengths sent again for the headlines of that file's last
// rebuild, its H and T pokes follow. False when the file has no such
// rebuild any more (an item of it has gone) or a poke does not fit.
bool StoreSectionLengthsAgain(const char* data, size_t length);
bool FindSectionLength(HTREEITEM item, SectionLength* out);
// How the file's lengths were counted (format, ruby) and whether the
// blank-free figure is known; false for a file without lengths.
bool FindFileCounting(HTREEITEM file, CountRules* rules, bool* counted);
// A file move copies items: the copy takes the original's length.
void CarrySectionLength(HTREEITEM from, HTREEITEM to);

// The tip of the item under the mouse, from the tree's WM_MOUSEMOVE: the
// section length of a heading, the totals of a file node; no tip of ours for
// items without lengths (the control's own tips stay as they are).
void TrackSectionTip(HWND tree, WPARAM keys, LPARAM point);
HWND SectionTipWindow();   // null until the mouse first moved over the tree
void ForgetSectionTipItem(HTREEITEM item);

// Command 440: the selected file's outline as CF_TEXT and CF_UNICODETEXT.
void CopyOutline(HWND owner);

// Command 441: the modeless search box owned by the main window.
void OpenHeadingSearch(HWND owner);
HWND HeadingSearchBox();  // null while closed
// From the main message loop, before the accelerators: the box's own
// messages (F3, and the dialog keys through IsDialogMessage). True when the
// message was taken. wide: the message was taken from the queue as Unicode.
bool HeadingSearchTakesMessage(MSG* msg, bool wide = false);
// The box or one of its windows (their messages are taken as Unicode).
bool IsHeadingSearchWindow(HWND wnd);
void ForgetSearchItem(HTREEITEM item);
