/*
 * Shows the selected tree item's count in a static child at the right end of the status bar, and
 * builds the related text for item tips. UpdateCountPart reads the selection, CountPartTextOf
 * composes the text from the stored lengths, the file's counting rules and its target, and
 * ShowPartText writes it and has PlaceCountPart size or hide the window. g_shown and g_partText
 * remember what is on display, so that repeated text is skipped and a removed item's count is
 * cleared. Until CreateCountPart has run, updates do nothing.
 */
#include "viewer/tree/count_status.h"

#include "common/count_target.h"
#include "viewer/settings/counting_settings.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/tree.h"
#include "viewer/tree/tree_item.h"
#include "viewer/tree/tree_tools.h"

namespace {

HWND g_part;
HTREEITEM g_shown;     // the item whose count the part shows
std::string g_partText;  // what it shows (created empty and hidden)

// The part's text, and its place for it; the same text again leaves both.
void ShowPartText(HWND part, const std::string& text) {
  if (text == g_partText) return;
  g_partText = text;
  SetWindowTextA(part, text.c_str());
  PlaceCountPart();
}

const char kDummyText[] = "（空見出し）";
const char kWholeWord[] = "　全体 ";

// The width the text needs in the part's font, with a little room.
int TextWidth(HWND wnd, const std::string& text) {
  HDC dc = GetDC(wnd);
  if (!dc) return 0;
  HFONT font = reinterpret_cast<HFONT>(SendMessageA(wnd, WM_GETFONT, 0, 0));
  // A fresh DC holds the system font, so the part's own font is selected to measure the text as it
  // will be drawn.
  HGDIOBJ old = font ? SelectObject(dc, font) : nullptr;
  SIZE size = {};
  GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size);
  if (old) SelectObject(dc, old);
  ReleaseDC(wnd, dc);
  return size.cx + 10;
}

}  // namespace

void CreateCountPart(HWND status) {
  if (!status) return;
  // A new window starts without text, so the remembered text must be empty too, or ShowPartText
  // would skip a repeated text and leave the part blank.
  g_partText.clear();
  g_part = CreateWindowExA(0, "STATIC", "", WS_CHILD | SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_CENTERIMAGE | SS_SUNKEN, 0,
                           0, 0, 0, status, nullptr, g_hInst, nullptr);
  if (!g_part) return;
  SendMessageA(g_part, WM_SETFONT, SendMessageA(status, WM_GETFONT, 0, 0), FALSE);
}

HWND CountPartWindow() { return g_part && IsWindow(g_part) ? g_part : nullptr; }

void PlaceCountPart() {
  HWND part = CountPartWindow();
  if (!part || !g_hStatus) return;
  char text[512] = "";
  GetWindowTextA(part, text, sizeof text);
  if (!text[0]) {
    ShowWindow(part, SW_HIDE);
    return;
  }
  RECT bar;
  GetClientRect(g_hStatus, &bar);
  const int grip = bar.bottom - bar.top;  // the size grip is about as wide as the bar is high
  // A bar 600 wide and 20 high leaves room 578; a long text is cut to 385 and starts at x 193.
  const int room = bar.right - grip - 2;
  int width = TextWidth(part, text);
  // The status text keeps at least a third of the bar.
  if (width > room * 2 / 3) width = room * 2 / 3;
  // A bar narrower than its grip makes room negative.
  if (width < 0) width = 0;
  MoveWindow(part, room - width, 2, width, bar.bottom - 3, TRUE);
  ShowWindow(part, SW_SHOWNA);
}

std::string CountPartTextOf(HWND tree, HTREEITEM item) {
  SectionLength length;
  if (!tree || !item || !FindSectionLength(item, &length)) return std::string();
  HTREEITEM file = FileNodeOfItem(item);
  CountRules rules;
  FindFileCounting(file, &rules, nullptr);
  TreeItem read;
  ReadTreeItem(tree, item, ITEM_TEXT | ITEM_DATA | ITEM_IMAGES, &read);
  const bool isFile = item == file;
  const std::string name = isFile ? FileNameOfNode(tree, file) : read.IsDummy() ? kDummyText : read.text;
  const CountTarget target = LoadTarget(FileNameOfNode(tree, file).c_str());
  if (isFile) return CountPartText(name.c_str(), length, rules, target);
  // A heading gets an empty target, because the target is measured against the whole file; the
  // file's progress and any excess follow from its own total.
  std::string out = CountPartText(name.c_str(), length, rules, CountTarget());
  SectionLength total;
  if (target.unit != CountTarget::NONE && FindSectionLength(file, &total)) {
    out += kWholeWord + TargetProgressText(total, rules, target);
    const std::string excess = TargetExcessText(total, rules, target);
    if (!excess.empty()) out += "　" + excess;
  }
  return out;
}

std::string CountTipTextOf(HWND tree, HTREEITEM item) {
  SectionLength length;
  if (!tree || !item || !FindSectionLength(item, &length)) return std::string();
  HTREEITEM file = FileNodeOfItem(item);
  CountRules rules;
  bool counted = false;
  FindFileCounting(file, &rules, &counted);
  std::string tip = CountedTipText(length, rules, counted);
  if (item != file) return tip;
  const CountTarget target = LoadTarget(FileNameOfNode(tree, file).c_str());
  const std::string progress = TargetProgressText(length, rules, target);
  if (!progress.empty()) tip += "　目標 " + progress;
  return tip;
}

void UpdateCountPart() {
  HWND part = CountPartWindow();
  if (!part) return;
  g_shown = g_hTree ? TreeView_GetSelection(g_hTree) : nullptr;
  ShowPartText(part, CountPartTextOf(g_hTree, g_shown));
}

void CountPartLengthsChanged(HTREEITEM file) {
  if (!CountPartWindow() || !g_hTree) return;
  HTREEITEM sel = TreeView_GetSelection(g_hTree);
  // A change in another file cannot alter the text, which draws on the selected item and its own
  // file.
  if (sel && (sel == file || FileNodeOfItem(sel) == file)) UpdateCountPart();
}

void CountPartItemRemoved(HTREEITEM item) {
  // The handle is dropped with its item, and the empty text makes PlaceCountPart hide the part.
  if (item && item == g_shown) {
    g_shown = nullptr;
    if (CountPartWindow()) ShowPartText(g_part, std::string());
  }
}
