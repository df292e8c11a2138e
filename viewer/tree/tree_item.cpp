/*
 * Builds one TVITEMA whose mask grows with the requested parts, sends it once and copies back just
 * those fields; the rest keep TreeItem's defaults.
 */
#include "viewer/tree/tree_item.h"

#include "common/text_rules.h"

bool ReadTreeItem(HWND tree, HTREEITEM item, unsigned parts, TreeItem* out) {
  *out = TreeItem();
  if (!tree || !item) return false;
  TVITEMA tvi = {};
  tvi.mask = TVIF_HANDLE;
  tvi.hItem = item;
  if (parts & ITEM_TEXT) {
    tvi.mask |= TVIF_TEXT;
    tvi.pszText = out->text;
    tvi.cchTextMax = ITEM_TEXT_SIZE;
  }
  if (parts & ITEM_IMAGES) tvi.mask |= TVIF_IMAGE | TVIF_SELECTEDIMAGE;
  if (parts & ITEM_DATA) tvi.mask |= TVIF_PARAM;
  if (parts & ITEM_EXPANDED) {
    tvi.mask |= TVIF_STATE;
    tvi.stateMask = TVIS_EXPANDED;
  }
  if (parts & ITEM_CHILDREN) tvi.mask |= TVIF_CHILDREN;
  // A refused read may already have touched the text buffer, so the whole result goes back to
  // defaults.
  if (!SendMessageA(tree, TVM_GETITEMA, 0, reinterpret_cast<LPARAM>(&tvi))) {
    *out = TreeItem();
    return false;
  }
  if ((parts & ITEM_TEXT) && tvi.pszText != out->text) CopyBounded(out->text, ITEM_TEXT_SIZE, tvi.pszText);
  // Ends the string even if all 256 bytes were filled.
  out->text[ITEM_TEXT_SIZE - 1] = '\0';
  if (parts & ITEM_IMAGES) {
    out->image = tvi.iImage;
    out->selectedImage = tvi.iSelectedImage;
  }
  if (parts & ITEM_DATA) out->data = tvi.lParam;
  // Other state bits may come back too, so this one is masked out.
  if (parts & ITEM_EXPANDED) out->expanded = (tvi.state & TVIS_EXPANDED) != 0;
  if (parts & ITEM_CHILDREN) out->children = tvi.cChildren;
  return true;
}
