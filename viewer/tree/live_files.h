// The files whose live mode runs (Tobikane /lv), as their bridges said with
// the live-state item: the viewer notes in its status line when live mode
// begins and ends for a file, and marks the file node while it runs (bold,
// and 「ライブ表示中」 in its tip). A file the writer deletes from the viewer
// ends its live mode: its bridge's stop event is set, as a second "/lv" sets
// it. A file whose bridge ended without a word (killed, or kept from the
// viewer by a hung window) is found within a second and noted as ended.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <cstdint>
#include <string>

// "__LiveState__" on or off for a file ID.
void NoteLiveState(bool on, int32_t fileId);
bool IsLiveFileNode(HWND tree, HTREEITEM item);
// The tip of a live file node: the mark, then the tip it has otherwise.
std::string LiveTipText(const std::string& otherTip);
// From the removal fan-out: a file node went (deleted, or moved as a copy);
// whether its file is gone is checked once the removal is over.
void LiveFileNodeRemoved(HTREEITEM item);
// Every file noted is forgotten (the viewer's state reset); no note.
void ForgetLiveFiles();
