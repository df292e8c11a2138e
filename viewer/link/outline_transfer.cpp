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
  // A transfer left open shows what it got; this one holds drawing off again
  // where its headings would cost drawing.
  ResumeTreeDrawing(g_hTree);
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
  // The node starts collapsed, so its headings go below collapsed parents,
  // which costs no drawing; headings that go below expanded ones hold drawing
  // off (tree_redraw.cpp).
  InsertOutlineItem(g_hTree, true, currentFileText);
}

void AddOutlineHeadline(const char* line) { InsertOutlineItem(g_hTree, false, line); }

void EndOutlineTransfer() {
  NoteOutlineEnd();  // lengths belong inside the transfer
  SetBusy(false);
  if (!strstr(g_statusText, "警告")) SetStatusText("");
  ResumeTreeDrawing(g_hTree);
  if (g_hTree) InvalidateRect(g_hTree, nullptr, FALSE);
  SendMessageA(g_hTree, WM_TREE_EXPANDRANK, static_cast<WPARAM>(g_settings.autoExpandDepth), 0);
  RestoreExpansion();
}
