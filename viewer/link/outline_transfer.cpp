// The rebuild transaction: an editor sends a file's name and ID, starts the
// file node, sends its heading lines one by one and ends the transfer. The
// viewer is busy (wait cursor) from the name to the end.
#include <cstring>

#include "common/text_rules.h"
#include "viewer/link/link.h"
#include "viewer/link/live_items.h"
#include "viewer/settings/settings.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/tree.h"
#include "viewer/tree/tree_expansion_memory.h"
#include "viewer/tree/tree_tools.h"

char currentFileText[256];

void BeginOutlineTransfer(const char* fileName) {
  CopyBounded(currentFileText, sizeof currentFileText, fileName);
  ForgetLiveRebuild();
  SetBusy(true);
  SetStatusText("再構成中");
}

void StartOutlineFile() {
  // A live rebuild follows the writer's typing: it leaves the window as it is
  // and always keeps what the user had opened.
  const bool live = TakeLiveRebuild();
  if (!live) RestoreIfMinimized(g_hMainWnd);
  if (live || g_settings.keepExpansion)
    RememberExpansion(ReadDecimal(currentFileId));
  else
    ForgetExpansion();
  char composed[256];
  // The ID stays whole so that the node can be found again; a long name is
  // shortened instead.
  ComposeFileNodeText(currentFileText, currentFileId, composed, sizeof composed);
  CopyBounded(currentFileText, sizeof currentFileText, composed);
  // The node starts collapsed, so the headlines that follow go below
  // collapsed parents, which costs the tree no redrawing; the tree keeps
  // drawing even when a transfer never ends.
  InsertOutlineItem(g_hTree, true, currentFileText);
}

void AddOutlineHeadline(const char* line) { InsertOutlineItem(g_hTree, false, line); }

void EndOutlineTransfer() {
  NoteOutlineEnd();  // lengths belong inside the transfer
  SetBusy(false);
  if (!strstr(g_statusText, "警告")) SetStatusText("");
  if (g_hTree) InvalidateRect(g_hTree, nullptr, FALSE);
  SendMessageA(g_hTree, WM_TREE_EXPANDRANK, static_cast<WPARAM>(g_settings.autoExpandDepth), 0);
  RestoreExpansion();
}
