#include "viewer/tree/outline_in_place.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "viewer/settings/settings.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/tree.h"
#include "viewer/tree/tree_item.h"

namespace {

// One item of an outline, planned or read from the tree; index 0 is the file
// node.
struct Node {
  std::string text;
  int image = FILE_NODE_IMAGE;
  LPARAM data = HEADING_ITEM_DATA;
  std::vector<int> children;
  int parent = -1;
  HTREEITEM item = nullptr;
  bool expanded = false;  // as read from the tree
  bool SameAs(const Node& o) const { return image == o.image && data == o.data && text == o.text; }
};

int AddChild(std::vector<Node>& nodes, int parent, const char* text, int image, LPARAM data) {
  Node n;
  n.text = text;
  n.image = image;
  n.data = data;
  n.parent = parent;
  nodes.push_back(std::move(n));
  const int index = static_cast<int>(nodes.size()) - 1;
  nodes[static_cast<size_t>(parent)].children.push_back(index);
  return index;
}

// The outline the lines make, placed as PlaceHeadline places them.
struct Plan {
  std::vector<Node> nodes{Node()};
  std::vector<int> lineNodes;  // per line, its node or -1
  int slots[INSERTION_LEVELS];
  int lastRank = 0;
};

void MakePlan(const std::vector<std::string>& lines, Plan* plan) {
  std::fill(plan->slots, plan->slots + INSERTION_LEVELS, -1);
  plan->slots[0] = 0;
  const size_t headingLen = strlen(g_settings.headingString);
  for (const std::string& line : lines) {
    char text[ITEM_TEXT_SIZE];
    const int rank = SplitHeadingLine(line.c_str(), headingLen, g_settings.rankChar[0], text, sizeof text);
    if (rank < 1) {
      plan->lineNodes.push_back(-1);
      continue;
    }
    if (rank > plan->lastRank + 1) {
      char warning[512];
      snprintf(warning, sizeof warning, "警告：階層の設定が不適切です。(%s)", line.c_str());
      SetStatusText(warning);
      for (int d = plan->lastRank + 1; d < rank && d <= MAX_RANK; ++d) {
        if (plan->slots[d - 1] < 0) break;
        plan->slots[d] = AddChild(plan->nodes, plan->slots[d - 1], "", ImageOfRank(d), DUMMY_HEADING_DATA);
      }
    }
    if (plan->slots[rank - 1] < 0) {
      plan->lineNodes.push_back(-1);
      continue;
    }
    const int node = AddChild(plan->nodes, plan->slots[rank - 1], text, ImageOfRank(rank), HEADING_ITEM_DATA);
    plan->slots[rank] = node;
    plan->lastRank = rank;
    plan->lineNodes.push_back(node);
  }
}

void ReadChildren(HWND tree, std::vector<Node>& nodes, int parent) {
  TreeItem read;
  for (HTREEITEM item = TreeView_GetChild(tree, nodes[static_cast<size_t>(parent)].item); item;
       item = TreeView_GetNextSibling(tree, item)) {
    if (!ReadTreeItem(tree, item, ITEM_TEXT | ITEM_IMAGES | ITEM_DATA | ITEM_EXPANDED, &read)) continue;
    const int index = AddChild(nodes, parent, read.text, read.image, read.data);
    nodes[static_cast<size_t>(index)].item = item;
    nodes[static_cast<size_t>(index)].expanded = read.expanded;
    ReadChildren(tree, nodes, index);
  }
}

// An item named within a run of siblings: its text, image and mark, and its
// place among the siblings of the same name (equal titles stay apart).
std::string NameIn(const Node& n, std::map<std::string, int>& seen) {
  std::string name = n.text;
  name += '\x01';
  name += std::to_string(n.image);
  name += n.data == DUMMY_HEADING_DATA ? "d" : "h";
  name += '#';
  name += std::to_string(seen[name]++);
  return name;
}

class Layer {
 public:
  Layer(HWND tree, std::vector<Node>& have, std::vector<Node>& want, int expandDepth)
      : m_tree(tree), m_have(have), m_want(want), m_expandDepth(expandDepth) {}

  // The planned children of want below the item of have, at the given level
  // (the file node's children are level 1).
  void Match(int have, int want, int level) {
    Node& h = m_have[static_cast<size_t>(have)];
    Node& w = m_want[static_cast<size_t>(want)];
    w.item = h.item;
    const std::vector<int>& old = h.children;
    const std::vector<int>& wanted = w.children;
    const size_t n = old.size(), m = wanted.size();
    size_t head = 0;
    while (head < n && head < m && Key(old[head]).SameAs(Want(wanted[head]))) ++head;
    size_t tail = 0;
    while (tail < n - head && tail < m - head && Key(old[n - 1 - tail]).SameAs(Want(wanted[m - 1 - tail]))) ++tail;
    for (size_t i = 0; i < head; ++i) Match(old[i], wanted[i], level + 1);
    for (size_t i = 0; i < tail; ++i) Match(old[n - 1 - i], wanted[m - 1 - i], level + 1);
    // In between, items pair up in order: each pair is one heading renamed
    // (or given another rank), so its branch stays as it was. Headings that
    // moved (a section carried elsewhere) land on other items: what was open
    // among them is noted by name first and given back to the same names.
    const size_t oldMiddle = n - head - tail, newMiddle = m - head - tail;
    std::map<std::string, bool> opened;
    {
      std::map<std::string, int> seen;
      for (size_t i = 0; i < oldMiddle; ++i) NoteOpened(old[head + i], NameIn(Key(old[head + i]), seen), &opened);
    }
    const size_t pairs = std::min(oldMiddle, newMiddle);
    for (size_t i = 0; i < pairs; ++i) {
      Rename(old[head + i], wanted[head + i]);
      Match(old[head + i], wanted[head + i], level + 1);
    }
    for (size_t i = pairs; i < oldMiddle; ++i) TreeView_DeleteItem(m_tree, Key(old[head + i]).item);
    HTREEITEM after = head + pairs > 0 ? Want(wanted[head + pairs - 1]).item : TVI_FIRST;
    for (size_t i = pairs; i < newMiddle; ++i) {
      const HTREEITEM item = Insert(w.item, after, wanted[head + i], level);
      if (item) after = item;
    }
    if (opened.empty()) return;
    std::map<std::string, int> seen;
    for (size_t i = 0; i < newMiddle; ++i)
      GiveOpened(wanted[head + i], NameIn(Want(wanted[head + i]), seen), opened);
  }

 private:
  Node& Key(int have) { return m_have[static_cast<size_t>(have)]; }

  // The open state of a branch and of every branch below it, by name path.
  void NoteOpened(int have, const std::string& path, std::map<std::string, bool>* opened) {
    const Node& h = Key(have);
    if (h.children.empty()) return;
    (*opened)[path] = h.expanded;
    std::map<std::string, int> seen;
    for (int child : h.children) NoteOpened(child, path + '\n' + NameIn(Key(child), seen), opened);
  }

  void GiveOpened(int want, const std::string& path, const std::map<std::string, bool>& opened) {
    const Node& w = Want(want);
    if (w.children.empty() || !w.item) return;
    auto noted = opened.find(path);
    if (noted != opened.end()) {
      const bool now = (TreeView_GetItemState(m_tree, w.item, TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
      if (now != noted->second) TreeView_Expand(m_tree, w.item, noted->second ? TVE_EXPAND : TVE_COLLAPSE);
    }
    std::map<std::string, int> seen;
    for (int child : w.children) GiveOpened(child, path + '\n' + NameIn(Want(child), seen), opened);
  }
  Node& Want(int want) { return m_want[static_cast<size_t>(want)]; }

  void Rename(int have, int want) {
    const Node& h = Key(have);
    const Node& w = Want(want);
    if (h.SameAs(w)) return;
    TVITEMA tv = {};
    tv.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    tv.hItem = h.item;
    tv.pszText = const_cast<char*>(w.text.c_str());
    tv.iImage = tv.iSelectedImage = w.image;
    tv.lParam = w.data;
    SendMessageA(m_tree, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
  }

  // A new item and everything planned below it; open to the depth.
  HTREEITEM Insert(HTREEITEM parent, HTREEITEM after, int want, int level) {
    Node& w = Want(want);
    TVINSERTSTRUCTA ins = {};
    ins.hParent = parent;
    ins.hInsertAfter = after;
    ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    ins.item.pszText = const_cast<char*>(w.text.c_str());
    ins.item.iImage = ins.item.iSelectedImage = w.image;
    ins.item.lParam = w.data;
    w.item = reinterpret_cast<HTREEITEM>(SendMessageA(m_tree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
    if (!w.item) return nullptr;
    HTREEITEM last = TVI_FIRST;
    for (int child : w.children) {
      const HTREEITEM item = Insert(w.item, last, child, level + 1);
      if (item) last = item;
    }
    if (!w.children.empty() && level < m_expandDepth) TreeView_Expand(m_tree, w.item, TVE_EXPAND);
    return w.item;
  }

  HWND m_tree;
  std::vector<Node>& m_have;
  std::vector<Node>& m_want;
  int m_expandDepth;
};

}  // namespace

void PlaceOutlineInPlace(HWND tree, HTREEITEM fileNode, const std::vector<std::string>& lines, int expandDepth,
                         std::vector<HTREEITEM>* items, InsertionLevels* levels) {
  items->clear();
  *levels = InsertionLevels();
  if (!tree || !fileNode) return;
  Plan plan;
  MakePlan(lines, &plan);
  std::vector<Node> have(1);
  have[0].item = fileNode;
  ReadChildren(tree, have, 0);
  plan.nodes[0].item = fileNode;
  Layer(tree, have, plan.nodes, expandDepth).Match(0, 0, 1);
  // A file that had no headings opens as a new branch does.
  if (have[0].children.empty() && !plan.nodes[0].children.empty() && expandDepth > 0)
    TreeView_Expand(tree, fileNode, TVE_EXPAND);
  auto itemOf = [&](int node) { return node < 0 ? nullptr : plan.nodes[static_cast<size_t>(node)].item; };
  for (int node : plan.lineNodes) items->push_back(itemOf(node));
  for (int d = 0; d < INSERTION_LEVELS; ++d) {
    const int node = plan.slots[d];
    levels->slots[d] = itemOf(node);
    levels->parents[d] = node < 0 ? nullptr : itemOf(plan.nodes[static_cast<size_t>(node)].parent);
  }
  levels->lastRank = plan.lastRank;
}
