// Headline insertion by rank: a file-node start, then one heading per line,
// each placed below the last item of the rank above it.
#include "viewer/tree/tree_insert.h"

#include <cstdio>
#include <cstring>

#include "viewer/settings/settings.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/tree.h"

namespace {

// Where a heading goes after its slot's item, the last child of the same
// parent. Windows' control walks the parent's child list to find the end of
// it (an outline of many siblings would be quadratic), so there the slot is
// named. Wine's keeps every parent's last child and appends at TVI_LAST at
// once, but checks every item handle a message names by a scan over all
// items: there naming the slot would cost a scan a heading.
bool NamesTheSlot() {
  static const bool wine = [] {
    HMODULE ntdll = GetModuleHandleA("ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
  }();
  return !wine;
}

HTREEITEM InsertHeadingItem(HWND tree, InsertionLevels* levels, int depth, const char* text, int image, LPARAM data) {
  HTREEITEM parent = levels->slots[depth - 1];
  TVINSERTSTRUCTA ins = {};
  ins.hParent = parent;
  ins.hInsertAfter = NamesTheSlot() && levels->slots[depth] && levels->parents[depth] == parent
                         ? levels->slots[depth]
                         : TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  ins.item.pszText = const_cast<char*>(text);
  ins.item.iImage = ins.item.iSelectedImage = image;
  ins.item.lParam = data;
  HoldTreeDrawingBelow(tree, parent, LevelsStillCollapsed(*levels));
  HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
  if (item) {
    levels->slots[depth] = item;
    levels->parents[depth] = parent;
  }
  return item;
}

}  // namespace

bool LevelsStillCollapsed(const InsertionLevels& levels) {
  return levels.collapsed && levels.collapsedAt == TreeExpansionChanges();
}

HTREEITEM PlaceFileNode(HWND tree, InsertionLevels* levels, const char* text) {
  *levels = InsertionLevels();
  HTREEITEM node = FindFileNode(ParseFileId(text));
  if (node) {
    TreeView_Expand(tree, node, TVE_COLLAPSE);
    DeleteChildren(node);
    TVITEMA tvi = {};
    tvi.mask = TVIF_HANDLE | TVIF_TEXT;
    tvi.hItem = node;
    tvi.pszText = const_cast<char*>(text);
    SendMessageA(tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&tvi));
  } else {
    TVINSERTSTRUCTA ins = {};
    ins.hParent = TVI_ROOT;
    ins.hInsertAfter = TVI_LAST;
    ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    ins.item.pszText = const_cast<char*>(text);
    ins.item.iImage = ins.item.iSelectedImage = FILE_NODE_IMAGE;
    ins.item.lParam = HEADING_ITEM_DATA;
    node = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
  }
  levels->slots[0] = node;
  if (node) TreeView_SelectItem(tree, node);
  levels->lastRank = 0;
  // The node is collapsed (new, or collapsed above) and every heading goes in
  // collapsed: from here on, until something may have expanded an item.
  levels->collapsed = node != nullptr;
  levels->collapsedAt = TreeExpansionChanges();
  return node;
}

HTREEITEM PlaceHeadline(HWND tree, InsertionLevels* levels, const char* line) {
  // No file started, or its node has gone: the heading has no file to join,
  // and the top level holds file nodes only.
  if (!levels->slots[0]) return nullptr;
  char text[ITEM_TEXT_SIZE];
  int rank = SplitHeadingLine(line, strlen(g_settings.headingString), g_settings.rankChar[0], text, sizeof text);
  // Rank 0 would need a parent above the file node.
  if (rank < 1) return nullptr;
  if (rank > levels->lastRank + 1) {
    char warning[512];
    snprintf(warning, sizeof warning, "警告：階層の設定が不適切です。(%s)", line);
    SetStatusText(warning);
    FillMissingLevels(tree, levels, levels->lastRank, rank);
  }
  if (!levels->slots[rank - 1]) return nullptr;
  HTREEITEM item = InsertHeadingItem(tree, levels, rank, text, ImageOfRank(rank), HEADING_ITEM_DATA);
  if (item) levels->lastRank = rank;
  return item;
}

void FillMissingLevels(HWND tree, InsertionLevels* levels, int fromRank, int toRank) {
  if (fromRank < 0) fromRank = 0;
  if (toRank > MAX_RANK) toRank = MAX_RANK;
  for (int d = fromRank + 1; d < toRank; ++d) {
    if (!levels->slots[d - 1]) return;
    if (!InsertHeadingItem(tree, levels, d, "", ImageOfRank(d), DUMMY_HEADING_DATA)) return;
  }
}

void ForgetLevelItem(InsertionLevels* levels, HTREEITEM item) {
  if (!item) return;
  // Every slot above a removed one names an item below it (or one that is
  // never read before it is written again): all of them go.
  for (int i = 0; i < INSERTION_LEVELS; ++i) {
    if (levels->slots[i] == item) {
      for (int j = i; j < INSERTION_LEVELS; ++j) levels->slots[j] = levels->parents[j] = nullptr;
      return;
    }
  }
}
