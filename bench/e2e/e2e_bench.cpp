// Times the outline rebuild of a document with 5,000 headings end to end
// (TeraPad double, bridge process, viewer) beside 5,000 synchronous pokes
// of the same headlines from a bare client to a bare server, in one run,
// several rounds.
//   scripts/with-wine.sh BUILD/win ./wine-run.sh bin/e2e_bench.exe [rounds] [headings]
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/e2e/bare_pair.h"
#include "doubles/terapad/double_control.h"
#include "tests/wine/e2e/e2e_support.h"
#include "tests/wine/support/test_support.h"
#include "bench/bench_clock.h"
#include "bench/bench_median.h"
#include "bench/bench_start.h"

namespace {

struct Document {
  std::string text;                  // Shift_JIS, CRLF
  std::vector<std::string> headlines;  // what the bridge pokes, in order
};

// A long manuscript: chapters, sections and subsections, a body line under
// every heading.
Document MakeDocument(int headings) {
  Document doc;
  const int pattern[] = {1, 2, 3, 3, 2, 3, 3, 3, 2, 3};
  for (int i = 0; i < headings; ++i) {
    char line[128];
    snprintf(line, sizeof line, "//%.*s第%d節　見出し表示の例文その%d", pattern[i % 10], "...", i / 10 + 1, i);
    doc.headlines.push_back(line);
    doc.text += line;
    doc.text += "\r\n　本文の一行がここに入ります。\r\n";
  }
  return doc;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && strcmp(argv[1], BARE_SERVER_ARG) == 0) return RunBareServer();
  int rounds = argc > 1 ? atoi(argv[1]) : 3;
  int headings = argc > 2 ? atoi(argv[2]) : 5000;
  if (rounds < 1) rounds = 1;
  if (headings < 1) headings = 1;

  char self[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, self, sizeof self);
  const Document doc = MakeDocument(headings);

  e2e::TempFolder folder("sk_e2e_bench");
  const std::string file = folder.File("長編原稿.txt");
  if (!folder.ok() || !e2e::WriteFileBytes(file, doc.text)) {
    fprintf(stderr, "cannot write the document\n");
    return 1;
  }
  sktest::ViewerProcess viewer;
  tpdouble::DoubleProcess tp;
  if (!StartViewerAndDouble(&viewer, &tp, "\"/doc:" + file + "\"")) return 1;
  const std::string windowOption = e2e::WindowOption(tp.mainWindow());

  printf("rebuild of %d headings (%zu bytes of text), %d rounds\n", headings, doc.text.size(), rounds);
  std::vector<double> bare, rebuild, rebuildSelect;
  for (int r = 0; r < rounds; ++r) {
    std::string error;
    const double b = TimeBarePokes(self, doc.headlines, &error);
    if (b < 0) {
      fprintf(stderr, "bare pair: %s\n", error.c_str());
      return 1;
    }
    // Each round registers the file anew, as the first "/rj" on a document
    // does; the removal of the last round's outline is not timed.
    {
      sktest::DdeTestClient dde;
      if (dde.ConnectViewer()) dde.PokeText("__DeleteFile__", std::to_string(static_cast<int>(
                                                                  reinterpret_cast<intptr_t>(tp.mainWindow()))));
    }
    // The whole run of the bridge as TeraPad starts it: process start,
    // text transfer, every poke, the viewer's insertions.
    double t0 = NowMs();
    e2e::BridgeRun run = e2e::RunBridgeProcess("/rj /nj " + windowOption, false, std::string(), 600000);
    const double e = NowMs() - t0;
    const LRESULT items = SendMessageA(viewer.tree(), TVM_GETCOUNT, 0, 0);
    if (!run.exited || run.exitCode != 0 || run.box.found || items != headings + 1) {
      fprintf(stderr, "rebuild failed: %s, %ld tree items\n", run.Describe().c_str(), static_cast<long>(items));
      return 1;
    }
    // Again over the outline just sent (the viewer empties the file node
    // first), with the follow-up selection from the last line: the usual
    // "/rj" on a document that is already registered.
    SendMessageA(tp.mainWindow(), TPD_GOTO_LINE, static_cast<WPARAM>(2 * headings), 0);
    t0 = NowMs();
    run = e2e::RunBridgeProcess("/rj " + windowOption, false, std::string(), 600000);
    const double s = NowMs() - t0;
    if (!run.exited || run.exitCode != 0 || run.box.found) {
      fprintf(stderr, "rebuild with selection failed: %s\n", run.Describe().c_str());
      return 1;
    }
    bare.push_back(b);
    rebuild.push_back(e);
    rebuildSelect.push_back(s);
    printf("round %d: bare pair %.0f ms   bridge+viewer rebuild %.0f ms (ratio %.3f)   replacing, with selection %.0f ms\n",
           r + 1, b, e, e / b, s);
    fflush(stdout);
  }
  // Starting any program under Wine costs a fixed time that the bare pair,
  // already running, does not pay: measured on a program that does nothing.
  std::vector<double> starts;
  for (int r = 0; r < 3; ++r) {
    double t0 = NowMs();
    e2e::RunBridgeProcess("", false, sktest::ModuleDir() + "\\e2e_decoy.exe", 60000);
    starts.push_back(NowMs() - t0);
  }
  const double startFloor = Median(starts);
  const double mb = Median(bare), me = Median(rebuild);
  const double lb = *std::min_element(bare.begin(), bare.end());
  const double le = *std::min_element(rebuild.begin(), rebuild.end());
  printf("median: bare pair %.0f ms (%.3f ms per poke)   bridge+viewer rebuild %.0f ms   ratio %.3f (goal <= 1.25)"
         "   replacing, with selection %.0f ms\n",
         mb, mb / headings, me, me / mb, Median(rebuildSelect));
  printf("best:   bare pair %.0f ms   bridge+viewer rebuild %.0f ms   ratio %.3f\n", lb, le, le / lb);
  printf("program start floor %.0f ms; apart from it: bridge+viewer rebuild %.0f ms, ratio %.3f, "
         "%.3f ms per heading\n",
         startFloor, me - startFloor, (me - startFloor) / mb, (me - startFloor) / headings);
  tp.Stop();
  viewer.Stop();
  return 0;
}
