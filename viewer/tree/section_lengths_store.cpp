// Section lengths beside the tree: the item data already tells dummy headings
// apart, so the lengths live in a table of their own, keyed by item handle,
// carried over when a file move copies the items and dropped with the items.
#include <unordered_map>
#include <vector>

#include "viewer/tree/live_files.h"
#include "viewer/tree/tree_tools.h"

namespace {

std::unordered_map<HTREEITEM, SectionLength> g_lengths;  // headings and file nodes

// The headings' lengths of the file being sent wait here, by headline, until
// totals that count the same headlines confirm them: a sender that stops
// before its totals (the transfer takes none after its end) leaves none.
struct WaitingLengths {
  HTREEITEM file = nullptr;
  std::vector<SectionLength> lengths;
  std::vector<bool> has;
};
WaitingLengths g_waiting;

void DropWaiting() {
  g_waiting.file = nullptr;
  std::vector<SectionLength>().swap(g_waiting.lengths);
  std::vector<bool>().swap(g_waiting.has);
}

}  // namespace

void ToolsFileStarted(HTREEITEM fileNode) {
  DropWaiting();
  if (!fileNode) return;
  // A file sent again without lengths must not keep the old totals; its old
  // headings went with their items.
  g_lengths.erase(fileNode);
  ForgetSectionTipItem(fileNode);  // a tip shown for it would be out of date
}

bool StoreSectionLengths(HTREEITEM file, const std::vector<HTREEITEM>& items, const char* data, size_t length) {
  SectionLengthsPoke poke;
  if (!ParseSectionLengths(data, length, &poke)) return false;
  if (g_waiting.file != file) {
    DropWaiting();
    g_waiting.file = file;
  }
  if (poke.kind == 'H') {
    g_waiting.lengths.resize(items.size());
    g_waiting.has.resize(items.size());
    for (size_t i = 0; i < poke.entries.size(); ++i) {
      size_t index = static_cast<size_t>(poke.first) + i;
      if (index >= items.size()) break;
      g_waiting.lengths[index] = poke.entries[i];
      g_waiting.has[index] = true;
    }
    return true;
  }
  if (poke.count != items.size()) {
    // The lengths were counted over other headlines than the tree holds
    // (another sender's lines in between): none of them can be trusted.
    DropWaiting();
    return false;
  }
  for (size_t i = 0; i < g_waiting.has.size() && i < items.size(); ++i) {
    if (g_waiting.has[i] && items[i]) g_lengths[items[i]] = g_waiting.lengths[i];
  }
  DropWaiting();
  g_lengths[file] = poke.total;
  ForgetSectionTipItem(file);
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

void ToolsItemRemoved(HTREEITEM item) {
  if (!item) return;
  LiveFileNodeRemoved(item);
  if (item == g_waiting.file) DropWaiting();
  g_lengths.erase(item);
  ForgetSectionTipItem(item);
  ForgetSearchItem(item);
}
