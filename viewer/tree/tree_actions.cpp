// Collapsing, expanding and moving one file at a time: the file of the
// selected item. None of them ever acts on the whole tree.
#include "common/text_rules.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/tree.h"
#include "viewer/tree/tree_tools.h"

namespace {

int g_oneShotExpandRank = -1;

// Expanding, collapsing or copying item by item with redraw on recomputes the
// visible order and the scroll bars at every step (very slow under Wine); the
// tree is painted once at the end instead.
// Holds nest (expand-rank collapses first): only the outermost one switches.
class RedrawHold {
 public:
  explicit RedrawHold(HWND tree) : tree_(tree) {
    if (tree_ && depth_++ == 0) SendMessageA(tree_, WM_SETREDRAW, FALSE, 0);
  }
  ~RedrawHold() {
    if (!tree_ || --depth_ != 0) return;
    SendMessageA(tree_, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(tree_, nullptr, TRUE);
  }
  RedrawHold(const RedrawHold&) = delete;
  RedrawHold& operator=(const RedrawHold&) = delete;

 private:
  static int depth_;
  HWND tree_;
};
int RedrawHold::depth_ = 0;

HTREEITEM SelectedFile() { return g_hTree ? FileNodeOfItem(TreeView_GetSelection(g_hTree)) : nullptr; }

struct ItemCopy {
  char text[ITEM_TEXT_SIZE];
  TVITEMA item;
};

// Text (at most 255 bytes), images, item data, children indicator and, when
// asked, the expanded state.
bool ReadForCopy(HTREEITEM source, bool withState, ItemCopy* copy) {
  TreeItem read;
  const unsigned parts = ITEM_TEXT | ITEM_IMAGES | ITEM_DATA | ITEM_CHILDREN | (withState ? ITEM_EXPANDED : 0u);
  if (!ReadTreeItem(g_hTree, source, parts, &read)) return false;
  CopyBounded(copy->text, sizeof copy->text, read.text);
  TVITEMA& tvi = copy->item;
  tvi = TVITEMA();
  tvi.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM | TVIF_CHILDREN;
  tvi.pszText = copy->text;
  tvi.iImage = read.image;
  tvi.iSelectedImage = read.selectedImage;
  tvi.lParam = read.data;
  tvi.cChildren = read.children;
  if (withState) {
    tvi.mask |= TVIF_STATE;
    tvi.stateMask = TVIS_EXPANDED;
    tvi.state = read.expanded ? TVIS_EXPANDED : 0;
  }
  return true;
}

HTREEITEM InsertCopy(HTREEITEM parent, HTREEITEM after, const ItemCopy& copy) {
  TVINSERTSTRUCTA ins = {};
  ins.hParent = parent;
  ins.hInsertAfter = after;
  ins.item = copy.item;
  return reinterpret_cast<HTREEITEM>(SendMessageA(g_hTree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
}


// True when every ancestor of the item is expanded.
bool IsShown(HTREEITEM item) {
  for (HTREEITEM p = TreeView_GetParent(g_hTree, item); p; p = TreeView_GetParent(g_hTree, p)) {
    if (!(TreeView_GetItemState(g_hTree, p, TVIS_EXPANDED) & TVIS_EXPANDED)) return false;
  }
  return true;
}

// Below a collapsed item nothing is shown, and there only the expanded mark
// has to go: collapsing such an item through the control would recompute
// the order of everything after it (each time, under Wine), which makes
// collapsing a large file quadratic.
void ClearExpandedMark(HTREEITEM item) {
  TVITEMA tvi = {};
  tvi.mask = TVIF_HANDLE | TVIF_STATE;
  tvi.hItem = item;
  tvi.stateMask = TVIS_EXPANDED;
  tvi.state = 0;
  SendMessageA(g_hTree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&tvi));
}

void CollapseLevel(HTREEITEM first, bool hidden) {
  HWND tree = g_hTree;
  for (HTREEITEM item = first; item; item = TreeView_GetNextSibling(tree, item)) {
    HTREEITEM child = TreeView_GetChild(tree, item);
    if (!child) continue;
    if (hidden)
      ClearExpandedMark(item);
    else
      TreeView_Expand(tree, item, TVE_COLLAPSE);
    CollapseLevel(child, true);
  }
}

}  // namespace

void CollapseSubtree(HTREEITEM first) {
  if (!first) return;
  CollapseLevel(first, !IsShown(first));
}

void ExpandToDepth(HTREEITEM first, int depth) {
  // Depth 1 opens nothing at this level: no item of it need be asked.
  if (depth < 2) return;
  HWND tree = g_hTree;
  for (HTREEITEM item = first; item; item = TreeView_GetNextSibling(tree, item)) {
    HTREEITEM child = TreeView_GetChild(tree, item);
    if (!child) continue;
    TreeView_Expand(tree, item, TVE_EXPAND);
    ExpandToDepth(child, depth - 1);
  }
}

HTREEITEM CollapseFile() {
  HTREEITEM file = SelectedFile();
  if (!file) return nullptr;
  RedrawHold hold(g_hTree);
  TreeView_Expand(g_hTree, file, TVE_COLLAPSE);
  CollapseSubtree(TreeView_GetChild(g_hTree, file));
  return file;
}

void ExpandAll() {
  HTREEITEM sel = TreeView_GetSelection(g_hTree);
  HTREEITEM file = FileNodeOfItem(sel);
  if (!file) return;
  RedrawHold hold(g_hTree);
  TreeView_Expand(g_hTree, file, TVE_COLLAPSE);
  ExpandToDepth(TreeView_GetChild(g_hTree, file), MAX_RANK);
  TreeView_Expand(g_hTree, file, TVE_EXPAND);
  TreeView_SelectItem(g_hTree, sel);
}

void SetOneShotExpandRank(int depth) { g_oneShotExpandRank = depth; }

int OneShotExpandRank() { return g_oneShotExpandRank; }

void ExpandRank(int depth, bool freshFile) {
  if (freshFile) {
    // A file just filled is collapsed with everything below it: nothing to
    // collapse (a walk over its items, each message paying a scan over every
    // item under Wine, would clear nothing), and at depth 0 nothing to do.
    // Below its collapsed node nothing is shown, so depth 1 opens one item
    // (the control lays out the rows once, as the end of a hold would); only
    // deeper ones open items one by one and hold the drawing for it.
    HTREEITEM file = SelectedFile();
    const int oneShot = g_oneShotExpandRank;
    g_oneShotExpandRank = -1;
    if (!file || oneShot == 0 || depth == 0) return;
    if (oneShot > depth) depth = oneShot;
    if (depth < 2) {
      TreeView_Expand(g_hTree, file, TVE_EXPAND);
      return;
    }
    RedrawHold hold(g_hTree);
    ExpandToDepth(TreeView_GetChild(g_hTree, file), depth);
    TreeView_Expand(g_hTree, file, TVE_EXPAND);
    return;
  }
  RedrawHold hold(g_hTree);
  HTREEITEM file = CollapseFile();
  const int oneShot = g_oneShotExpandRank;
  g_oneShotExpandRank = -1;
  if (!file || oneShot == 0 || depth == 0) return;
  if (oneShot > depth) depth = oneShot;
  ExpandToDepth(TreeView_GetChild(g_hTree, file), depth);
  TreeView_Expand(g_hTree, file, TVE_EXPAND);
}

void RebuildExpand(int depth) {
  g_oneShotExpandRank = depth;
  RequestRebuild();
}

void FileUp() {
  HTREEITEM file = SelectedFile();
  if (!file) return;
  HTREEITEM prev = TreeView_GetPrevSibling(g_hTree, file);
  if (!prev) return;
  RedrawHold hold(g_hTree);
  TreeView_Expand(g_hTree, file, TVE_COLLAPSE);
  TreeView_Expand(g_hTree, prev, TVE_COLLAPSE);
  if (CopySubtreeAfter(prev, file, false)) TreeView_DeleteItem(g_hTree, prev);
}

void FileDown() {
  HTREEITEM file = SelectedFile();
  if (!file) return;
  HTREEITEM next = TreeView_GetNextSibling(g_hTree, file);
  if (!next) return;
  RedrawHold hold(g_hTree);
  TreeView_Expand(g_hTree, file, TVE_COLLAPSE);
  TreeView_Expand(g_hTree, next, TVE_COLLAPSE);
  if (CopySubtreeAfter(file, next, true)) TreeView_DeleteItem(g_hTree, file);
}

HTREEITEM CopyTreeItem(HTREEITEM parent, HTREEITEM item, HTREEITEM after) {
  ItemCopy copy;
  if (!ReadForCopy(item, true, &copy)) return nullptr;
  HTREEITEM n = InsertCopy(parent, after, copy);
  CarrySectionLength(item, n);
  return n;
}

void CopyChildren(HTREEITEM source, HTREEITEM dest) {
  HWND tree = g_hTree;
  // Each copy goes right after the previous one: no walk over the new
  // parent's children.
  HTREEITEM after = TVI_LAST;
  for (HTREEITEM c = TreeView_GetChild(tree, source); c; c = TreeView_GetNextSibling(tree, c)) {
    HTREEITEM n = CopyTreeItem(dest, c, after);
    if (!n) continue;
    after = n;
    CopyChildren(c, n);
  }
}

HTREEITEM CopySubtreeAfter(HTREEITEM source, HTREEITEM after, bool select) {
  ItemCopy copy;
  if (!source || !ReadForCopy(source, false, &copy)) return nullptr;
  HTREEITEM node = InsertCopy(TVI_ROOT, after, copy);
  if (!node) return nullptr;
  CarrySectionLength(source, node);
  CopyChildren(source, node);
  if (select) TreeView_SelectItem(g_hTree, node);
  return node;
}
