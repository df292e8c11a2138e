// Prints figures; asserts nothing. The writer's tools on a file of 10,000
// headings with lengths: the outline copy and a heading search that goes all
// the way round, beside one pre-order walk that reads every item's text (the
// least either of them has to do). Run under Wine on a display:
//   wine-run.sh bin/tools_bench.exe [headings]
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/bench_clock.h"
#include "viewer/link/link.h"
#include "viewer/res/resource.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/tree.h"
#include "viewer/tree/tree_tools.h"

namespace {

// Takes only what is already queued and returns without waiting, so calling it before a clock
// starts keeps leftover painting out of that figure.
void Pump() {
  MSG msg;
  while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
}

// Headings go in first and their lengths follow in batches, so a batch names only headings already
// inserted.
void Fill(int n) {
  static const int kRanks[10] = {1, 2, 3, 4, 5, 4, 5, 3, 4, 2};
  InsertOutlineItem(g_hTree, true, "bench.txt(ID_1)");
  // The number after H is the index of the batch's first heading.
  std::string lengths = "H 0";
  for (int i = 0; i < n; ++i) {
    std::string line = "//" + std::string(static_cast<size_t>(kRanks[i % 10]), '.') + "見出し " + std::to_string(i);
    InsertOutlineItem(g_hTree, false, line.c_str());
    lengths += " " + std::to_string(1000 + i) + ",50";
    // With entries of 8 bytes (" 1000,50") the first batch passes 15000 at heading 1874, and the
    // next opens with "H 1875". The second condition sends the last, partly filled batch.
    if (lengths.size() > 15000 || i + 1 == n) {
      TakeSectionLengths(lengths.c_str(), lengths.size() + 1);
      lengths = "H " + std::to_string(i + 1);
    }
  }
  std::string totals = "T " + std::to_string(n) + " 123456,7000";
  TakeSectionLengths(totals.c_str(), totals.size() + 1);
  EndOutlineTransfer();
  Pump();
}

// Siblings are walked by the loop and children by recursion, so the stack, with one text buffer a
// level, grows with the depth of the tree and not with its item count. The file node is counted
// too.
int WalkReadingTexts(HTREEITEM first) {
  int n = 0;
  char text[ITEM_TEXT_SIZE];
  for (HTREEITEM item = first; item; item = TreeView_GetNextSibling(g_hTree, item)) {
    ReadItemText(g_hTree, item, text);
    ++n;
    n += WalkReadingTexts(TreeView_GetChild(g_hTree, item));
  }
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  const int n = argc > 1 ? atoi(argv[1]) : 10000;
  HWND main = StartViewerWindow(GetModuleHandleA(nullptr), SW_SHOWNORMAL);
  if (!main || !g_hTree) {
    std::printf("the main window could not be created\n");
    return 1;
  }
  MoveWindow(main, 0, 0, 300, 500, TRUE);
  Pump();
  Fill(n);
  TreeView_SelectItem(g_hTree, TreeView_GetRoot(g_hTree));

  double t0 = NowMs();
  const int walked = WalkReadingTexts(TreeView_GetRoot(g_hTree));
  const double walk = NowMs() - t0;

  t0 = NowMs();
  // Sent, not posted, so the handler has returned before the clock is read.
  SendMessageA(main, WM_COMMAND, MAKEWPARAM(IDM_COPYOUTLINE, 0), 0);
  const double copy = NowMs() - t0;
  size_t copiedBytes = 0;
  if (OpenClipboard(nullptr)) {
    HANDLE h = GetClipboardData(CF_TEXT);
    // This is the size of the memory block, which may exceed the text. It stays 0 when the
    // clipboard can't be opened or holds no text.
    if (h) copiedBytes = GlobalSize(h);
    CloseClipboard();
  }

  SendMessageA(main, WM_COMMAND, MAKEWPARAM(IDM_FINDHEADING, 0), 0);
  Pump();
  t0 = NowMs();
  // No search command follows, so the figure covers only what setting the text sets off before the
  // call returns.
  SetDlgItemTextA(HeadingSearchBox(), IDC_SEARCH_TEXT, "not in any heading");
  const double search = NowMs() - t0;
  const bool noMatch = std::string(g_statusText) == "見つかりません";

  std::printf("tools on %d headings: outline copy %.0f ms (%zu bytes); search round without a match %.0f ms%s; "
              "floor: one walk reading every item's text (%d items) %.0f ms\n",
              n, copy, copiedBytes, search, noMatch ? "" : " (it matched?)", walked, walk);
  std::fflush(stdout);
  return 0;
}
