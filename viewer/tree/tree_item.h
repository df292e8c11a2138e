// The item layer: what the tree-view control holds for one item, read in one
// message, and the marks that tell items apart. Every read of an item goes
// through here; under Wine each message that names an item looks for it among
// all items, so a reader asks for everything it needs at once.
#pragma once
#include <windows.h>
#include <commctrl.h>

// Items texts are read through 256-byte buffers.
inline constexpr int ITEM_TEXT_SIZE = 256;

// A file node has this image; a heading of rank r has image r (1 to 9), and
// every deeper rank the last one.
inline constexpr int FILE_NODE_IMAGE = 0;
inline constexpr int DEEPEST_RANK_IMAGE = 10;
inline int ImageOfRank(int rank) { return rank < DEEPEST_RANK_IMAGE ? rank : DEEPEST_RANK_IMAGE; }
// Item data: a dummy heading (a level without a heading line of its own) is
// marked; every other item carries 0.
inline constexpr LPARAM HEADING_ITEM_DATA = 0;
inline constexpr LPARAM DUMMY_HEADING_DATA = 1;

// What a read asks for (several at once).
enum TreeItemPart : unsigned {
  ITEM_TEXT = 1u << 0,
  ITEM_IMAGES = 1u << 1,  // image and selected image
  ITEM_DATA = 1u << 2,    // the dummy mark
  ITEM_EXPANDED = 1u << 3,
  ITEM_CHILDREN = 1u << 4,  // the control's children indicator
};

struct TreeItem {
  char text[ITEM_TEXT_SIZE] = "";  // always terminated; empty when not asked for
  int image = -1;
  int selectedImage = -1;
  LPARAM data = HEADING_ITEM_DATA;
  bool expanded = false;
  int children = 0;
  bool IsDummy() const { return data == DUMMY_HEADING_DATA; }
  bool IsFileNode() const { return image == FILE_NODE_IMAGE; }
};

// False (and out as a default item) when the item cannot be read. The
// control may answer with a text pointer of its own instead of filling the
// buffer; the text is then copied, so out->text always holds it.
bool ReadTreeItem(HWND tree, HTREEITEM item, unsigned parts, TreeItem* out);
