// Section lengths beside the tree: the item data already tells dummy headings
// apart, so the lengths live in a table of their own, keyed by item handle,
// carried over when a file move copies the items and dropped with the items.
// Each file that got lengths also keeps how they were counted and, for
// lengths sent again after a body-only edit, which item each headline of its
// last rebuild became.
#include <unordered_map>
#include <vector>

#include "viewer/tree/count_status.h"
#include "viewer/tree/tree.h"
#include "viewer/tree/live_files.h"
#include "viewer/tree/tree_tools.h"

namespace {

std::unordered_map<HTREEITEM, SectionLength> g_lengths;  // headings and file nodes

struct FileCount {
  CountRules rules;
  bool counted = false;  // the blank-free figure is known
  // The items of the rebuild the lengths were counted for, while all of them
  // are still in the tree.
  bool haveHeadlines = false;
  std::vector<HTREEITEM> headlines;
};
std::unordered_map<HTREEITEM, FileCount> g_files;
std::unordered_map<HTREEITEM, HTREEITEM> g_headlineFile;  // item -> its file, for those lists

// Lengths sent again ("F <id>" up to the totals) go to this file.
HTREEITEM g_again;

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

void DropHeadlines(FileCount* file) {
  if (!file->haveHeadlines) return;
  for (HTREEITEM item : file->headlines)
    if (item) g_headlineFile.erase(item);
  file->haveHeadlines = false;
  std::vector<HTREEITEM>().swap(file->headlines);
}

void DropFile(HTREEITEM file) {
  auto it = g_files.find(file);
  if (it == g_files.end()) return;
  DropHeadlines(&it->second);
  g_files.erase(it);
}

// One H or T poke for the file's items. The totals close: they must count
// exactly as many headlines as the items, or none of the lengths is trusted.
bool TakeForItems(HTREEITEM file, const std::vector<HTREEITEM>& items, const SectionLengthsPoke& poke,
                  bool keepItems) {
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
  if (poke.kind != 'T') return false;
  if (poke.count != items.size()) {
    // The lengths were counted over other headlines than the tree holds
    // (another sender's lines in between): none of them can be trusted, nor
    // what the file had before them.
    DropWaiting();
    for (HTREEITEM item : items)
      if (item) g_lengths.erase(item);
    g_lengths.erase(file);
    CountPartLengthsChanged(file);
    return false;
  }
  for (size_t i = 0; i < g_waiting.has.size() && i < items.size(); ++i) {
    if (g_waiting.has[i] && items[i]) g_lengths[items[i]] = g_waiting.lengths[i];
  }
  DropWaiting();
  g_lengths[file] = poke.total;
  FileCount& count = g_files[file];
  count.rules = poke.rules;
  count.counted = poke.counted;
  if (keepItems) {
    DropHeadlines(&count);
    count.headlines = items;
    count.haveHeadlines = true;
    for (HTREEITEM item : items)
      if (item) g_headlineFile[item] = file;
  }
  ForgetSectionTipItem(file);
  CountPartLengthsChanged(file);
  return true;
}

}  // namespace

void ToolsFileStarted(HTREEITEM fileNode) {
  DropWaiting();
  if (!fileNode) return;
  // A file sent again without lengths must not keep the old totals; its old
  // headings went with their items.
  g_lengths.erase(fileNode);
  DropFile(fileNode);
  if (g_again == fileNode) g_again = nullptr;
  ForgetSectionTipItem(fileNode);  // a tip shown for it would be out of date
  CountPartLengthsChanged(fileNode);
}

bool StoreSectionLengths(HTREEITEM file, const std::vector<HTREEITEM>& items, const char* data, size_t length) {
  SectionLengthsPoke poke;
  if (!ParseSectionLengths(data, length, &poke)) return false;
  return TakeForItems(file, items, poke, true);
}

bool StoreSectionLengthsAgain(const char* data, size_t length) {
  SectionLengthsPoke poke;
  if (!ParseSectionLengths(data, length, &poke)) {
    g_again = nullptr;
    return false;
  }
  if (poke.kind == 'F') {
    g_again = nullptr;
    DropWaiting();
    HTREEITEM file = FindFileNode(static_cast<int32_t>(poke.fileId));
    auto it = file ? g_files.find(file) : g_files.end();
    // Only a file whose rebuild's items are all still there can take them.
    if (it == g_files.end() || !it->second.haveHeadlines) return false;
    g_again = file;
    return true;
  }
  if (!g_again) return false;
  HTREEITEM file = g_again;
  if (poke.kind == 'T') g_again = nullptr;
  // A copy: the totals replace the file's record the list lives in.
  const std::vector<HTREEITEM> items = g_files[file].headlines;
  const bool ok = TakeForItems(file, items, poke, false);
  if (!ok && poke.kind == 'T') DropHeadlines(&g_files[file]);  // the next rebuild brings a list that fits
  if (ok && poke.kind == 'T') {
    for (HTREEITEM item : items) ForgetSectionTipItem(item);  // a tip shown would be out of date
  }
  return ok;
}

bool FindSectionLength(HTREEITEM item, SectionLength* out) {
  auto it = item ? g_lengths.find(item) : g_lengths.end();
  if (it == g_lengths.end()) return false;
  if (out) *out = it->second;
  return true;
}

bool FindFileCounting(HTREEITEM file, CountRules* rules, bool* counted) {
  auto it = file ? g_files.find(file) : g_files.end();
  if (it == g_files.end()) return false;
  if (rules) *rules = it->second.rules;
  if (counted) *counted = it->second.counted;
  return true;
}

void CarrySectionLength(HTREEITEM from, HTREEITEM to) {
  auto it = from && to ? g_lengths.find(from) : g_lengths.end();
  if (it != g_lengths.end()) g_lengths[to] = it->second;
  auto f = from && to ? g_files.find(from) : g_files.end();
  if (f != g_files.end()) {
    // The copy's headings are other items: lengths sent again find none.
    FileCount copy;
    copy.rules = f->second.rules;
    copy.counted = f->second.counted;
    g_files[to] = copy;
  }
}

void ToolsItemRemoved(HTREEITEM item) {
  if (!item) return;
  LiveFileNodeRemoved(item);
  if (item == g_waiting.file) DropWaiting();
  g_lengths.erase(item);
  DropFile(item);
  if (g_again == item) g_again = nullptr;
  auto h = g_headlineFile.find(item);
  if (h != g_headlineFile.end()) {
    // One of the rebuild's items has gone: the list can no longer be trusted.
    auto f = g_files.find(h->second);
    if (f != g_files.end())
      DropHeadlines(&f->second);
    else
      g_headlineFile.erase(h);
  }
  ForgetSectionTipItem(item);
  ForgetSearchItem(item);
  CountPartItemRemoved(item);
}
