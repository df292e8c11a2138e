// Prints: the viewer's memory after holding 50 files of 2,000 headings each;
// the time of a jump to the last heading of a 10,000-heading document and of
// a current-heading selection from its last line, each beside the time of
// its bare DDE transactions.
//   scripts/with-wine.sh BUILD/win ./wine-run.sh bin/suite_bench.exe [files] [headings]
#include <windows.h>
#include <psapi.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "bridge/modes/modes.h"
#include "bridge/terapad/dde_client.h"
#include "bridge/terapad/text_search.h"
#include "bridge/terapad/terapad.h"
#include "common/link_names.h"
#include "doubles/terapad/double_control.h"
#include "tests/wine/e2e/e2e_support.h"
#include "tests/wine/support/test_support.h"
#include "bench/bench_clock.h"

namespace {

double MegaBytes(SIZE_T bytes) { return static_cast<double>(bytes) / (1024.0 * 1024.0); }

bool Memory(HANDLE process, PROCESS_MEMORY_COUNTERS* pmc) {
  pmc->cb = sizeof *pmc;
  return GetProcessMemoryInfo(process, pmc, sizeof *pmc) != 0;
}

std::string Heading(int i) {
  static const int pattern[] = {1, 2, 3, 3, 2, 3, 3, 3, 2, 3};
  char line[128];
  snprintf(line, sizeof line, "//%.*s第%d節　見出しその%d", pattern[i % 10], "...", i / 10 + 1, i);
  return line;
}

// The bare cost of a mode's DDE traffic: a conversation with that many
// requests and pokes on the viewer's items.
double BareDdeMs(int requests, int pokes) {
  CDdeClient& c = ViewerClient();
  std::string out;
  double t0 = NowMs();
  c.Connect();
  for (int i = 0; i < requests; ++i) c.Request(ITEM_GETMIDASHISTR, out);
  for (int i = 0; i < pokes; ++i) c.Poke("__NoSuchItem__", "");
  c.Disconnect();
  return NowMs() - t0;
}

int MemoryBench(int files, int headings) {
  sktest::ViewerProcess viewer;
  if (!viewer.Start()) {
    fprintf(stderr, "viewer: %s\n", viewer.error().c_str());
    return 1;
  }
  PROCESS_MEMORY_COUNTERS before = {}, after = {};
  Memory(viewer.process(), &before);
  sktest::DdeTestClient c;
  if (!c.ConnectViewer()) return 1;
  double t0 = NowMs();
  for (int f = 0; f < files; ++f) {
    c.PokeText(ITEM_FILENAME, "原稿" + std::to_string(f) + ".txt");
    c.PokeText(ITEM_HIDEHANDLE, std::to_string(50000 + f));
    c.PokeText(ITEM_RESETSTART, "");
    for (int i = 0; i < headings; ++i) c.PokeText(ITEM_HEADLINE, Heading(i));
    c.PokeText(ITEM_RESETEND, "");
  }
  double ms = NowMs() - t0;
  Memory(viewer.process(), &after);
  printf("viewer memory, %d files of %d headings (%d items): working set %.1f MB (%.1f MB at start), "
         "private %.1f MB (%.1f MB at start); about %.0f bytes per heading; filled in %.1f s\n",
         files, headings, files * (headings + 1), MegaBytes(after.WorkingSetSize), MegaBytes(before.WorkingSetSize),
         MegaBytes(after.PagefileUsage), MegaBytes(before.PagefileUsage),
         static_cast<double>(after.PagefileUsage - before.PagefileUsage) / (files * headings), ms / 1000.0);
  viewer.Stop();
  return 0;
}

int JumpAndSelectBench(int headings) {
  std::string text;
  for (int i = 0; i < headings; ++i) text += Heading(i) + "\r\n　本文の一行。\r\n";
  e2e::TempFolder folder("sk_suite_bench");
  std::string file = folder.File("long.txt");
  if (!e2e::WriteFileBytes(file, text)) return 1;
  sktest::ViewerProcess viewer;
  if (!viewer.Start()) return 1;
  tpdouble::DoubleProcess tp;
  if (!tp.Start(tpdouble::kDouble073, "\"/doc:" + file + "\"")) return 1;
  g_teraPadWnd = tp.mainWindow();
  g_followUpSelection = false;
  RebuildOutline();  // registers the document under the double's handle

  const int lastLine = 2 * headings;  // the line after the last body line
  const int lastHeadingLine = 2 * (headings - 1);
  e2e::SetCaretLine(tp, lastLine);
  double t0 = NowMs();
  double openMs = 0;
  {
    cls_TeraPad accessor(tp.mainWindow());
    openMs = NowMs() - t0;
    SelectCurrentHeading(accessor);
  }
  double selectMs = NowMs() - t0;
  // The parts of the selection that are not DDE: the document crossing once,
  // and the climb from the last line in that copy (after a few line
  // positions that tell how the pane cuts it).
  double textMs = 0, climbMs = 0;
  {
    cls_TeraPad accessor(tp.mainWindow());
    double t1 = NowMs();
    const char* copy = accessor.GetText();
    const size_t length = copy ? strlen(copy) : 0;
    textMs = NowMs() - t1;
    t1 = NowMs();
    LineBreaks rule{true, true};
    size_t begin = 0;
    if (LearnPaneLines(accessor.EditorPane(), copy, length, true, lastLine, &rule, &begin)) {
      CTextSearch search(copy, length, rule, static_cast<size_t>(lastLine), begin);
      int found = 0;
      for (int first = 1; search.SearchUp("//.", 0, first) == 0 && found < 3; first = 0) ++found;
    }
    climbMs = NowMs() - t1;
  }
  double selectDde = BareDdeMs(2, 1);
  std::string selected = e2e::SelectedText(viewer.tree());

  e2e::SetCaretLine(tp, 0);
  t0 = NowMs();
  JumpToHeading();
  double jumpMs = NowMs() - t0;
  double jumpDde = BareDdeMs(2, 0);
  int caret = e2e::CaretLine(tp);

  // The mode's own DDE time includes Wine's wait for the late acknowledgement
  // of a request, which a bare conversation of the same items does not show;
  // so the parts that are not DDE are measured themselves.
  const double apart = openMs + textMs + climbMs;
  printf("current-heading selection from the last line of %d headings: %.1f ms; apart from DDE %.1f ms "
         "(opening the TeraPad window %.1f ms, the text crossing %.1f ms, climbing to three headings %.1f ms); "
         "DDE %.1f ms (a bare conversation of the same items %.1f ms); selected \"%s\"\n",
         headings, selectMs, apart, openMs, textMs, climbMs, selectMs - apart, selectDde, selected.c_str());
  printf("jump to the last heading of %d headings: %.1f ms, of which DDE about %.1f ms (%.1f ms apart from DDE); "
         "caret on line %d (expected %d)\n",
         headings, jumpMs, jumpDde, jumpMs - jumpDde, caret, lastHeadingLine);
  tp.Stop();
  viewer.Stop();
  return caret == lastHeadingLine ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  int files = argc > 1 ? atoi(argv[1]) : 50;
  int perFile = argc > 2 ? atoi(argv[2]) : 2000;
  int rc = MemoryBench(files, perFile);
  rc |= JumpAndSelectBench(10000);
  return rc;
}
