// "/rj /nj" of a 20,000-line novel without a single marker, its headings
// found by the heading rules (chapter lines, a line-start symbol), beside the
// same novel with its headings marked, both under the same viewer with the
// same rules on (goal: within 1.2 times).
//   scripts/with-wine.sh BUILD/win ./wine-run.sh bin/rules_bench.exe [rounds]
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/bench_median.h"
#include "doubles/terapad/double_control.h"
#include "tests/wine/e2e/e2e_support.h"
#include "tests/wine/support/test_support.h"

namespace {

// 4 parts of 9 chapters of 10 sections, 49 body lines under each heading,
// a scene break in the middle of every section: 20,000 lines, 400 headings
// and 360 scene breaks. marked: the headings carry the marker syntax.
std::string Novel(bool marked) {
  std::string text;
  int lines = 0;
  char line[160];
  auto body = [&](int n, bool scene) {
    for (int i = 0; i < n && lines < 20000; ++i, ++lines) {
      if (scene && i == 24) {
        text += marked ? "//....◆\r\n" : "◆\r\n";
        continue;
      }
      snprintf(line, sizeof line, "　本文の%d行目。彼は港を見下ろす坂道をゆっくりと歩いていった。\r\n", lines);
      text += line;
    }
  };
  for (int p = 1; p <= 4; ++p) {
    snprintf(line, sizeof line, "%s第%d部　旅の記録\r\n", marked ? "//." : "", p);
    text += line, ++lines;
    body(49, false);
    for (int c = 1; c <= 9; ++c) {
      snprintf(line, sizeof line, "%s第%d章　港町\r\n", marked ? "//.." : "", (p - 1) * 9 + c);
      text += line, ++lines;
      body(49, false);
      for (int s = 1; s <= 10; ++s) {
        snprintf(line, sizeof line, "%s第%d節　夜明け\r\n", marked ? "//..." : "", s);
        text += line, ++lines;
        body(49, true);
      }
    }
  }
  return text;
}

struct Timed {
  double ms = 0;
  bool ok = false;
};

Timed Rebuild(HWND teraPad) {
  Timed t;
  const double t0 = NowMs();
  const e2e::BridgeRun run = e2e::RunBridgeProcess("/rj /nj " + e2e::WindowOption(teraPad), false, std::string(), 600000);
  t.ms = NowMs() - t0;
  t.ok = run.exited && run.exitCode == 0 && !run.box.found;
  if (!t.ok) fprintf(stderr, "bridge: %s\n", run.Describe().c_str());
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? atoi(argv[1]) : 5;
  if (rounds < 1) rounds = 1;
  e2e::TempFolder folder("sk_rules_bench");
  const std::string freeFile = folder.File("印なし.txt"), markedFile = folder.File("印あり.txt");
  const std::string freeText = Novel(false), markedText = Novel(true);
  if (!folder.ok() || !e2e::WriteFileBytes(freeFile, freeText) || !e2e::WriteFileBytes(markedFile, markedText)) {
    fprintf(stderr, "cannot write the documents\n");
    return 1;
  }
  sktest::ViewerProcess viewer;
  if (!viewer.Start("[見出しの形式]\r\n章立ての行=1\r\n行頭の記号を使う=1\r\n行頭の記号=◆\r\n", true)) {
    fprintf(stderr, "viewer: %s\n", viewer.error().c_str());
    return 1;
  }
  tpdouble::DoubleProcess free, marked;
  if (!free.Start(tpdouble::kDouble073, "\"/doc:" + freeFile + "\"") ||
      !marked.Start(tpdouble::kDouble073, "\"/doc:" + markedFile + "\"")) {
    fprintf(stderr, "double: %s%s\n", free.error().c_str(), marked.error().c_str());
    return 1;
  }
  printf("novel: 20,000 lines, 400 headings and 360 scene breaks; %zu bytes without markers, %zu with\n",
         freeText.size(), markedText.size());
  std::vector<double> freeTimes, markedTimes;
  for (int r = 0; r < rounds + 1; ++r) {
    const Timed a = Rebuild(free.mainWindow());
    const Timed b = Rebuild(marked.mainWindow());
    const LRESULT afterBoth = SendMessageA(viewer.tree(), TVM_GETCOUNT, 0, 0);
    // Each file: its node, 400 headings and 360 scene breaks.
    if (!a.ok || !b.ok || afterBoth != 2 * 761) {
      fprintf(stderr, "round failed: %ld tree items\n", static_cast<long>(afterBoth));
      return 1;
    }
    if (r == 0) continue;  // warms the caches
    freeTimes.push_back(a.ms);
    markedTimes.push_back(b.ms);
    printf("round %d: /rj /nj without markers %.0f ms   with markers %.0f ms\n", r, a.ms, b.ms);
    fflush(stdout);
  }
  const double f = Median(freeTimes), m = Median(markedTimes);
  printf("rules median: /rj /nj without markers %.0f ms   with markers %.0f ms   ratio %.2f (goal <= 1.2)\n", f, m,
         m > 0 ? f / m : 0);
  free.Stop();
  marked.Stop();
  viewer.Stop();
  return 0;
}
