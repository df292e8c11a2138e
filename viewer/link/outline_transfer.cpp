// The rebuild transaction and its one record.
#include "viewer/link/outline_transfer.h"

#include <cstring>

#include "common/text_rules.h"
#include "viewer/settings/settings.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/section_move.h"
#include "viewer/tree/tree.h"
#include "viewer/tree/tree_tools.h"

namespace {

OutlineTransferRecord g_transfer;

void CloseTransfer() {
  g_transfer.open = false;
  g_transfer.fileNode = nullptr;
  std::vector<HTREEITEM>().swap(g_transfer.headlines);
}

}  // namespace

const OutlineTransferRecord& OutlineTransfer() { return g_transfer; }

void BeginOutlineTransfer(const char* fileName) {
  CopyBounded(g_transfer.fileText, sizeof g_transfer.fileText, fileName);
  g_transfer.live = false;
  g_transfer.started = false;
  // A transfer left open shows what it got; this one holds drawing off again
  // where its headings would cost drawing.
  ResumeTreeDrawing(g_hTree);
  SetBusy(true);
  SetStatusText("再構成中");
}

void SetOutlineFileId(const char* fileId) { CopyBounded(g_transfer.fileId, sizeof g_transfer.fileId, fileId); }

void MarkLiveRebuild() { g_transfer.live = true; }

void StartOutlineFile() {
  // A live rebuild follows the writer's typing: it leaves the window as it is
  // and always keeps what the user had opened.
  const bool live = g_transfer.live;
  g_transfer.live = false;
  if (!live) RestoreIfMinimized(g_hMainWnd);
  if (live || g_settings.keepExpansion)
    RememberExpansion(ReadDecimal(g_transfer.fileId), &g_transfer.expansion);
  else
    g_transfer.expansion = ExpansionNote();
  char composed[256];
  // The ID stays whole so that the node can be found again; a long name is
  // shortened instead.
  ComposeFileNodeText(g_transfer.fileText, g_transfer.fileId, composed, sizeof composed);
  CopyBounded(g_transfer.fileText, sizeof g_transfer.fileText, composed);
  // The node starts collapsed, so its headings go below collapsed parents,
  // which costs no drawing; headings that go below expanded ones hold drawing
  // off (tree_redraw.cpp).
  InsertOutlineItem(g_hTree, true, g_transfer.fileText);
  g_transfer.started = true;
}

void AddOutlineHeadline(const char* line) { InsertOutlineItem(g_hTree, false, line); }

void EndOutlineTransfer() {
  // A file filled afresh in this transfer, with nothing expanded since its
  // start, needs no walk to collapse it before the expansion by depth.
  const bool fresh = g_transfer.started && LevelsStillCollapsed(g_transfer.levels);
  g_transfer.started = false;
  CloseTransfer();  // lengths belong inside the transfer
  SetBusy(false);
  if (!strstr(g_statusText, "警告")) SetStatusText("");
  ResumeTreeDrawing(g_hTree);
  if (g_hTree) InvalidateRect(g_hTree, nullptr, FALSE);
  SendMessageA(g_hTree, WM_TREE_EXPANDRANK, static_cast<WPARAM>(g_settings.autoExpandDepth),
               fresh ? EXPANDRANK_FRESH_FILE : 0);
  RestoreExpansion(&g_transfer.expansion);
}

bool TakeSectionLengths(const char* data, size_t length) {
  if (!g_transfer.open) return StoreSectionLengthsAgain(data, length);
  return StoreSectionLengths(g_transfer.fileNode, g_transfer.headlines, data, length);
}

void InsertOutlineItem(HWND tree, bool isFileNode, const char* text) {
  if (!tree) return;
  // Texts are handled through 256-byte buffers: longer ones are cut where a
  // character ends, so the tree never shows half a character.
  if (!text) text = "";
  char copy[ITEM_TEXT_SIZE];
  CopyBoundedN(copy, sizeof copy, text, CharacterPrefix(text, strnlen(text, sizeof copy), sizeof copy - 1));
  if (isFileNode) {
    CloseTransfer();
    HTREEITEM node = PlaceFileNode(tree, &g_transfer.levels, copy);
    if (!node) return;
    ToolsFileStarted(node);
    g_transfer.open = true;
    g_transfer.fileNode = node;
  } else {
    HTREEITEM item = PlaceHeadline(tree, &g_transfer.levels, copy);
    if (g_transfer.open) g_transfer.headlines.push_back(item);
  }
}

void OutlineItemRemoved(HTREEITEM item) {
  if (!item) return;
  ForgetLevelItem(&g_transfer.levels, item);
  if (g_transfer.open && item == g_transfer.fileNode) CloseTransfer();
  ToolsItemRemoved(item);
}

void ResetViewerState() {
  SetBusy(false);
  DeleteAllFiles();
  ResumeTreeDrawing(g_hTree);
  g_transfer = OutlineTransferRecord();
  ClearPendingRequest();
  ForgetSectionMoves();
  SetOneShotExpandRank(-1);
  SetStatusText("");
}
