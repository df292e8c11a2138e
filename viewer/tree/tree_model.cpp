// The tree-view control is the outline: an item's kind, rank, file and file ID
// are read back from its text, image index, item data and place alone.
#include <cstring>

#include "common/text_rules.h"
#include "viewer/settings/settings.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/tree.h"

bool IsDummyHeading(HWND tree, HTREEITEM item) {
  TreeItem read;
  return ReadTreeItem(tree, item, ITEM_DATA, &read) && read.IsDummy();
}

bool ReadItemText(HWND tree, HTREEITEM item, char* text) {
  TreeItem read;
  const bool ok = ReadTreeItem(tree, item, ITEM_TEXT | ITEM_IMAGES, &read);
  CopyBounded(text, ITEM_TEXT_SIZE, read.text);
  return ok && !read.IsFileNode();
}

void ComposeHeadingLine(HWND tree, HTREEITEM item, char* text) {
  // One rank character per ancestor, the file node included.
  int ranks = 0;
  for (HTREEITEM p = TreeView_GetParent(tree, item); p && ranks < 20; p = TreeView_GetParent(tree, p)) ++ranks;
  const char rankChar = g_settings.rankChar[0];
  if (rankChar == '\0') ranks = 0;

  char line[ITEM_TEXT_SIZE];
  size_t n = CopyBounded(line, sizeof line, g_settings.headingString);
  for (int i = 0; i < ranks && n < sizeof line - 1; ++i) line[n++] = rankChar;
  line[n] = '\0';
  // A heading string longer than the one the item was inserted with can push
  // the line past the buffer: it is then cut where a character ends.
  const size_t titleLen = strnlen(text, ITEM_TEXT_SIZE - 1);
  if (n + titleLen > sizeof line - 1) {
    memcpy(line + n, text, sizeof line - 1 - n);
    line[CharacterPrefix(line, sizeof line - 1, sizeof line - 1)] = '\0';
  } else {
    CopyBoundedN(line + n, sizeof line - n, text, titleLen);
  }
  CopyBounded(text, ITEM_TEXT_SIZE, line);
}

bool GetHeadingLine(HWND tree, HTREEITEM item, char* text) {
  if (!ReadItemText(tree, item, text)) return false;
  ComposeHeadingLine(tree, item, text);
  return true;
}

int32_t ParseFileId(const char* fileNodeText) { return ParseFileIdText(fileNodeText); }

HTREEITEM FileNodeOfItem(HTREEITEM item) {
  HWND tree = g_hTree;
  while (item) {
    TreeItem read;
    if (!ReadTreeItem(tree, item, ITEM_IMAGES, &read) || read.image < 0) return nullptr;
    if (read.IsFileNode()) return item;
    item = TreeView_GetParent(tree, item);
  }
  return nullptr;
}

int32_t FileIdOfItem(HTREEITEM item) {
  HTREEITEM node = FileNodeOfItem(item);
  if (!node) return -1;
  char text[ITEM_TEXT_SIZE];
  ReadItemText(g_hTree, node, text);
  return ParseFileId(text);
}

HTREEITEM FindFileNode(int32_t fileId) {
  HWND tree = g_hTree;
  if (!tree) return nullptr;
  char text[ITEM_TEXT_SIZE];
  for (HTREEITEM item = TreeView_GetRoot(tree); item; item = TreeView_GetNextSibling(tree, item)) {
    // Only file nodes carry a file ID; the top level holds nothing else.
    if (ReadItemText(tree, item, text)) continue;
    if (ParseFileId(text) == fileId) return item;
  }
  return nullptr;
}

void DeleteChildren(HTREEITEM item) {
  HWND tree = g_hTree;
  if (!item) return;  // never the whole tree
  for (HTREEITEM child = TreeView_GetChild(tree, item); child; child = TreeView_GetChild(tree, item)) {
    if (!TreeView_DeleteItem(tree, child)) break;
  }
}
