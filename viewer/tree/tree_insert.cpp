// Headline insertion by rank: a file-node start, then one heading per line,
// each placed below the last item of the rank above it.
#include <cstdio>
#include <cstring>

#include "common/text_rules.h"
#include "viewer/settings/settings.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/tree.h"
#include "viewer/tree/tree_tools.h"

HTREEITEM levelSlots[20];
int lastRank;

namespace {

// The parent each slot's item was placed below. A slot whose item is still a
// child of the slot above is that parent's last child, so the next sibling
// goes right after it: no insertion walks a child list.
HTREEITEM g_slotParents[20];

HTREEITEM InsertHeadingItem(HWND tree, int depth, const char* text, int image, LPARAM data) {
  HTREEITEM parent = levelSlots[depth - 1];
  TVINSERTSTRUCTA ins = {};
  ins.hParent = parent;
  ins.hInsertAfter = levelSlots[depth] && g_slotParents[depth] == parent ? levelSlots[depth] : TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  ins.item.pszText = const_cast<char*>(text);
  ins.item.iImage = ins.item.iSelectedImage = image;
  ins.item.lParam = data;
  HoldTreeDrawingBelow(tree, parent);
  HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
  if (item) {
    levelSlots[depth] = item;
    g_slotParents[depth] = parent;
  }
  return item;
}

void ClearSlots() {
  for (int i = 0; i < 20; ++i) levelSlots[i] = g_slotParents[i] = nullptr;
}

void StartFileNode(HWND tree, const char* text) {
  ClearSlots();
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
    ins.item.iImage = ins.item.iSelectedImage = 0;
    ins.item.lParam = 0;
    node = reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
  }
  levelSlots[0] = node;
  if (node) TreeView_SelectItem(tree, node);
  lastRank = 0;
}

// The item the line became; null when it placed none.
HTREEITEM InsertHeadline(HWND tree, const char* line) {
  // No file started, or its node has gone: the heading has no file to join,
  // and the top level holds file nodes only.
  if (!levelSlots[0]) return nullptr;
  char text[ITEM_TEXT_SIZE];
  int rank = SplitHeadingLine(line, strlen(g_settings.headingString), g_settings.rankChar[0], text, sizeof text);
  // Rank 0 would need a parent above the file node.
  if (rank < 1) return nullptr;
  if (rank > lastRank + 1) {
    char warning[512];
    snprintf(warning, sizeof warning, "警告：階層の設定が不適切です。(%s)", line);
    SetStatusText(warning);
    FillMissingLevels(tree, lastRank, rank);
  }
  if (!levelSlots[rank - 1]) return nullptr;
  HTREEITEM item = InsertHeadingItem(tree, rank, text, ImageOfRank(rank), 0);
  if (item) lastRank = rank;
  return item;
}

}  // namespace

void FillMissingLevels(HWND tree, int fromRank, int toRank) {
  if (fromRank < 0) fromRank = 0;
  if (toRank > MAX_RANK) toRank = MAX_RANK;
  for (int d = fromRank + 1; d < toRank; ++d) {
    if (!levelSlots[d - 1]) return;
    if (!InsertHeadingItem(tree, d, "", ImageOfRank(d), 1)) return;
  }
}

void InsertOutlineItem(HWND tree, bool isFileNode, const char* text) {
  if (!tree) return;
  // Texts are handled through 256-byte buffers: longer ones are cut where a
  // character ends, so the tree never shows half a character.
  if (!text) text = "";
  char copy[ITEM_TEXT_SIZE];
  CopyBoundedN(copy, sizeof copy, text, CharacterPrefix(text, strnlen(text, sizeof copy), sizeof copy - 1));
  if (isFileNode) {
    StartFileNode(tree, copy);
    NoteOutlineFileStart(levelSlots[0]);
  } else {
    NoteOutlineHeadline(InsertHeadline(tree, copy));
  }
}

void OnTreeItemDeleted(HTREEITEM item) {
  if (!item) return;
  // Every slot above a removed one names an item below it (or one that is
  // never read before it is written again): all of them go.
  for (int i = 0; i < 20; ++i) {
    if (levelSlots[i] == item) {
      for (int j = i; j < 20; ++j) levelSlots[j] = g_slotParents[j] = nullptr;
      return;
    }
  }
}
