#include "viewer/tree/tree_expansion_memory.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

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
  const std::vector<int> parents = placed.Parents();
  std::vector<std::string> keys(placed.size());
  std::vector<bool> readable(placed.size(), false);
  std::unordered_map<std::string, int> seen;  // by parent key and own text
  TreeItem read;
  for (size_t i = 0; i < placed.size(); ++i) {
    const int parent = parents[i];
    if (parent >= 0 && !readable[static_cast<size_t>(parent)]) continue;  // below an item that went
    if (!ReadTreeItem(tree, placed.items[i], ITEM_TEXT | ITEM_EXPANDED | ITEM_DATA, &read)) continue;
    readable[i] = true;
    std::string key = parent >= 0 ? keys[static_cast<size_t>(parent)] : std::string();
    key += '\n';
    key += read.IsDummy() ? "d" : "h";
    key += read.text;
    const int place = seen[key]++;
    key += '#';
    key += std::to_string(place);
    keys[i] = std::move(key);
    visit(WalkedItem{placed.items[i], keys[i], placed.HasChildren(i), read.expanded});
  }
}

// The same items and keys from the list alone: texts and kinds as placed,
// each item's expanded mark from markOf(index); no message at all. In tree
// order an item's parent is the last item one rank up, so the walk keeps one
// key a rank, and the places among equal titles count afresh below each
// parent.
template <class MarkOf, class Visit>
void VisitPlacedKnown(const PlacedItems& placed, MarkOf markOf, Visit& visit) {
  constexpr int kRanks = PlacedItems::RANK_BITS + 1;
  std::string keys[kRanks];  // [0]: the file node's, empty
  std::unordered_map<std::string, int> seen[kRanks];
  std::string own;
  auto text = placed.texts.begin();
  for (size_t i = 0; i < placed.size(); ++i) {
    const int rank = placed.Rank(i);
    own.assign(placed.Dummy(i) ? "d" : "h");
    for (; text != placed.texts.end() && *text; ++text) own += *text;
    if (text != placed.texts.end()) ++text;
    if (rank < 1) continue;  // never placed so
    const int place = seen[rank][own]++;
    std::string& key = keys[rank];
    key = keys[rank - 1];
    key += '\n';
    key += own;
    key += '#';
    key += std::to_string(place);
    // A new parent: its children count from the start.
    if (rank + 1 < kRanks && !seen[rank + 1].empty()) seen[rank + 1] = std::unordered_map<std::string, int>();
    visit(WalkedItem{placed.items[i], key, placed.HasChildren(i), markOf(i)});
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
  if (placed && placed->file == file && placed->marksKnown && placed->marksAt == TreeExpansionChanges())
    VisitPlacedKnown(*placed, [&](size_t i) { return placed->Expanded(i); }, visit);
  else if (placed && placed->file == file)
    VisitPlaced(tree, *placed, visit);
  else
    WalkChildren(tree, file, std::string(), visit);
}

void RestoreExpansion(ExpansionNote* note, PlacedItems* placed, int depthOpened) {
  ExpansionNote m = std::move(*note);
  *note = ExpansionNote();
  HWND tree = g_hTree;
  HTREEITEM file = m.active && tree ? FindFileNode(m.fileId) : nullptr;
  if (placed) placed->marksKnown = false;
  if (!m.active && placed && placed->file && depthOpened >= 0) {
    // Nothing to restore (the file is new), but the next rebuild's note can
    // take every item's state from the depth's.
    for (size_t i = 0; i < placed->size(); ++i)
      placed->SetExpanded(i, placed->HasChildren(i) && placed->Rank(i) < depthOpened);
    placed->marksKnown = true;
    placed->marksAt = TreeExpansionChanges();
    return;
  }
  if (!file) return;

  const bool expandedByDepth = IsExpanded(tree, file);
  // The branches to change, gathered first: a rebuild that finds nothing to
  // change leaves the file node as the depth opened it (collapsing and
  // opening it again lays out every visible item twice).
  std::vector<std::pair<HTREEITEM, bool>> changes;
  HTREEITEM reselect = nullptr;
  int reselectAt = -1;  // its index in the list, when the list was used
  auto visit = [&](const WalkedItem& w) {
    if (m.selectionNoted && m.selectedFileId == m.fileId && !m.selectedKey.empty() && w.key == m.selectedKey)
      reselect = w.item;
    if (!w.hasChildren) return;
    auto noted = m.branches.find(w.key);
    if (noted == m.branches.end() || noted->second == w.expanded) return;
    changes.emplace_back(w.item, noted->second);
  };
  if (placed && placed->file == file && depthOpened >= 0) {
    // After a fresh fill opened to a known depth every branch above it is
    // expanded and every other item collapsed; the list notes what each
    // ends as.
    size_t at = 0;
    auto noteEach = [&](const WalkedItem& w) {
      bool expanded = w.expanded;
      if (w.hasChildren) {
        auto noted = m.branches.find(w.key);
        if (noted != m.branches.end()) expanded = noted->second;
      }
      placed->SetExpanded(at++, expanded);
      visit(w);
    };
    auto noteAll = [&](const WalkedItem& w) {
      const bool wasReselect = reselect != nullptr;
      noteEach(w);
      if (!wasReselect && reselect) reselectAt = static_cast<int>(at) - 1;
    };
    VisitPlacedKnown(
        *placed, [&](size_t i) { return placed->HasChildren(i) && placed->Rank(i) < depthOpened; }, noteAll);
  } else if (placed && placed->file == file) {
    VisitPlaced(tree, *placed, visit);
  } else {
    WalkChildren(tree, file, std::string(), visit);
  }
  const bool expandFile = m.fileHadChildren ? m.fileExpanded : expandedByDepth;
  if (!changes.empty()) {
    // Everything is set while the file node is collapsed, so that no change
    // below it makes the control lay out the visible items again.
    if (expandedByDepth) TreeView_Expand(tree, file, TVE_COLLAPSE);
    for (const auto& change : changes) {
      if (change.second)
        TreeView_Expand(tree, change.first, TVE_EXPAND);
      else
        ClearMark(tree, change.first);
    }
    if (expandFile && TreeView_GetChild(tree, file)) TreeView_Expand(tree, file, TVE_EXPAND);
  } else if (expandedByDepth && !expandFile) {
    TreeView_Expand(tree, file, TVE_COLLAPSE);
  } else if (!expandedByDepth && expandFile && TreeView_GetChild(tree, file)) {
    TreeView_Expand(tree, file, TVE_EXPAND);
  }

  const bool listUsed = placed && placed->file == file && depthOpened >= 0;
  if (m.selectionNoted) {
    if (m.selectedFileId == m.fileId) {
      if (m.selectedKey.empty()) reselect = file;
    } else {
      HTREEITEM other = FindFileNode(m.selectedFileId);
      if (other) reselect = FindByKey(tree, other, m.selectedKey);
    }
    if (reselect) TreeView_SelectItem(tree, reselect);
  }
  if (!listUsed) return;
  // Selecting a heading may have opened the branches above it to show it:
  // those few are read again.
  if (reselect && reselectAt >= 0) {
    const std::vector<int> parents = placed->Parents();
    for (int i = parents[static_cast<size_t>(reselectAt)]; i >= 0; i = parents[static_cast<size_t>(i)])
      placed->SetExpanded(static_cast<size_t>(i), IsExpanded(tree, placed->items[static_cast<size_t>(i)]));
  }
  placed->marksKnown = true;
  placed->marksAt = TreeExpansionChanges();
}

void FollowSelection(PlacedItems* placed, unsigned changesBefore) {
  if (!placed->marksKnown || placed->marksAt != changesBefore) return;
  if (TreeExpansionChanges() == changesBefore) return;  // nothing selected
  placed->marksKnown = false;
  HWND tree = g_hTree;
  // Anything but the selection itself may have changed the marks.
  if (!tree || TreeExpansionChanges() != changesBefore + 1) return;
  HTREEITEM selected = TreeView_GetSelection(tree);
  for (size_t at = 0; selected && at < placed->size(); ++at) {
    if (placed->items[at] != selected) continue;
    const std::vector<int> parents = placed->Parents();
    for (int i = parents[at]; i >= 0; i = parents[static_cast<size_t>(i)])
      placed->SetExpanded(static_cast<size_t>(i), IsExpanded(tree, placed->items[static_cast<size_t>(i)]));
    break;
  }
  placed->marksKnown = true;
  placed->marksAt = TreeExpansionChanges();
}

void PlacedItems::Add(HTREEITEM item, int parent, int rank, bool dummy, const char* text) {
  if (parent >= 0) marks[static_cast<size_t>(parent)] |= HAS_CHILDREN;
  items.push_back(item);
  marks.push_back(static_cast<uint8_t>((rank & RANK_BITS) | (dummy ? DUMMY : 0)));
  if (!dummy && text)
    for (const char* c = text; *c; ++c) texts.push_back(*c);
  texts.push_back('\0');
}

std::vector<int> PlacedItems::Parents() const {
  std::vector<int> parents(size());
  int last[RANK_BITS + 1];
  for (int& l : last) l = -1;
  for (size_t i = 0; i < size(); ++i) {
    const int rank = Rank(i);
    parents[i] = rank > 1 ? last[rank - 1] : -1;
    last[rank] = static_cast<int>(i);
  }
  return parents;
}
