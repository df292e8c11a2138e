// The rebuild transaction and its one record.
#include "viewer/link/outline_transfer.h"

#include <cstring>

#include "common/text_rules.h"
#include "viewer/settings/settings.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/live_files.h"
#include "viewer/tree/outline_in_place.h"
#include "viewer/tree/section_move.h"
#include "viewer/tree/tree.h"
#include "viewer/tree/tree_tools.h"

namespace {

OutlineTransferRecord g_transfer;

void CloseTransfer() {
  g_transfer.open = false;
  g_transfer.fileNode = nullptr;
  g_transfer.inPlace = false;
  std::vector<HTREEITEM>().swap(g_transfer.headlines);
  std::vector<std::string>().swap(g_transfer.pendingLines);
}

// The live rebuild's headlines laid over the file's items, once.
void PlaceKeptHeadlines() {
  if (!g_transfer.open || !g_transfer.inPlace) return;
  g_transfer.inPlace = false;
  g_transfer.firstVisible = g_hTree ? TreeView_GetFirstVisible(g_hTree) : nullptr;
  PlaceOutlineInPlace(g_hTree, g_transfer.fileNode, g_transfer.pendingLines, g_settings.autoExpandDepth,
                      &g_transfer.headlines, &g_transfer.levels);
  std::vector<std::string>().swap(g_transfer.pendingLines);
}

// A live rebuild left open by its sender shows what it got before the next
// transfer goes on.
void SettleOpenLiveRebuild() {
  if (!g_transfer.liveOpen) return;
  PlaceKeptHeadlines();
  g_transfer.liveOpen = false;
  g_transfer.firstVisible = nullptr;
  ReleaseFirmTreeDrawing(g_hTree);
  if (g_hTree) InvalidateRect(g_hTree, nullptr, FALSE);
}

// The end of a live rebuild laid over the file's items: drawing comes back
// with the rows where they were, in one repaint; the status line keeps what
// it shows (a warning the headlines gave among it).
void EndInPlace() {
  PlaceKeptHeadlines();
  CloseTransfer();
  g_transfer.liveOpen = false;
  SetBusy(false);
  if (strcmp(g_statusText, "再構成中") == 0) SetStatusText("");  // an older bridge's late live mark
  HWND tree = g_hTree;
  if (!tree) return;
  ReleaseFirmTreeDrawing(tree);
  HTREEITEM top = g_transfer.firstVisible;
  g_transfer.firstVisible = nullptr;
  if (top && TreeView_GetFirstVisible(tree) != top) TreeView_SelectSetFirstVisible(tree, top);
  InvalidateRect(tree, nullptr, FALSE);
}

void DropPlaced() { g_transfer.placed = PlacedItems(); }

static_assert(INSERTION_LEVELS - 1 <= PlacedItems::RANK_BITS, "every level's rank fits the placed list's mark");

// The items a headline placed (dummy levels, then its own at its rank) are
// the levels whose item changed; each goes below the level above it.
void NotePlaced(const HTREEITEM (&before)[INSERTION_LEVELS], int rank, const char* text) {
  PlacedItems& placed = g_transfer.placed;
  const InsertionLevels& levels = g_transfer.levels;
  if (!placed.file || levels.slots[0] != placed.file) return;
  for (int d = 1; d < INSERTION_LEVELS; ++d) {
    if (!levels.slots[d] || levels.slots[d] == before[d]) continue;
    const int parent = g_transfer.placedAt[d - 1];
    g_transfer.placedAt[d] = static_cast<int>(placed.size());
    placed.Add(levels.slots[d], parent, d, d != rank, text);
  }
}

}  // namespace

const OutlineTransferRecord& OutlineTransfer() { return g_transfer; }

void BeginOutlineTransfer(const char* fileName) {
  SettleOpenLiveRebuild();
  CopyBounded(g_transfer.fileText, sizeof g_transfer.fileText, fileName);
  g_transfer.live = g_transfer.liveNext;
  g_transfer.liveNext = false;
  g_transfer.named = true;
  g_transfer.started = false;
  DropPlaced();
  // A transfer left open shows what it got; this one holds drawing off again
  // where its headings would cost drawing.
  ResumeTreeDrawing(g_hTree);
  SetBusy(true);
  if (g_transfer.live) {
    // Nothing of a live rebuild shows but its result.
    HoldTreeDrawingFirmly(g_hTree);
  } else {
    ReleaseFirmTreeDrawing(g_hTree);
    SetStatusText("再構成中");
  }
}

void SetOutlineFileId(const char* fileId) { CopyBounded(g_transfer.fileId, sizeof g_transfer.fileId, fileId); }

void MarkLiveRebuild() {
  if (g_transfer.named) {
    g_transfer.live = true;
    HoldTreeDrawingFirmly(g_hTree);
  } else {
    g_transfer.liveNext = true;
  }
}

namespace {

// A live rebuild of a file the tree shows keeps its node as it is (not
// collapsed, emptied or selected) and keeps the headlines for the end.
bool StartInPlace() {
  char composed[256];
  ComposeFileNodeText(g_transfer.fileText, g_transfer.fileId, composed, sizeof composed);
  HWND tree = g_hTree;
  HTREEITEM node = tree ? FindFileNode(ParseFileId(composed)) : nullptr;
  if (!node) return false;
  CopyBounded(g_transfer.fileText, sizeof g_transfer.fileText, composed);
  HoldTreeDrawingFirmly(tree);
  TreeItem read;
  if (ReadTreeItem(tree, node, ITEM_TEXT, &read) && strcmp(read.text, composed) != 0) {
    TVITEMA tv = {};
    tv.mask = TVIF_HANDLE | TVIF_TEXT;
    tv.hItem = node;
    tv.pszText = composed;
    SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
  }
  CloseTransfer();
  g_transfer.expansion = ExpansionNote();
  g_transfer.levels = InsertionLevels();
  g_transfer.levels.slots[0] = node;
  ToolsFileStarted(node);
  g_transfer.open = true;
  g_transfer.fileNode = node;
  g_transfer.inPlace = true;
  return true;
}

}  // namespace

void StartOutlineFile() {
  // A live rebuild follows the writer's typing: it leaves the window as it is
  // and always keeps what the user had opened.
  SettleOpenLiveRebuild();
  const bool live = g_transfer.live;
  g_transfer.live = false;
  g_transfer.named = false;
  g_transfer.liveOpen = live && StartInPlace();
  if (g_transfer.liveOpen) return;
  if (!live) RestoreIfMinimized(g_hMainWnd);
  const bool keptValid = g_transfer.kept.file && g_transfer.keptAt == TreeStructureChanges();
  if (live || g_settings.keepExpansion)
    RememberExpansion(ReadDecimal(g_transfer.fileId), &g_transfer.expansion, keptValid ? &g_transfer.kept : nullptr);
  else
    g_transfer.expansion = ExpansionNote();
  g_transfer.kept = PlacedItems();  // the file is emptied below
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
  // Every fresh fill lists the items it places: for its own end, and for the
  // next rebuild's note, so that the first rebuild that keeps the expansion
  // after a plain one need not walk the tree either.
  if (g_transfer.open) {
    g_transfer.placed.file = g_transfer.fileNode;
    for (int& at : g_transfer.placedAt) at = -1;
  }
}

void AddOutlineHeadline(const char* line) {
  if (g_transfer.open && g_transfer.inPlace) {
    g_transfer.pendingLines.emplace_back(line ? line : "");
    return;
  }
  InsertOutlineItem(g_hTree, false, line);
}

void EndOutlineTransfer() {
  if (g_transfer.liveOpen) {
    g_transfer.started = false;
    EndInPlace();
    return;
  }
  g_transfer.liveOpen = false;
  g_transfer.named = false;
  // Drawing that comes back here paints the tree once; a tree drawn all along
  // has painted what its items changed itself.
  const bool drawingHeld = IsTreeDrawingHeld(g_hTree);
  ReleaseFirmTreeDrawing(g_hTree);
  // A file filled afresh in this transfer, with nothing expanded since its
  // start, needs no walk to collapse it before the expansion by depth.
  const bool fresh = g_transfer.started && LevelsStillCollapsed(g_transfer.levels);
  g_transfer.started = false;
  CloseTransfer();  // lengths belong inside the transfer
  SetBusy(false);
  if (!strstr(g_statusText, "警告")) SetStatusText("");
  ResumeTreeDrawing(g_hTree);
  if (g_hTree && drawingHeld) InvalidateRect(g_hTree, nullptr, FALSE);
  // The expansion by depth opens the selected file's branches above the
  // depth; when that is this fresh file, the restore knows every item's state
  // without asking.
  int depthOpened = -1;
  if (fresh && g_transfer.placed.file && g_hTree &&
      FileNodeOfItem(TreeView_GetSelection(g_hTree)) == g_transfer.placed.file) {
    const int depth = g_settings.autoExpandDepth, oneShot = OneShotExpandRank();
    depthOpened = oneShot == 0 || depth == 0 ? 0 : (oneShot > depth ? oneShot : depth);
  }
  SendMessageA(g_hTree, WM_TREE_EXPANDRANK, static_cast<WPARAM>(g_settings.autoExpandDepth),
               fresh ? EXPANDRANK_FRESH_FILE : 0);
  // The placed items are the file's exactly when nothing but this transfer's
  // placing changed the tree since its start (no removal, move or expansion
  // but the one by depth just now).
  RestoreExpansion(&g_transfer.expansion, fresh ? &g_transfer.placed : nullptr, depthOpened);
  if (fresh && g_transfer.placed.file) {
    g_transfer.kept = std::move(g_transfer.placed);
    g_transfer.keptAt = TreeStructureChanges();
  }
  DropPlaced();
}

void SelectHeadingKeepingMarks(const char* path) {
  const unsigned before = TreeExpansionChanges();
  SelectHeadingByPath(g_hTree, g_transfer.fileId, path);
  if (g_transfer.kept.file) FollowSelection(&g_transfer.kept, before);
}

bool TakeSectionLengths(const char* data, size_t length) {
  if (!g_transfer.open) return StoreSectionLengthsAgain(data, length);
  PlaceKeptHeadlines();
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
    if (g_transfer.placed.file) {
      char own[ITEM_TEXT_SIZE];  // the text the heading's item got
      const int rank =
          SplitHeadingLine(copy, strlen(g_settings.headingString), g_settings.rankChar[0], own, sizeof own);
      NotePlaced(before, rank, own);
    }
    if (g_transfer.open) g_transfer.headlines.push_back(item);
  }
}

void OutlineItemRemoved(HTREEITEM item) {
  if (!item) return;
  if (item == g_transfer.firstVisible) g_transfer.firstVisible = nullptr;
  ForgetLevelItem(&g_transfer.levels, item);
  if (g_transfer.open && item == g_transfer.fileNode) CloseTransfer();
  ToolsItemRemoved(item);
}

void ResetViewerState() {
  SetBusy(false);
  ForgetLiveFiles();
  ReleaseFirmTreeDrawing(g_hTree);
  DeleteAllFiles();
  ResumeTreeDrawing(g_hTree);
  g_transfer = OutlineTransferRecord();
  ClearPendingRequest();
  ForgetSectionMoves();
  SetOneShotExpandRank(-1);
  SetStatusText("");
}
