// Prints figures; asserts nothing. Run under Wine on a display:
//   wine-run.sh bin/rebuild_bench.exe [largest N]
// Every figure of the viewer stands beside its floor from the same run: a
// bare tree-view control of the same style and size, in a window of its own,
// inserting the same items (the same texts and images, below known parents,
// at TVI_LAST) with nothing else around it.
#include <windows.h>
#include <commctrl.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/viewer_bench.h"
#include "common/link_names.h"
#include "viewer/link/link.h"
#include "viewer/settings/settings.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/tree.h"

namespace {

const int kRanks[10] = {1, 2, 3, 4, 5, 4, 5, 3, 4, 2};  // BenchHeadingLine's

std::vector<std::string> Lines(int n) {
  std::vector<std::string> lines;
  lines.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) lines.push_back(BenchHeadingLine(i));
  return lines;
}

HWND g_bare;  // the floor's control

void MakeBareTree() {
  HWND frame = CreateWindowExA(0, "STATIC", "floor", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 320, 0, 300, 500, nullptr,
                               nullptr, GetModuleHandleA(nullptr), nullptr);
  RECT rc;
  GetClientRect(g_hTree, &rc);
  g_bare = CreateWindowExA(0, WC_TREEVIEWA, "", TREE_STYLE, 0, 0, rc.right, rc.bottom, frame, nullptr,
                           GetModuleHandleA(nullptr), nullptr);
  SendMessageA(g_bare, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(g_hImageList));
  Pump();
}

// The same items as the viewer makes of the lines: a file node, then every
// heading's text (heading string and ranks cut off) below the last item of
// the rank above, appended.
HTREEITEM BareRoot() {
  TVINSERTSTRUCTA ins = {};
  ins.hParent = TVI_ROOT;
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  ins.item.pszText = const_cast<char*>("bench.txt(ID_1)");
  return reinterpret_cast<HTREEITEM>(SendMessageA(g_bare, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
}

void BareFill(HTREEITEM root, int n) {
  TVINSERTSTRUCTA ins = {};
  ins.hInsertAfter = TVI_LAST;
  ins.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  HTREEITEM parents[6] = {root};
  std::string text;
  for (int i = 0; i < n; ++i) {
    const int r = kRanks[i % 10];
    text = "見出し " + std::to_string(i);
    ins.hParent = parents[r - 1];
    ins.item.pszText = &text[0];
    ins.item.iImage = ins.item.iSelectedImage = r;
    parents[r] = reinterpret_cast<HTREEITEM>(SendMessageA(g_bare, TVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&ins)));
  }
}

double BareInsert(int n) {
  TreeView_DeleteAllItems(g_bare);
  Pump();
  const double t0 = NowMs();
  BareFill(BareRoot(), n);
  Pump();
  return NowMs() - t0;
}

// A trace of what each step makes the viewer's windows do: every message a
// window of this thread takes, sent (WH_CALLWNDPROC) or from the queue
// (WH_GETMESSAGE), by the window's class and the message.
std::map<std::string, int>* g_trace;

const char* MessageName(UINT msg) {
  static const struct {
    UINT msg;
    const char* name;
  } kNames[] = {
      {WM_PAINT, "WM_PAINT"},
      {WM_ERASEBKGND, "WM_ERASEBKGND"},
      {WM_NCPAINT, "WM_NCPAINT"},
      {WM_SETREDRAW, "WM_SETREDRAW"},
      {WM_NOTIFY, "WM_NOTIFY"},
      {WM_TIMER, "WM_TIMER"},
      {WM_SETCURSOR, "WM_SETCURSOR"},
      {WM_SETTEXT, "WM_SETTEXT"},
      {WM_GETTEXT, "WM_GETTEXT"},
      {WM_SIZE, "WM_SIZE"},
      {WM_WINDOWPOSCHANGING, "WM_WINDOWPOSCHANGING"},
      {WM_WINDOWPOSCHANGED, "WM_WINDOWPOSCHANGED"},
      {WM_NCCALCSIZE, "WM_NCCALCSIZE"},
      {WM_CTLCOLORSTATIC, "WM_CTLCOLORSTATIC"},
      {WM_GETFONT, "WM_GETFONT"},
      {SB_SETTEXTA, "SB_SETTEXTA"},
      {SB_SIMPLE, "SB_SIMPLE"},
      {TTM_UPDATETIPTEXTA, "TTM_UPDATETIPTEXTA"},
      {TTM_POP, "TTM_POP"},
      {TVM_INSERTITEMA, "TVM_INSERTITEMA"},
      {TVM_DELETEITEM, "TVM_DELETEITEM"},
      {TVM_EXPAND, "TVM_EXPAND"},
      {TVM_GETNEXTITEM, "TVM_GETNEXTITEM"},
      {TVM_SELECTITEM, "TVM_SELECTITEM"},
      {TVM_GETITEMA, "TVM_GETITEMA"},
      {TVM_SETITEMA, "TVM_SETITEMA"},
      {TVM_GETITEMSTATE, "TVM_GETITEMSTATE"},
      {TVM_ENSUREVISIBLE, "TVM_ENSUREVISIBLE"},
  };
  for (const auto& n : kNames)
    if (n.msg == msg) return n.name;
  return nullptr;
}

void TraceMessage(HWND wnd, UINT msg, const char* how, LPARAM lParam) {
  char cls[64] = "";
  GetClassNameA(wnd, cls, sizeof cls);
  char name[160];
  const char* known = MessageName(msg);
  if (msg == WM_NOTIFY && lParam) {
    snprintf(name, sizeof name, "%s %s WM_NOTIFY code %d", how, cls,
             static_cast<int>(reinterpret_cast<const NMHDR*>(lParam)->code));
  } else if (known) {
    snprintf(name, sizeof name, "%s %s %s", how, cls, known);
  } else {
    snprintf(name, sizeof name, "%s %s 0x%04x", how, cls, msg);
  }
  ++(*g_trace)[name];
}

LRESULT CALLBACK TraceSent(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && g_trace) {
    const CWPSTRUCT* c = reinterpret_cast<const CWPSTRUCT*>(lParam);
    TraceMessage(c->hwnd, c->message, "sent", c->lParam);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

LRESULT CALLBACK TraceQueued(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HC_ACTION && g_trace && wParam == PM_REMOVE) {
    const MSG* m = reinterpret_cast<const MSG*>(lParam);
    if (m->hwnd) TraceMessage(m->hwnd, m->message, "queued", m->lParam);
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

// The bare control's rebuild of a file of small headings (its children
// removed one by one, then inserted again), with a file of large headings
// loaded after it or not: the best of the rounds, and of that its removal
// and its insertion apart. Beside it, the same file's items given their texts
// again in place instead (one message an item that names the item, nothing
// removed or added: what a rebuild that kept its items would pay), once
// while they are the control's first items and once after the rebuilds,
// when they are its last.
struct BareRebuildTimes {
  double total = 1e18, removal = 0, insertion = 0, relabelFirst = 0, relabelLast = 0;
};

// The file's items in tree order, given their texts again.
double BareRelabel(HTREEITEM root) {
  std::vector<HTREEITEM> items;
  for (HTREEITEM c = TreeView_GetChild(g_bare, root); c;) {
    items.push_back(c);
    HTREEITEM next = TreeView_GetChild(g_bare, c);
    for (HTREEITEM up = c; !next && up && up != root; up = TreeView_GetParent(g_bare, up))
      next = TreeView_GetNextSibling(g_bare, up);
    c = next;
  }
  const double t0 = NowMs();
  TVITEMA tv = {};
  tv.mask = TVIF_HANDLE | TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
  std::string text;
  for (size_t i = 0; i < items.size(); ++i) {
    const int r = kRanks[i % 10];
    text = "見出し " + std::to_string(i);
    tv.hItem = items[i];
    tv.pszText = &text[0];
    tv.iImage = tv.iSelectedImage = r;
    SendMessageA(g_bare, TVM_SETITEMA, 0, reinterpret_cast<LPARAM>(&tv));
  }
  Pump();
  return NowMs() - t0;
}

// The bare control holding a file of small headings (first) and, when
// large, one of large headings after it.
HTREEITEM BareSetUp(int small, int large) {
  TreeView_DeleteAllItems(g_bare);
  HTREEITEM root = BareRoot();
  BareFill(root, small);
  if (large) BareFill(BareRoot(), large);
  Pump();
  return root;
}

// One rebuild of the small file, kept in times when it is the best so far.
void BareRebuildRound(HTREEITEM root, int small, BareRebuildTimes* best) {
  const double t0 = NowMs();
  for (HTREEITEM c = TreeView_GetChild(g_bare, root); c; c = TreeView_GetChild(g_bare, root))
    if (!TreeView_DeleteItem(g_bare, c)) break;
  const double t1 = NowMs();
  BareFill(root, small);
  Pump();
  const double t2 = NowMs();
  if (t2 - t0 < best->total) {
    best->total = t2 - t0;
    best->removal = t1 - t0;
    best->insertion = t2 - t1;
  }
}

struct Rebuild {
  double total = 0;  // name to end, drawn
  double start = 0;  // "__ReSetSTART__" alone (an existing file is emptied there)
  double end = 0;    // "__ReSetEND__" alone
};

Rebuild ViewerRebuild(int id, const std::vector<std::string>& lines) {
  Rebuild r;
  SetOutlineFileId(std::to_string(id).c_str());
  const double t0 = NowMs();
  BeginOutlineTransfer("bench.txt");
  const double ts = NowMs();
  StartOutlineFile();
  r.start = NowMs() - ts;
  for (const std::string& l : lines) AddOutlineHeadline(l.c_str());
  const double t1 = NowMs();
  EndOutlineTransfer();
  r.end = NowMs() - t1;
  Pump();
  r.total = NowMs() - t0;
  return r;
}

void Empty() {
  ResetViewerState();
  Pump();
}

// Private (page-file backed) bytes of this process, as the suite benchmark
// reads the viewer's.
size_t PrivateBytes() {
  PROCESS_MEMORY_COUNTERS pmc = {};
  pmc.cb = sizeof pmc;
  GetProcessMemoryInfo(GetCurrentProcess(), &pmc, sizeof pmc);
  return pmc.PagefileUsage;
}

void Memory(int n) {
  const std::vector<std::string> lines = Lines(n);
  Empty();
  TreeView_DeleteAllItems(g_bare);
  Pump();
  const size_t v0 = PrivateBytes();
  ViewerRebuild(1, lines);
  const size_t v1 = PrivateBytes();
  BareInsert(n);
  const size_t b1 = PrivateBytes();
  std::printf("\nmemory per heading at %d headings: viewer %.0f bytes beside the bare control's %.0f bytes\n", n,
              static_cast<double>(v1 - v0) / n, static_cast<double>(b1 - v1) / n);
  TreeView_DeleteAllItems(g_bare);
  Empty();
}

void Rebuilds(int largest) {
  std::printf("rebuild into an empty viewer beside the bare control (best of the rounds):\n");
  std::printf("%8s %12s %12s %8s %12s %10s %10s\n", "headings", "viewer ms", "bare ms", "ratio", "end ms", "viewer us",
              "bare us");
  for (int n : {2000, 10000, 20000, 50000, 100000}) {
    if (n > largest) break;
    const std::vector<std::string> lines = Lines(n);
    const int rounds = n <= 20000 ? 3 : 1;
    Rebuild best;
    double bare = 1e18;
    for (int k = 0; k < rounds; ++k) {
      Empty();
      const Rebuild r = ViewerRebuild(1, lines);
      if (k == 0 || r.total < best.total) best = r;
      const double b = BareInsert(n);
      if (b < bare) bare = b;
    }
    std::printf("%8d %12.1f %12.1f %8.2f %12.1f %10.2f %10.2f\n", n, best.total, bare, best.total / bare, best.end,
                best.total * 1e3 / n, bare * 1e3 / n);
  }
  TreeView_DeleteAllItems(g_bare);
  Empty();
}

// A file rebuilt (so emptied first) while another, large one is loaded,
// beside the same rebuild with the file alone in the viewer, each round
// followed by the bare control's same rebuild (so both see the machine
// alike); the best of three each, and the messages the viewer's rebuild
// sends the tree, counted once.
void BesideLarge(int small, int large) {
  const int rounds = 3;
  const std::vector<std::string> lines = Lines(small);
  Empty();
  ViewerRebuild(1, lines);
  Rebuild alone, beside;
  alone.total = beside.total = 1e18;
  BareRebuildTimes bareAlone, bareBeside;
  HTREEITEM root = BareSetUp(small, 0);
  for (int k = 0; k < rounds; ++k) {
    const Rebuild r = ViewerRebuild(1, lines);
    if (r.total < alone.total) alone = r;
    BareRebuildRound(root, small, &bareAlone);
  }
  bareAlone.relabelLast = BareRelabel(root);
  ViewerRebuild(2, Lines(large));
  root = BareSetUp(small, large);
  bareBeside.relabelFirst = BareRelabel(root);
  for (int k = 0; k < rounds; ++k) {
    const Rebuild r = ViewerRebuild(1, lines);
    if (r.total < beside.total) beside = r;
    BareRebuildRound(root, small, &bareBeside);
  }
  bareBeside.relabelLast = BareRelabel(root);
  TreeView_DeleteAllItems(g_bare);
  Pump();
  std::map<std::string, int> trace;
  g_trace = &trace;
  HHOOK sent = SetWindowsHookExA(WH_CALLWNDPROC, TraceSent, nullptr, GetCurrentThreadId());
  ViewerRebuild(1, lines);
  if (sent) UnhookWindowsHookEx(sent);
  g_trace = nullptr;
  std::printf("\na file of %d rebuilt beside one of %d: %.1f ms (its start %.1f ms) beside the same file alone "
              "%.1f ms (its start %.1f ms): ratio %.2f\n",
              small, large, beside.total, beside.start, alone.total, alone.start, beside.total / alone.total);
  std::printf("  the bare control's same rebuild: %.1f ms beside (removal %.1f, insertion %.1f), %.1f ms alone "
              "(removal %.1f, insertion %.1f): ratio %.2f; the viewer to the bare control: %.2f beside, %.2f alone\n",
              bareBeside.total, bareBeside.removal, bareBeside.insertion, bareAlone.total, bareAlone.removal,
              bareAlone.insertion, bareBeside.total / bareAlone.total, beside.total / bareBeside.total,
              alone.total / bareAlone.total);
  std::printf("  the bare control's items relabelled in place instead: beside, %.1f ms while they are its first "
              "items, %.1f ms once they are its last; alone %.1f ms\n",
              bareBeside.relabelFirst, bareBeside.relabelLast, bareAlone.relabelLast);
  std::printf("  the viewer's messages to the tree in the rebuild beside, per heading:\n");
  for (const auto& e : trace)
    if (e.first.find("SysTreeView32") != std::string::npos && e.second >= small / 100)
      std::printf("    %8.3f  %s\n", static_cast<double>(e.second) / small, e.first.c_str());
  Empty();
}

void KeepingExpansion(int n) {
  const std::vector<std::string> lines = Lines(n);
  // plain; the first rebuild that keeps the expansion; the next one, as live
  // mode sends them one after another.
  Rebuild best[3];
  for (Rebuild& b : best) b.total = 1e18;
  for (int k = 0; k < 3; ++k) {
    for (int mode = 0; mode < 3; ++mode) {
      Empty();
      g_settings.keepExpansion = 0;
      g_settings.autoExpandDepth = 2;
      ViewerRebuild(1, lines);  // the file is there, opened two levels deep
      g_settings.keepExpansion = mode > 0;
      if (mode == 2) ViewerRebuild(1, lines);
      const Rebuild r = ViewerRebuild(1, lines);
      if (r.total < best[mode].total) best[mode] = r;
    }
  }
  g_settings.keepExpansion = 0;
  g_settings.autoExpandDepth = 0;
  const Rebuild& plain = best[0];
  std::printf("a rebuild of %d headings that keeps the expansion: the first %.1f ms (start %.1f, end %.1f), the next "
              "%.1f ms (start %.1f, end %.1f), beside a plain one %.1f ms (start %.1f, end %.1f): ratios %.2f, %.2f\n",
              n, best[1].total, best[1].start, best[1].end, best[2].total, best[2].start, best[2].end, plain.total,
              plain.start, plain.end, best[1].total / plain.total, best[2].total / plain.total);
  Empty();
}

// One rebuild of the lines step by step, each step followed by a pass over
// the messages; with trace, what each step made the windows do.
void RunSteps(const std::vector<std::string>& lines, double (&t)[5], std::map<std::string, int> (*trace)[5]) {
  Empty();
  ViewerRebuild(1, lines);
  SetOutlineFileId("1");
  for (int i = 0; i < 5; ++i) {
    if (trace) g_trace = &(*trace)[i];
    const double t0 = NowMs();
    switch (i) {
      case 0:
        BeginOutlineTransfer("bench.txt");
        break;
      case 1:
        StartOutlineFile();
        break;
      case 2:
        for (const std::string& l : lines) AddOutlineHeadline(l.c_str());
        break;
      case 3:
        EndOutlineTransfer();
        break;
      case 4:
        SelectHeadingByPath(g_hTree, "1", (lines[0] + PATH_SEPARATOR + lines[1]).c_str());
        break;
    }
    Pump();
    t[i] = NowMs() - t0;
    g_trace = nullptr;
  }
}

// The viewer's own time per step of a rebuild of 20 headings, each step run
// as the DDE callback runs it and followed by what the viewer then does
// before the next transaction (its pending messages, drawing among them).
void Steps() {
  const std::vector<std::string> lines = Lines(20);
  const char* names[] = {"__FileName__", "__ReSetSTART__", "20 x __Headline__", "__ReSetEND__", "__SelectItem__"};
  double best[5] = {1e18, 1e18, 1e18, 1e18, 1e18};
  double bareBest = 1e18;
  for (int k = 0; k < 5; ++k) {
    double t[5];
    RunSteps(lines, t, nullptr);
    for (int i = 0; i < 5; ++i)
      if (t[i] < best[i]) best[i] = t[i];
    const double t0 = NowMs();
    SendMessageA(g_bare, WM_SETREDRAW, TRUE, 0);
    Pump();
    const double bare = NowMs() - t0;
    if (bare < bareBest) bareBest = bare;
  }
  // The selection's own floor: the bare control, holding the same items
  // collapsed, selecting the same heading (it opens the two branches above
  // it and paints).
  double bareSelect = 1e18;
  for (int k = 0; k < 5; ++k) {
    TreeView_DeleteAllItems(g_bare);
    HTREEITEM root = BareRoot();
    BareFill(root, static_cast<int>(lines.size()));
    TreeView_SelectItem(g_bare, root);
    Pump();
    HTREEITEM heading = TreeView_GetChild(g_bare, TreeView_GetChild(g_bare, root));
    const double t0 = NowMs();
    TreeView_SelectItem(g_bare, heading);
    Pump();
    const double t = NowMs() - t0;
    if (t < bareSelect) bareSelect = t;
  }
  TreeView_DeleteAllItems(g_bare);
  Pump();
  std::printf("\nthe viewer's own time per step, 20 headings (best of 5), beside one message to the bare control "
              "and a pass over the messages (%.3f ms):\n",
              bareBest);
  for (int i = 0; i < 5; ++i) std::printf("  %-20s %8.3f ms\n", names[i], best[i]);
  std::printf("  (the bare control selecting the same heading among the same items: %.3f ms)\n", bareSelect);
  // The same steps once more, traced (not timed).
  std::map<std::string, int> trace[5];
  HHOOK sent = SetWindowsHookExA(WH_CALLWNDPROC, TraceSent, nullptr, GetCurrentThreadId());
  HHOOK queued = SetWindowsHookExA(WH_GETMESSAGE, TraceQueued, nullptr, GetCurrentThreadId());
  double t[5];
  RunSteps(lines, t, &trace);
  if (sent) UnhookWindowsHookEx(sent);
  if (queued) UnhookWindowsHookEx(queued);
  std::printf("what each step made the windows do (messages taken, by window class and message):\n");
  for (int i = 0; i < 5; ++i) {
    int total = 0;
    for (const auto& e : trace[i]) total += e.second;
    std::printf("  %s: %d\n", names[i], total);
    for (const auto& e : trace[i]) std::printf("    %5d  %s\n", e.second, e.first.c_str());
  }
  Empty();
}

}  // namespace

int main(int argc, char** argv) {
  const int largest = argc > 1 ? std::atoi(argv[1]) : 100000;
  HWND main = StartViewerWindow(GetModuleHandleA(nullptr), SW_SHOWNORMAL);
  if (!main || !g_hTree) {
    std::printf("the main window could not be created\n");
    return 1;
  }
  MoveWindow(main, 0, 0, 300, 500, TRUE);
  g_settings.autoExpandDepth = 0;
  MakeBareTree();
  Steps();
  Memory(10000);
  Rebuilds(largest);
  BesideLarge(10000, largest < 100000 ? largest : 100000);
  KeepingExpansion(2000);
  KeepingExpansion(10000);
  return 0;
}
