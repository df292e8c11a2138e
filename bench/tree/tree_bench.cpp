// Prints figures; asserts nothing. Run under Wine on a display:
//   wine-run.sh bin/tree_bench.exe
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "viewer/link/link.h"
#include "viewer/res/resource.h"
#include "viewer/settings/settings.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/tree.h"
#include "bench/bench_clock.h"
#include "bench/viewer_bench.h"

namespace {

// n heading lines over five ranks, without jumps.
std::vector<std::string> Lines(int n) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i)
    lines.push_back(BenchHeadingLine(i));
  return lines;
}

double InsertAll(const std::vector<std::string>& lines) {
  double t0 = NowSeconds();
  for (const std::string& l : lines) InsertOutlineItem(g_hTree, false, l.c_str());
  return NowSeconds() - t0;
}

void Command(int id) { SendMessageA(g_hMainWnd, WM_COMMAND, MAKEWPARAM(id, 0), 0); }

double Timed(int id) {
  double t0 = NowSeconds();
  Command(id);
  Pump();
  return NowSeconds() - t0;
}

void InsertionPerHeading() {
  std::printf("Insertion per heading (InsertOutlineItem, redraw on):\n");
  std::printf("%8s  %18s  %18s  %14s\n", "headings", "new node (us)", "existing (us)", "restart (ms)");
  double first = 0;
  for (int n : {1000, 5000, 20000}) {
    std::vector<std::string> lines = Lines(n);
    DeleteAllFiles();
    Pump();
    InsertOutlineItem(g_hTree, true, "bench.txt(ID_1)");
    double fresh = InsertAll(lines);
    // The same file again, fully expanded and shown: its start collapses and
    // empties it, then the headings go in anew.
    ExpandToDepth(TreeView_GetChild(g_hTree, FindFileNode(1)), 19);
    TreeView_Expand(g_hTree, FindFileNode(1), TVE_EXPAND);
    Pump();
    double t0 = NowSeconds();
    InsertOutlineItem(g_hTree, true, "bench.txt(ID_1)");
    double restart = NowSeconds() - t0;
    double again = InsertAll(lines);
    double perFresh = fresh / n * 1e6, perAgain = again / n * 1e6;
    if (n == 1000) first = perFresh > perAgain ? perFresh : perAgain;
    std::printf("%8d  %18.2f  %18.2f  %14.1f\n", n, perFresh, perAgain, restart * 1e3);
    if (n == 20000) {
      double worst = perFresh > perAgain ? perFresh : perAgain;
      std::printf("ratio of the cost per heading, 20,000 to 1,000: %.2f\n", worst / first);
    }
  }
}

// The control's own share: the same shape inserted straight through the
// control, each item right after the known last child, with no rules at all.
void ControlFloor() {
  std::printf("\nThe control alone (TVM_INSERTITEM, known parent), after the last child / TVI_LAST:\n");
  std::printf("%8s  %18s  %18s\n", "headings", "after (us)", "TVI_LAST (us)");
  static const int kRanks[10] = {1, 2, 3, 4, 5, 4, 5, 3, 4, 2};
  for (int n : {1000, 5000, 20000}) {
    double per[2];
    for (int mode = 0; mode < 2; ++mode) {
      DeleteAllFiles();
      Pump();
      InsertOutlineItem(g_hTree, true, "floor.txt(ID_1)");
      HTREEITEM parents[7] = {FindFileNode(1)};
      HTREEITEM last[7] = {};
      HTREEITEM lastParent[7] = {};
      double t0 = NowSeconds();
      for (int i = 0; i < n; ++i) {
        int r = kRanks[i % 10];
        TVINSERTSTRUCTA ins = {};
        ins.hParent = parents[r - 1];
        ins.hInsertAfter = mode == 0 && last[r] && lastParent[r] == parents[r - 1] ? last[r] : TVI_LAST;
        ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
        ins.item.pszText = const_cast<char*>("x");
        ins.item.iImage = ins.item.iSelectedImage = r;
        lastParent[r] = parents[r - 1];
        parents[r] = last[r] = reinterpret_cast<HTREEITEM>(
            SendMessageA(g_hTree, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
      }
      per[mode] = (NowSeconds() - t0) / n * 1e6;
    }
    std::printf("%8d  %18.2f  %18.2f\n", n, per[0], per[1]);
  }
}

void BulkActions() {
  const int n = 10000;
  std::vector<std::string> lines = Lines(n);
  DeleteAllFiles();
  Pump();
  // The whole rebuild transfer as the link service runs it.
  SetOutlineFileId("1");
  g_settings.autoExpandDepth = 1;
  double t0 = NowSeconds();
  BeginOutlineTransfer("bench.txt");
  StartOutlineFile();
  for (const std::string& l : lines) AddOutlineHeadline(l.c_str());
  EndOutlineTransfer();
  Pump();
  double insert = NowSeconds() - t0;
  InsertOutlineItem(g_hTree, true, "other.txt(ID_2)");
  InsertOutlineItem(g_hTree, false, "//.x");
  TreeView_SelectItem(g_hTree, FindFileNode(1));

  std::printf("\nBulk actions on a file of %d headings over five ranks:\n", n);
  std::printf("%-26s %10.1f ms\n", "rebuild transfer", insert * 1e3);
  struct {
    const char* name;
    int command;
  } actions[] = {{"expand-all (Ctrl+E)", IDM_EXPANDALL},
                 {"expand-rank 2 (Ctrl+2)", IDM_EXPAND2},
                 {"collapse-all (Ctrl+C)", IDM_COLLAPSEALL},
                 {"expand-all again", IDM_EXPANDALL},
                 {"file-down (Ctrl+N)", IDM_FILEDOWN}};
  for (const auto& a : actions) {
    double t = Timed(a.command);
    std::printf("%-26s %10.1f ms  (%.2f x the transfer)\n", a.name, t * 1e3, t / insert);
  }
}

// A file of n headings in the tree, as a finished transfer leaves it.
void LoadFile(int id, const char* name, const std::vector<std::string>& lines) {
  SetOutlineFileId(std::to_string(id).c_str());
  BeginOutlineTransfer(name);
  StartOutlineFile();
  for (const std::string& l : lines) AddOutlineHeadline(l.c_str());
  EndOutlineTransfer();
  Pump();
}

// The parts of one rebuild of file 1, in seconds.
struct RebuildTimes {
  double start = 0, headings = 0, end = 0;
  double total() const { return start + headings + end; }
};

// The rebuild of file 1 as the link service runs it: the message loop runs
// between the pokes, so a tree that asked to be painted is painted there.
RebuildTimes RebuildFile1(const std::vector<std::string>& lines) {
  RebuildTimes t;
  double t0 = NowSeconds();
  SetOutlineFileId("1");
  BeginOutlineTransfer("a.txt");
  Pump();
  StartOutlineFile();
  Pump();
  double t1 = NowSeconds();
  for (const std::string& l : lines) {
    AddOutlineHeadline(l.c_str());
    Pump();
  }
  double t2 = NowSeconds();
  EndOutlineTransfer();
  Pump();
  t.start = t1 - t0;
  t.headings = t2 - t1;
  t.end = NowSeconds() - t2;
  return t;
}

// Headlines that continue below the last file after its transfer ended,
// until the tree has drawn them.
RebuildTimes ContinueBelowFile1(const std::vector<std::string>& lines) {
  RebuildTimes t;
  double t0 = NowSeconds();
  for (const std::string& l : lines) {
    AddOutlineHeadline(l.c_str());
    Pump();
  }
  double t1 = NowSeconds();
  // Drawing held off for them comes back once they pause, by the tree's
  // timer; what it then does is timed here without the pause.
  ResumeTreeDrawing(g_hTree);
  Pump();
  t.headings = t1 - t0;
  t.end = NowSeconds() - t1;
  return t;
}

int ShownRows() {
  int rows = 0;
  for (HTREEITEM i = TreeView_GetRoot(g_hTree); i; i = TreeView_GetNextVisible(g_hTree, i)) ++rows;
  return rows;
}

void Scroll(bool bottom) {
  SendMessageA(g_hTree, WM_VSCROLL, bottom ? SB_BOTTOM : SB_TOP, 0);
  Pump();
}

struct ShownCase {
  const char* name;
  bool fileFirst;     // file 1 above the other file
  bool expandFile;    // file 1 expanded before its rebuild (after it, for headlines after a transfer)
  bool expandOther;   // the other file expanded
  bool scrollBottom;  // the tree scrolled to its end
  bool continuation;  // headlines after the transfer, below file 1
};

// One run of a case on a tree made afresh; *shown: the rows shown as the
// timed part starts.
RebuildTimes RunShownCase(const ShownCase& c, const std::vector<std::string>& lines,
                          const std::vector<std::string>& otherLines, const std::vector<std::string>& moreLines,
                          int* shown) {
  DeleteAllFiles();
  Pump();
  if (c.fileFirst) LoadFile(1, "a.txt", lines);
  LoadFile(2, "b.txt", otherLines);
  if (!c.fileFirst) LoadFile(1, "a.txt", lines);
  TreeView_Expand(g_hTree, FindFileNode(1), TVE_COLLAPSE);
  TreeView_Expand(g_hTree, FindFileNode(2), TVE_COLLAPSE);
  for (int id : {1, 2}) {
    if (!(id == 1 ? c.expandFile : c.expandOther)) continue;
    ExpandToDepth(TreeView_GetChild(g_hTree, FindFileNode(id)), 19);
    TreeView_Expand(g_hTree, FindFileNode(id), TVE_EXPAND);
  }
  TreeView_SelectItem(g_hTree, FindFileNode(1));
  Pump();
  Scroll(c.scrollBottom);
  if (!c.continuation) {
    *shown = ShownRows();
    return RebuildFile1(lines);
  }
  // The transfer has ended and expanded the file; the rest follows.
  RebuildFile1(lines);
  if (!c.expandFile) TreeView_Expand(g_hTree, FindFileNode(1), TVE_COLLAPSE);
  Pump();
  Scroll(c.scrollBottom);
  *shown = ShownRows();
  return ContinueBelowFile1(moreLines);
}

// The rebuild of one file (file 1, "a.txt") by what the tree shows while it
// runs, each beside the same rebuild with every file collapsed, run right
// before it (the machine is shared: pairs see the same load). Five pairs a
// case; the middle figures are printed. Headlines after a transfer are half
// as many.
void RebuildByWhatIsShown(int n, int others) {
  const std::vector<std::string> lines = Lines(n);
  const std::vector<std::string> otherLines = Lines(others);
  const std::vector<std::string> moreLines(lines.begin(), lines.begin() + n / 2);
  g_settings.autoExpandDepth = 19;
  const ShownCase cases[] = {
      {"file expanded", true, true, false, false, false},
      {"other expanded, file below it", false, false, true, false, false},
      {"other expanded, file below, at end", false, false, true, true, false},
      {"other expanded, file above it", true, false, true, false, false},
      {"both expanded, file below, at end", false, true, true, true, false},
      {"after the transfer, below the file", true, true, false, false, true},
      {"after, file above the other, both expanded", true, true, true, false, true},
      {"after, file below the other, both, at end", false, true, true, true, true},
  };
  std::printf("\nRebuild of a file of %d headings by what the tree shows (another file of %d headings):\n", n,
              others);
  std::printf("%-44s %8s %8s %8s %9s %6s %10s %8s\n", "while the transfer runs", "start ms", "heads ms", "end ms",
              "total ms", "rows", "floor ms", "x floor");
  const auto byTotal = [](const RebuildTimes& a, const RebuildTimes& b) { return a.total() < b.total(); };
  double worst = 0;
  for (const ShownCase& c : cases) {
    const ShownCase collapsed = {c.name, c.fileFirst, false, false, false, c.continuation};
    RebuildTimes runs[5], floors[5];
    double ratios[5];
    int shown = 0, floorShown = 0;
    for (int i = 0; i < 5; ++i) {
      floors[i] = RunShownCase(collapsed, lines, otherLines, moreLines, &floorShown);
      runs[i] = RunShownCase(c, lines, otherLines, moreLines, &shown);
      ratios[i] = runs[i].total() / floors[i].total();
    }
    std::sort(runs, runs + 5, byTotal);
    std::sort(floors, floors + 5, byTotal);
    std::sort(ratios, ratios + 5);
    const RebuildTimes& t = runs[2];
    if (ratios[2] > worst) worst = ratios[2];
    std::printf("%-44s %8.1f %8.1f %8.1f %9.1f %6d %10.1f %8.2f\n", c.name, t.start * 1e3, t.headings * 1e3,
                t.end * 1e3, t.total() * 1e3, shown, floors[2].total() * 1e3, ratios[2]);
  }
  std::printf("worst rebuild by what is shown: %.2f x the same rebuild all collapsed\n", worst);
  std::printf("(headlines after a transfer are drawn by the tree's timer about 0.15 to 0.25 s after the last)\n");
  g_settings.autoExpandDepth = 1;
}

}  // namespace

int main(int argc, char** argv) {
  HWND main = StartViewerWindow(GetModuleHandleA(nullptr), SW_SHOWNORMAL);
  if (!main || !g_hTree) {
    std::printf("the main window could not be created\n");
    return 1;
  }
  MoveWindow(main, 0, 0, 300, 500, TRUE);
  Pump();
  // "shown N M": only the rebuild by what the tree shows, N headings beside
  // a file of M.
  if (argc >= 4 && std::string(argv[1]) == "shown") {
    RebuildByWhatIsShown(std::atoi(argv[2]), std::atoi(argv[3]));
    std::fflush(stdout);
    return 0;
  }
  InsertionPerHeading();
  ControlFloor();
  BulkActions();
  RebuildByWhatIsShown(2000, 5000);
  std::fflush(stdout);
  return 0;
}
