// The tree-view control is the outline: an item's kind, rank, file and file ID
// are read back from its text, image index, item data and place alone.
#include <cstring>

#include "common/text_rules.h"
#include "viewer/settings/settings.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/tree.h"

namespace {

// Image index of an item; -1 when the item cannot be read.
int ImageOf(HWND tree, HTREEITEM item) {
  TVITEMA tvi = {};
  tvi.mask = TVIF_HANDLE | TVIF_IMAGE;
  tvi.hItem = item;
  if (!item || !SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tvi))) return -1;
  return tvi.iImage;
}

}  // namespace

bool IsDummyHeading(HWND tree, HTREEITEM item) {
  TVITEMA tvi = {};
  tvi.mask = TVIF_HANDLE | TVIF_PARAM;
  tvi.hItem = item;
  if (!item || !SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tvi))) return false;
  return tvi.lParam == 1;
}

bool ReadItemText(HWND tree, HTREEITEM item, char* text) {
  text[0] = '\0';
  TVITEMA tvi = {};
  tvi.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_IMAGE;
  tvi.hItem = item;
  tvi.pszText = text;
  tvi.cchTextMax = ITEM_TEXT_SIZE;
  if (!item || !SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tvi))) {
    text[0] = '\0';
    return false;
  }
  // The control may answer with a pointer of its own instead of filling ours.
  if (tvi.pszText != text) CopyBounded(text, ITEM_TEXT_SIZE, tvi.pszText);
  text[ITEM_TEXT_SIZE - 1] = '\0';
  return tvi.iImage != 0;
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
    int image = ImageOf(tree, item);
    if (image == 0) return item;
    if (image < 0) return nullptr;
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
