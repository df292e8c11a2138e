// Section lengths beside the tree: the item data already tells dummy headings
// apart, so the lengths live in a table of their own, keyed by item handle,
// carried over when a file move copies the items and dropped with the items.
#include <unordered_map>
#include <vector>

#include "viewer/tree/tree_tools.h"

namespace {

std::unordered_map<HTREEITEM, SectionLength> g_lengths;  // headings and file nodes

// The transfer whose lengths may still arrive: its file node and, in order,
// the item each of its headlines became.
struct OpenTransfer {
  bool open = false;
  HTREEITEM file = nullptr;
  std::vector<HTREEITEM> headlines;
};
OpenTransfer g_transfer;

void CloseTransfer() {
  g_transfer.open = false;
  g_transfer.file = nullptr;
  std::vector<HTREEITEM>().swap(g_transfer.headlines);
}

}  // namespace

void NoteOutlineFileStart(HTREEITEM fileNode) {
  CloseTransfer();
  if (!fileNode) return;
  // A file sent again without lengths must not keep the old totals; its old
  // headings went with their items.
  g_lengths.erase(fileNode);
  ForgetSectionTipItem(fileNode);  // a tip shown for it would be out of date
  g_transfer.open = true;
  g_transfer.file = fileNode;
}

void NoteOutlineHeadline(HTREEITEM itemOrNull) {
  if (g_transfer.open) g_transfer.headlines.push_back(itemOrNull);
}

void NoteOutlineEnd() { CloseTransfer(); }

bool TakeSectionLengths(const char* data, size_t length) {
  if (!g_transfer.open) return false;
  SectionLengthsPoke poke;
  if (!ParseSectionLengths(data, length, &poke)) return false;
  const std::vector<HTREEITEM>& items = g_transfer.headlines;
  if (poke.kind == 'H') {
    for (size_t i = 0; i < poke.entries.size(); ++i) {
      size_t index = static_cast<size_t>(poke.first) + i;
      if (index >= items.size()) break;
      if (items[index]) g_lengths[items[index]] = poke.entries[i];
    }
    return true;
  }
  if (poke.count != items.size()) {
    // The lengths were counted over other headlines than the tree holds
    // (another sender's lines in between): none of them can be trusted.
    for (HTREEITEM item : items)
      if (item) g_lengths.erase(item);
    return false;
  }
  g_lengths[g_transfer.file] = poke.total;
  ForgetSectionTipItem(g_transfer.file);
  return true;
}

bool FindSectionLength(HTREEITEM item, SectionLength* out) {
  auto it = item ? g_lengths.find(item) : g_lengths.end();
  if (it == g_lengths.end()) return false;
  if (out) *out = it->second;
  return true;
}

void CarrySectionLength(HTREEITEM from, HTREEITEM to) {
  auto it = from && to ? g_lengths.find(from) : g_lengths.end();
  if (it != g_lengths.end()) g_lengths[to] = it->second;
}

void ForgetTreeToolsItem(HTREEITEM item) {
  if (!item) return;
  g_lengths.erase(item);
  if (g_transfer.open && item == g_transfer.file) CloseTransfer();
  ForgetSectionTipItem(item);
  ForgetSearchItem(item);
}
