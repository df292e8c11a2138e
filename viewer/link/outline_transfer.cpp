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

void DropPlaced() {
  g_transfer.placed.file = nullptr;
  std::vector<PlacedItem>().swap(g_transfer.placed.items);
}

// The items a headline placed (dummy levels, then its own) are the levels
// whose item changed; each goes below the level above it.
void NotePlaced(const HTREEITEM (&before)[INSERTION_LEVELS]) {
  PlacedItems& placed = g_transfer.placed;
  const InsertionLevels& levels = g_transfer.levels;
  if (!placed.file || levels.slots[0] != placed.file) return;
  for (int d = 1; d < INSERTION_LEVELS; ++d) {
    if (!levels.slots[d] || levels.slots[d] == before[d]) continue;
    const int parent = g_transfer.placedAt[d - 1];
    if (parent >= 0) placed.items[static_cast<size_t>(parent)].hasChildren = true;
    g_transfer.placedAt[d] = static_cast<int>(placed.items.size());
    placed.items.push_back(PlacedItem{levels.slots[d], parent, false});
  }
}

}  // namespace

const OutlineTransferRecord& OutlineTransfer() { return g_transfer; }

void BeginOutlineTransfer(const char* fileName) {
  CopyBounded(g_transfer.fileText, sizeof g_transfer.fileText, fileName);
  g_transfer.live = false;
  g_transfer.started = false;
  DropPlaced();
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
  DropPlaced();
  InsertOutlineItem(g_hTree, true, g_transfer.fileText);
  g_transfer.started = true;
  // Only a rebuild that keeps the expansion reads its items again at the end.
  if (g_transfer.expansion.active && g_transfer.open) {
    g_transfer.placed.file = g_transfer.fileNode;
    for (int& at : g_transfer.placedAt) at = -1;
  }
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
  // The placed items are the file's exactly when nothing but this transfer's
  // placing changed the tree since its start (no removal, move or expansion
  // but the one by depth just now).
  RestoreExpansion(&g_transfer.expansion, fresh ? &g_transfer.placed : nullptr);
  DropPlaced();
}

bool TakeSectionLengths(const char* data, size_t length) {
  if (!g_transfer.open) return false;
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
    HTREEITEM before[INSERTION_LEVELS];
    for (int d = 0; d < INSERTION_LEVELS; ++d) before[d] = g_transfer.levels.slots[d];
    HTREEITEM item = PlaceHeadline(tree, &g_transfer.levels, copy);
    if (g_transfer.placed.file) NotePlaced(before);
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
