// What a writer waits for, each figure beside its floor measured in the
// same run:
//  - a 20,000-line manuscript of 400 headings in parts, chapters and
//    sections, caret on the last line: "/jm" and "/rj" beside "/rj /nj";
//  - "/rj /nj" of 10,000 headings beside one short DDE conversation of a
//    bare client program (start, connect, two requests and ten pokes,
//    disconnect, end), and beside the start of a program that does nothing.
//   scripts/with-wine.sh BUILD/win ./wine-run.sh bin/speed_bench.exe [rounds] [bridge.exe]
#include <windows.h>
#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/bench_median.h"
#include "bench/e2e/bare_pair.h"
#include "doubles/terapad/double_control.h"
#include "tests/wine/e2e/e2e_support.h"
#include "tests/wine/support/test_support.h"

namespace {

// 4 parts of 9 chapters of 10 sections, 49 lines of body text below each
// heading: 20,000 lines; the last part begins some 5,000 lines above the end.
std::string Manuscript(std::string* lastSection) {
  std::string text;
  int lines = 0;
  char line[160];
  auto body = [&](int n) {
    for (int i = 0; i < n && lines < 20000; ++i, ++lines) {
      snprintf(line, sizeof line, "　本文の%d行目。彼は港を見下ろす坂道をゆっくりと歩いていった。\r\n", lines);
      text += line;
    }
  };
  for (int p = 1; p <= 4; ++p) {
    snprintf(line, sizeof line, "//.第%d部　旅の記録\r\n", p);
    text += line, ++lines;
    body(49);
    for (int c = 1; c <= 9; ++c) {
      snprintf(line, sizeof line, "//..第%d章　港町\r\n", (p - 1) * 9 + c);
      text += line, ++lines;
      body(49);
      for (int s = 1; s <= 10; ++s) {
        snprintf(line, sizeof line, "//...第%d節　夜明け", s);
        *lastSection = line + 5;
        text += line;
        text += "\r\n", ++lines;
        body(s == 10 && c == 9 && p == 4 ? 20000 : 49);
      }
    }
  }
  // The last line has no line end, as an editor often leaves it.
  if (text.size() >= 2) text.resize(text.size() - 2);
  return text;
}

std::string Headings(int headings) {
  std::string text;
  const int pattern[] = {1, 2, 3, 3, 2, 3, 3, 3, 2, 3};
  char line[128];
  for (int i = 0; i < headings; ++i) {
    snprintf(line, sizeof line, "//%.*s第%d節　見出し表示の例文その%d\r\n　本文の一行がここに入ります。\r\n",
             pattern[i % 10], "...", i / 10 + 1, i);
    text += line;
  }
  return text;
}

struct Timed {
  double ms = 0;
  bool ok = false;
};

Timed RunBridge(const std::string& bridge, const std::string& arguments) {
  Timed t;
  const double t0 = NowMs();
  const e2e::BridgeRun run = e2e::RunBridgeProcess(arguments, false, bridge, 600000);
  t.ms = NowMs() - t0;
  t.ok = run.exited && run.exitCode == 0 && !run.box.found;
  if (!t.ok) fprintf(stderr, "bridge %s: %s\n", arguments.c_str(), run.Describe().c_str());
  return t;
}

double Ratio(double a, double b) { return b > 0 ? a / b : 0; }

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && strcmp(argv[1], BARE_SERVER_ARG) == 0) return RunBareServer();
  int rounds = argc > 1 ? atoi(argv[1]) : 5;
  if (rounds < 1) rounds = 1;
  const std::string bridge = argc > 2 ? argv[2] : std::string();
  char self[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, self, sizeof self);

  std::string lastSection;
  const std::string manuscript = Manuscript(&lastSection);
  e2e::TempFolder folder("sk_speed_bench");
  const std::string novelFile = folder.File("長編.txt");
  const std::string headingsFile = folder.File("見出し一万.txt");
  if (!folder.ok() || !e2e::WriteFileBytes(novelFile, manuscript) ||
      !e2e::WriteFileBytes(headingsFile, Headings(10000))) {
    fprintf(stderr, "cannot write the documents\n");
    return 1;
  }
  sktest::ViewerProcess viewer;
  if (!viewer.Start()) {
    fprintf(stderr, "viewer: %s\n", viewer.error().c_str());
    return 1;
  }
  tpdouble::DoubleProcess novel, tenThousand;
  if (!novel.Start(tpdouble::kDouble073, "\"/doc:" + novelFile + "\"") ||
      !tenThousand.Start(tpdouble::kDouble073, "\"/doc:" + headingsFile + "\"")) {
    fprintf(stderr, "double: %s%s\n", novel.error().c_str(), tenThousand.error().c_str());
    return 1;
  }
  printf("bridge: %s\n", bridge.empty() ? "Tobikane.exe of this build" : bridge.c_str());
  printf("manuscript: 20,000 lines, 400 headings, %zu bytes; caret on the last line\n", manuscript.size());

  // Manuscript: the three runs a writer makes, each round in turn.
  const std::string novelWindow = e2e::WindowOption(novel.mainWindow());
  e2e::SetCaretLine(novel, 19999);
  if (e2e::CaretLine(novel) != 19999) {
    fprintf(stderr, "caret not on the last line: %d\n", e2e::CaretLine(novel));
    return 1;
  }
  std::vector<double> plain, withSelection, select;
  for (int r = 0; r < rounds + 1; ++r) {
    const Timed a = RunBridge(bridge, "/rj /nj " + novelWindow);
    const Timed b = RunBridge(bridge, "/rj " + novelWindow);
    const std::string afterRebuild = e2e::SelectedText(viewer.tree());
    // The selection alone, after the viewer's own selection moved away.
    {
      sktest::DdeTestClient dde;
      if (dde.ConnectViewer()) dde.ExecuteText("__ArrowUp__");
    }
    const Timed c = RunBridge(bridge, "/jm " + novelWindow);
    const std::string afterSelect = e2e::SelectedText(viewer.tree());
    if (!a.ok || !b.ok || !c.ok || afterRebuild != lastSection || afterSelect != lastSection) {
      fprintf(stderr, "manuscript round failed; selected \"%s\" / \"%s\"\n", afterRebuild.c_str(),
              afterSelect.c_str());
      return 1;
    }
    if (r == 0) continue;  // warms the caches of all three
    plain.push_back(a.ms);
    withSelection.push_back(b.ms);
    select.push_back(c.ms);
    printf("round %d: /rj /nj %.0f ms   /rj %.0f ms   /jm %.0f ms\n", r, a.ms, b.ms, c.ms);
    fflush(stdout);
  }
  const double mPlain = Median(plain), mWith = Median(withSelection), mSelect = Median(select);
  printf("manuscript median: /rj /nj %.0f ms   /rj %.0f ms (ratio %.2f, goal <= 1.5)   /jm %.0f ms (ratio %.2f, goal <= 1.5)\n",
         mPlain, mWith, Ratio(mWith, mPlain), mSelect, Ratio(mSelect, mPlain));

  // 10,000 headings beside the bare conversation and the bare start.
  const std::string tenWindow = e2e::WindowOption(tenThousand.mainWindow());
  BareServer server;
  if (!server.Start(self)) {
    fprintf(stderr, "bare server not started\n");
    return 1;
  }
  const std::string bareClient = sktest::ModuleDir() + "\\bare_conversation.exe";
  const std::string decoy = sktest::ModuleDir() + "\\e2e_decoy.exe";
  std::vector<double> rebuilds, conversations, starts;
  for (int r = 0; r < rounds + 1; ++r) {
    const Timed t = RunBridge(bridge, "/rj /nj " + tenWindow);
    const LRESULT items = SendMessageA(viewer.tree(), TVM_GETCOUNT, 0, 0);
    double t0 = NowMs();
    const e2e::BridgeRun bare = e2e::RunBridgeProcess("", false, bareClient, 60000);
    const double conversation = NowMs() - t0;
    t0 = NowMs();
    e2e::RunBridgeProcess("", false, decoy, 60000);
    const double start = NowMs() - t0;
    if (!t.ok || items != 400 + 1 + 10000 + 1 || bare.exitCode != 12) {
      fprintf(stderr, "10,000-heading round failed: %ld tree items, bare client answered %lu of 12\n",
              static_cast<long>(items), static_cast<unsigned long>(bare.exitCode));
      return 1;
    }
    if (r == 0) continue;
    rebuilds.push_back(t.ms);
    conversations.push_back(conversation);
    starts.push_back(start);
    printf("round %d: /rj /nj of 10,000 headings %.0f ms   bare conversation %.0f ms   bare start %.0f ms\n", r, t.ms,
           conversation, start);
    fflush(stdout);
  }
  const double mRebuild = Median(rebuilds), mConversation = Median(conversations), mStart = Median(starts);
  printf("10,000 headings median: /rj /nj %.0f ms   bare conversation %.0f ms   ratio %.2f (goal <= 3)   "
         "bare start %.0f ms\n",
         mRebuild, mConversation, Ratio(mRebuild, mConversation), mStart);
  server.Stop();

  // TeraPad before 0.73 hands its text over through window messages only,
  // in pieces that are cut out and put back; "/jm" reads only as far as the
  // caret line (in one piece, the document untouched, near the top).
  tpdouble::DoubleProcess old;
  if (!old.Start(tpdouble::kDouble072, "\"/doc:" + novelFile + "\"")) {
    fprintf(stderr, "double 0.72: %s\n", old.error().c_str());
    return 1;
  }
  const std::string oldWindow = e2e::WindowOption(old.mainWindow());
  std::vector<double> oldPlain, oldLast, oldTop;
  long topEdits = 0, lastEdits = 0;
  for (int r = 0; r < rounds + 1; ++r) {
    const Timed a = RunBridge(bridge, "/rj /nj " + oldWindow);
    e2e::SetCaretLine(old, 19999);
    old.Query(TPD_Q_RESET);
    const Timed b = RunBridge(bridge, "/jm " + oldWindow);
    lastEdits = old.Query(TPD_Q_CLEAR);
    e2e::SetCaretLine(old, 300);
    old.Query(TPD_Q_RESET);
    const Timed c = RunBridge(bridge, "/jm " + oldWindow);
    topEdits = old.Query(TPD_Q_CLEAR);
    if (!a.ok || !b.ok || !c.ok || old.Query(TPD_Q_SAME_AS_SNAPSHOT) != 1) {
      fprintf(stderr, "0.72 round failed\n");
      return 1;
    }
    if (r == 0) continue;
    oldPlain.push_back(a.ms);
    oldLast.push_back(b.ms);
    oldTop.push_back(c.ms);
  }
  printf("TeraPad 0.72 (window messages), manuscript median: /rj /nj %.0f ms   /jm from the last line %.0f ms "
         "(ratio %.2f, %ld pieces cut and put back)   /jm from line 301 %.0f ms (%ld cut)\n",
         Median(oldPlain), Median(oldLast), Ratio(Median(oldLast), Median(oldPlain)), lastEdits, Median(oldTop),
         topEdits);
  old.Stop();
  novel.Stop();
  tenThousand.Stop();
  viewer.Stop();
  return 0;
}
