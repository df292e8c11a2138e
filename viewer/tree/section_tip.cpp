// The section-length tip of the tree item under the mouse. It is a tooltip
// control of its own beside the control's item tips: its one tool covers the
// row of the item under the mouse while that item has a length, and nothing
// otherwise, so items without lengths keep exactly the tips they had.
#include <string>

#include "common/text_rules.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/count_status.h"
#include "viewer/tree/live_files.h"
#include "viewer/tree/tree_tools.h"

namespace {

HWND g_tip;
HTREEITEM g_tipItem;
char g_tipText[256];  // counts, the format, a target's progress and the live mark

void ToolInfo(HWND tree, TOOLINFOA* ti) {
  *ti = TOOLINFOA();
  ti->cbSize = sizeof *ti;
  ti->uFlags = TTF_SUBCLASS;
  ti->hwnd = tree;
  ti->uId = 1;
  ti->hinst = g_hInst;
  ti->lpszText = g_tipText;
}

bool EnsureTip(HWND tree) {
  if (g_tip && IsWindow(g_tip)) return true;
  g_tip = nullptr;
  g_tipItem = nullptr;
  g_tipText[0] = '\0';
  // Owned by the main window, like the other tips, so that it shows while
  // the viewer is inactive and goes with it.
  HWND tip = CreateWindowExA(0, TOOLTIPS_CLASSA, nullptr, WS_POPUP | TTS_ALWAYSTIP | TTS_NOPREFIX, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, CW_USEDEFAULT, GetAncestor(tree, GA_ROOT), nullptr, g_hInst,
                             nullptr);
  if (!tip) return false;
  TOOLINFOA ti;
  ToolInfo(tree, &ti);  // an empty area until an item with a length is met
  if (!SendMessageA(tip, TTM_ADDTOOLA, 0, reinterpret_cast<LPARAM>(&ti))) {
    DestroyWindow(tip);
    return false;
  }
  g_tip = tip;
  return true;
}

HTREEITEM ItemAt(HWND tree, LPARAM point) {
  TVHITTESTINFO hit = {};
  hit.pt.x = static_cast<short>(LOWORD(point));
  hit.pt.y = static_cast<short>(HIWORD(point));
  HTREEITEM item = TreeView_HitTest(tree, &hit);
  return item && (hit.flags & (TVHT_ONITEM | TVHT_ONITEMINDENT | TVHT_ONITEMBUTTON | TVHT_ONITEMRIGHT)) ? item : nullptr;
}

}  // namespace

void TrackSectionTip(HWND tree, WPARAM keys, LPARAM point) {
  if (!EnsureTip(tree)) return;
  // No tip while the right button drags the view.
  HTREEITEM item = (keys & MK_RBUTTON) ? nullptr : ItemAt(tree, point);
  if (item == g_tipItem) return;
  g_tipItem = item;

  SectionLength length;
  TOOLINFOA ti;
  ToolInfo(tree, &ti);
  std::string text;
  if (item && FindSectionLength(item, &length)) text = CountTipTextOf(tree, item);
  if (IsLiveFileNode(tree, item)) text = LiveTipText(text);
  if (!text.empty()) {
    CopyBounded(g_tipText, sizeof g_tipText, text.c_str());
    TreeView_GetItemRect(tree, item, &ti.rect, FALSE);
  } else {
    g_tipText[0] = '\0';
    SendMessageA(g_tip, TTM_POP, 0, 0);
  }
  // The tooltip has seen this move already (it relays before the tree), so
  // the new area takes effect from the next move, as a tool newly entered.
  SendMessageA(g_tip, TTM_NEWTOOLRECTA, 0, reinterpret_cast<LPARAM>(&ti));
  SendMessageA(g_tip, TTM_UPDATETIPTEXTA, 0, reinterpret_cast<LPARAM>(&ti));
}

HWND SectionTipWindow() { return g_tip && IsWindow(g_tip) ? g_tip : nullptr; }

void ForgetSectionTipItem(HTREEITEM item) {
  if (item && item == g_tipItem) {
    g_tipItem = nullptr;
    if (SectionTipWindow()) SendMessageA(g_tip, TTM_POP, 0, 0);
  }
}
