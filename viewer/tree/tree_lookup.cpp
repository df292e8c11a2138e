// Lookup by heading path: the path names one heading line per level, outermost
// first; levels without a heading line of their own are passed by rank.
#include <cstdio>
#include <cstring>

#include "common/text_rules.h"
#include "viewer/settings/settings.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/tree.h"

namespace {

void WarnMissing(const char* segment) {
  char warning[512];
  snprintf(warning, sizeof warning, "警告：選択する見出しがありません。(%s)", segment);
  SetStatusText(warning);
}

HTREEITEM FirstDummyChild(HWND tree, HTREEITEM parent) {
  for (HTREEITEM c = TreeView_GetChild(tree, parent); c; c = TreeView_GetNextSibling(tree, c)) {
    if (IsDummyHeading(tree, c)) return c;
  }
  return nullptr;
}

}  // namespace

bool ItemTextEquals(HWND tree, HTREEITEM item, const char* text) {
  char itemText[ITEM_TEXT_SIZE];
  ReadItemText(tree, item, itemText);
  return strcmp(itemText, text) == 0;
}

HTREEITEM FindChildHeading(HWND tree, HTREEITEM parent, const char* line) {
  if (!parent) return nullptr;
  if (!line || line[0] == '\0') return FirstDummyChild(tree, parent);
  char text[ITEM_TEXT_SIZE];
  SplitHeadingLine(line, strlen(g_settings.headingString), g_settings.rankChar[0], text, sizeof text);
  // One read a sibling for its mark and text: under Wine every message that
  // names an item pays a scan over all items.
  TreeItem read;
  for (HTREEITEM c = TreeView_GetChild(tree, parent); c; c = TreeView_GetNextSibling(tree, c)) {
    if (!ReadTreeItem(tree, c, ITEM_TEXT | ITEM_DATA, &read) || read.IsDummy()) continue;
    if (strcmp(read.text, text) == 0) return c;
  }
  return nullptr;
}

void SelectHeadingByPath(HWND tree, const char* fileIdText, const char* path) {
  if (!tree) return;
  HTREEITEM node = FindFileNode(ReadDecimal(fileIdText));
  if (!node) return;
  if (!path || path[0] == '\0') {
    TreeView_SelectItem(tree, node);
    return;
  }
  const size_t pathLen = strlen(path);
  const size_t headingLen = strlen(g_settings.headingString);
  const char rankChar = g_settings.rankChar[0];
  int depth = 1;
  size_t pos = 0, segStart = 0, segLen = 0;
  bool isLast = false;
  while (NextPathSegment(path, pathLen, &pos, &segStart, &segLen, &isLast)) {
    // Cut as the heading line was cut when it was inserted, so a long heading
    // is found by its whole line.
    char segment[ITEM_TEXT_SIZE];
    const size_t n = CopyBoundedN(segment, sizeof segment, path + segStart,
                                  CharacterPrefix(path + segStart, segLen, sizeof segment - 1));
    if (IsDummySegment(segment, n)) {
      // A level that has no heading line of its own: its first dummy heading.
      node = FirstDummyChild(tree, node);
      if (!node) return WarnMissing(segment);
    } else {
      int rank = SplitHeadingLineN(segment, n, headingLen, rankChar, nullptr);
      // An empty segment, or one without rank characters, names no level.
      if (rank < 1) return WarnMissing(segment);
      while (depth < rank) {
        node = FirstDummyChild(tree, node);
        if (!node) return WarnMissing(segment);
        ++depth;
      }
      node = FindChildHeading(tree, node, segment);
      if (!node) return WarnMissing(segment);
    }
    if (isLast) {
      TreeView_SelectItem(tree, node);
      return;
    }
    ++depth;
  }
}
