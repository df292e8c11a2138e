#include "viewer/tree/tree_expansion_memory.h"

#include <string>
#include <unordered_map>

#include "viewer/shell/shell.h"
#include "viewer/tree/tree.h"

namespace {

struct WalkedItem {
  HTREEITEM item;
  const std::string& key;
  bool hasChildren;
  bool expanded;
};

template <class Visit>
void WalkChildren(HWND tree, HTREEITEM parent, const std::string& parentKey, Visit& visit) {
  std::unordered_map<std::string, int> seen;
  TreeItem read;
  for (HTREEITEM item = TreeView_GetChild(tree, parent); item; item = TreeView_GetNextSibling(tree, item)) {
    if (!ReadTreeItem(tree, item, ITEM_TEXT | ITEM_EXPANDED | ITEM_DATA, &read)) continue;
    std::string own(read.IsDummy() ? "d" : "h");
    own += read.text;
    const int place = seen[own]++;
    std::string key = parentKey;
    key += '\n';
    key += own;
    key += '#';
    key += std::to_string(place);
    HTREEITEM child = TreeView_GetChild(tree, item);
    visit(WalkedItem{item, key, child != nullptr, read.expanded});
    if (child) WalkChildren(tree, item, key, visit);
  }
}

// The same items and keys as WalkChildren, from a list of the file's items in
// tree order: one message an item, for its text and state.
template <class Visit>
void VisitPlaced(HWND tree, const PlacedItems& placed, Visit& visit) {
  const std::vector<PlacedItem>& items = placed.items;
  std::vector<std::string> keys(items.size());
  std::vector<bool> readable(items.size(), false);
  std::unordered_map<std::string, int> seen;  // by parent key and own text
  TreeItem read;
  for (size_t i = 0; i < items.size(); ++i) {
    const PlacedItem& p = items[i];
    if (p.parent >= 0 && !readable[static_cast<size_t>(p.parent)]) continue;  // below an item that went
    if (!ReadTreeItem(tree, p.item, ITEM_TEXT | ITEM_EXPANDED | ITEM_DATA, &read)) continue;
    readable[i] = true;
    std::string key = p.parent >= 0 ? keys[static_cast<size_t>(p.parent)] : std::string();
    key += '\n';
    key += read.IsDummy() ? "d" : "h";
    key += read.text;
    const int place = seen[key]++;
    key += '#';
    key += std::to_string(place);
    keys[i] = std::move(key);
    visit(WalkedItem{p.item, keys[i], p.hasChildren, read.expanded});
  }
}

bool IsExpanded(HWND tree, HTREEITEM item) {
  return (TreeView_GetItemState(tree, item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

// Below a collapsed file node nothing is shown: only the mark has to go, and
// the control need not recompute the order of what follows.
void ClearMark(HWND tree, HTREEITEM item) {
  TVITEMA tv = {};
  tv.mask = TVIF_HANDLE | TVIF_STATE;
  tv.hItem = item;
  tv.stateMask = TVIS_EXPANDED;
  tv.state = 0;
  TreeView_SetItem(tree, &tv);
}

HTREEITEM FindByKey(HWND tree, HTREEITEM file, const std::string& key) {
  if (key.empty()) return file;
  HTREEITEM found = nullptr;
  auto visit = [&](const WalkedItem& w) {
    if (!found && w.key == key) found = w.item;
  };
  WalkChildren(tree, file, std::string(), visit);
  return found;
}

}  // namespace

void RememberExpansion(int32_t fileId, ExpansionNote* note, const PlacedItems* placed) {
  *note = ExpansionNote();
  HWND tree = g_hTree;
  HTREEITEM file = tree ? FindFileNode(fileId) : nullptr;
  if (!file) return;
  ExpansionNote& m = *note;
  m.active = true;
  m.fileId = fileId;
  m.fileHadChildren = TreeView_GetChild(tree, file) != nullptr;
  m.fileExpanded = IsExpanded(tree, file);

  HTREEITEM selected = TreeView_GetSelection(tree);
  HTREEITEM selectedFile = selected ? FileNodeOfItem(selected) : nullptr;
  if (selectedFile && selectedFile != file) {
    // The selection lies in another file, which this rebuild leaves alone
    // but for its place; it is found again there by its path.
    m.selectionNoted = true;
    m.selectedFileId = FileIdOfItem(selected);
    std::string key;
    auto visit = [&](const WalkedItem& w) {
      if (w.item == selected) key = w.key;
    };
    if (selected != selectedFile) WalkChildren(tree, selectedFile, std::string(), visit);
    m.selectedKey = key;
    m.selectionNoted = selected == selectedFile || !key.empty();
  } else if (selectedFile == file) {
    m.selectionNoted = true;
    m.selectedFileId = fileId;
  }
  auto visit = [&](const WalkedItem& w) {
    if (w.hasChildren) m.branches.emplace(w.key, w.expanded);
    if (selectedFile == file && w.item == selected) m.selectedKey = w.key;
  };
  if (placed && placed->file == file)
    VisitPlaced(tree, *placed, visit);
  else
    WalkChildren(tree, file, std::string(), visit);
}

void RestoreExpansion(ExpansionNote* note, const PlacedItems* placed) {
  ExpansionNote m = std::move(*note);
  *note = ExpansionNote();
  HWND tree = g_hTree;
  HTREEITEM file = m.active && tree ? FindFileNode(m.fileId) : nullptr;
  if (!file) return;

  // Everything is set while the file node is collapsed, so that no change
  // below it makes the control lay out the visible items again.
  const bool expandedByDepth = IsExpanded(tree, file);
  if (expandedByDepth) TreeView_Expand(tree, file, TVE_COLLAPSE);
  HTREEITEM reselect = nullptr;
  auto visit = [&](const WalkedItem& w) {
    if (m.selectionNoted && m.selectedFileId == m.fileId && !m.selectedKey.empty() && w.key == m.selectedKey)
      reselect = w.item;
    if (!w.hasChildren) return;
    auto noted = m.branches.find(w.key);
    if (noted == m.branches.end() || noted->second == w.expanded) return;
    if (noted->second)
      TreeView_Expand(tree, w.item, TVE_EXPAND);
    else
      ClearMark(tree, w.item);
  };
  if (placed && placed->file == file)
    VisitPlaced(tree, *placed, visit);
  else
    WalkChildren(tree, file, std::string(), visit);
  const bool expandFile = m.fileHadChildren ? m.fileExpanded : expandedByDepth;
  if (expandFile && TreeView_GetChild(tree, file)) TreeView_Expand(tree, file, TVE_EXPAND);

  if (!m.selectionNoted) return;
  if (m.selectedFileId == m.fileId) {
    if (m.selectedKey.empty()) reselect = file;
  } else {
    HTREEITEM other = FindFileNode(m.selectedFileId);
    if (other) reselect = FindByKey(tree, other, m.selectedKey);
  }
  if (reselect) TreeView_SelectItem(tree, reselect);
}
