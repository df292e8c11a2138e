#include "viewer/tree/live_files.h"

#include <cstring>
#include <map>

#include "common/link_names.h"
#include "common/live_state.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/tree.h"
#include "viewer/tree/tree_item.h"

namespace {

const char MARK_TEXT[] = "ライブ表示中";

// The file's name as its node showed it (for the note at the end when the
// node is gone) and the node, so that a removal is matched without asking
// the control anything (under Wine every item message scans all items, and a
// rebuild removes every heading).
struct LiveFile {
  std::string name;
  HTREEITEM node;
};
std::map<int32_t, LiveFile> g_live;
// A thread timer: the check, every CHECK_MS while a file is live and at once
// after a removal.
UINT_PTR g_checkTimer = 0;
const UINT CHECK_MS = 1000;

// The name part of a file node's text: before its first "(ID_".
std::string NameOfNode(HWND tree, HTREEITEM node) {
  TreeItem read;
  if (!node || !ReadTreeItem(tree, node, ITEM_TEXT, &read)) return std::string();
  const char* mark = strstr(read.text, FILE_ID_MARK);
  return mark ? std::string(read.text, static_cast<size_t>(mark - read.text)) : std::string(read.text);
}

void Note(bool began, const std::string& name) {
  std::string text = began ? "注意：ライブ表示を開始しました（" : "注意：ライブ表示を終了しました（";
  text += name;
  text += "）";
  SetStatusText(text.c_str());
}

void SetMark(HWND tree, HTREEITEM node, bool on) {
  if (tree && node) TreeView_SetItemState(tree, node, on ? TVIS_BOLD : 0, TVIS_BOLD);
}

// Sets the bridge's stop event, as a second "/lv" for its window does.
void StopBridgeOf(int32_t fileId) {
  HANDLE stop = OpenEventA(EVENT_MODIFY_STATE, FALSE, LiveStopEventName(fileId).c_str());
  if (!stop) return;
  SetEvent(stop);
  CloseHandle(stop);
}

// The bridge holds its stop event as long as it runs: without it, it has
// ended (killed, or unable to say so).
bool BridgeRuns(int32_t fileId) {
  HANDLE stop = OpenEventA(SYNCHRONIZE, FALSE, LiveStopEventName(fileId).c_str());
  if (!stop) return GetLastError() != ERROR_FILE_NOT_FOUND;
  CloseHandle(stop);
  return true;
}

void CALLBACK CheckLiveFiles(HWND, UINT, UINT_PTR timer, DWORD);

void ScheduleCheck(UINT ms) {
  // A thread timer of the same number is replaced, not added.
  g_checkTimer = SetTimer(nullptr, g_checkTimer, ms, CheckLiveFiles);
}

// A file whose node is gone ended its live mode (its bridge is told to stop);
// a file whose bridge is gone ended it too; a node that was moved (copied,
// then removed) gets its mark again.
void CALLBACK CheckLiveFiles(HWND, UINT, UINT_PTR timer, DWORD) {
  HWND tree = g_hTree;
  for (auto it = g_live.begin(); it != g_live.end();) {
    HTREEITEM node = tree ? FindFileNode(it->first) : nullptr;
    const bool runs = BridgeRuns(it->first);
    if (node && runs) {
      if (node != it->second.node) SetMark(tree, node, true);
      it->second.node = node;
      ++it;
      continue;
    }
    if (node) {
      SetMark(tree, node, false);
    } else {
      StopBridgeOf(it->first);
    }
    Note(false, node ? NameOfNode(tree, node) : it->second.name);
    it = g_live.erase(it);
  }
  if (g_live.empty()) {
    KillTimer(nullptr, timer);
    if (timer == g_checkTimer) g_checkTimer = 0;
  } else {
    ScheduleCheck(CHECK_MS);
  }
}

}  // namespace

void NoteLiveState(bool on, int32_t fileId) {
  HWND tree = g_hTree;
  HTREEITEM node = tree ? FindFileNode(fileId) : nullptr;
  auto known = g_live.find(fileId);
  if (on) {
    // Only a file the tree holds: its bridge sends this after its outline.
    if (!node) return;
    const std::string name = NameOfNode(tree, node);
    g_live[fileId] = LiveFile{name, node};
    SetMark(tree, node, true);
    Note(true, name);
    if (!g_checkTimer) ScheduleCheck(CHECK_MS);
    return;
  }
  if (known == g_live.end()) return;  // ended already (deleted by the writer)
  const std::string name = node ? NameOfNode(tree, node) : known->second.name;
  g_live.erase(known);
  SetMark(tree, node, false);
  Note(false, name);
}

bool IsLiveFileNode(HWND, HTREEITEM item) {
  if (!item) return false;
  for (const auto& live : g_live) {
    if (live.second.node == item) return true;
  }
  return false;
}

std::string LiveTipText(const std::string& otherTip) {
  return otherTip.empty() ? std::string(MARK_TEXT) : std::string(MARK_TEXT) + "　" + otherTip;
}

void LiveFileNodeRemoved(HTREEITEM item) {
  if (!IsLiveFileNode(g_hTree, item)) return;
  // Inside the removal the node still stands; a moved file's copy stands
  // beside it. The check runs from the message loop once the removal is done.
  ScheduleCheck(USER_TIMER_MINIMUM);
}

void ForgetLiveFiles() {
  g_live.clear();
  if (g_checkTimer) KillTimer(nullptr, g_checkTimer);
  g_checkTimer = 0;
}
