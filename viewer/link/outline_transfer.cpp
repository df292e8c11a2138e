// The rebuild transaction: an editor sends a file's name and ID, starts the
// file node, sends its heading lines one by one and ends the transfer. The
// viewer is busy (wait cursor) from the name to the end.
#include <cstring>

#include "common/text_rules.h"
#include "viewer/link/link.h"
#include "viewer/settings/settings.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/tree.h"

char currentFileText[256];

namespace {

// While a transfer is open the tree does not redraw: every insertion below a
// visible, expanded item would otherwise recompute its whole visible order
// and scroll bars. It is painted once when the transfer ends.
bool g_redrawSuspended;

void SuspendTreeRedraw() {
  if (g_redrawSuspended || !g_hTree) return;
  SendMessageA(g_hTree, WM_SETREDRAW, FALSE, 0);
  g_redrawSuspended = true;
}

void ResumeTreeRedraw() {
  if (!g_redrawSuspended) return;
  g_redrawSuspended = false;
  if (g_hTree) SendMessageA(g_hTree, WM_SETREDRAW, TRUE, 0);
}

}  // namespace

void BeginOutlineTransfer(const char* fileName) {
  CopyBounded(currentFileText, sizeof currentFileText, fileName);
  SetBusy(true);
  SetStatusText("再構成中");
}

void StartOutlineFile() {
  RestoreIfMinimized(g_hMainWnd);
  char composed[256];
  // The ID stays whole so that the node can be found again; a long name is
  // shortened instead.
  ComposeFileNodeText(currentFileText, currentFileId, composed, sizeof composed);
  CopyBounded(currentFileText, sizeof currentFileText, composed);
  // Only a transfer that is open (busy) holds the redraw back: its end
  // repaints. A start outside a transfer is drawn at once.
  if (IsBusy()) SuspendTreeRedraw();
  InsertOutlineItem(g_hTree, true, currentFileText);
}

void AddOutlineHeadline(const char* line) { InsertOutlineItem(g_hTree, false, line); }

void EndOutlineTransfer() {
  SetBusy(false);
  if (!strstr(g_statusText, "警告")) SetStatusText("");
  // The expansion runs while redraw is still held, so it costs one repaint.
  SendMessageA(g_hTree, WM_TREE_EXPANDRANK, static_cast<WPARAM>(g_settings.autoExpandDepth), 0);
  ResumeTreeRedraw();
  if (g_hTree) InvalidateRect(g_hTree, nullptr, FALSE);
}
