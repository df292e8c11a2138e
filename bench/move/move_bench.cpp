// Moving the first chapter of a 300,000-character novel to the end, from the
// drop in the viewer to TeraPad's caret on the moved heading (the viewer
// posts the start key, the double starts the bridge as TeraPad's tool does),
// and on to the moved heading selected in the rebuilt tree, beside one
// "/rj /nj" of the same text in the same run; the goal is within two times.
// Each round undoes the move in TeraPad and registers the text again.
//   scripts/with-wine.sh BUILD/win ./wine-run.sh bin/move_bench.exe [rounds] [body lines of a section]
#include <windows.h>
#include <commctrl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/bench_median.h"
#include "bench/bench_start.h"
#include "doubles/terapad/double_control.h"
#include "tests/wine/e2e/e2e_support.h"
#include "tests/wine/e2e/tree_drag.h"
#include "tests/wine/support/test_support.h"

namespace {

// 20 chapters of five sections, bodyLines lines of 40 characters each in a
// section: 75 give about 15,000 characters a chapter.
std::string Novel(int bodyLines, size_t* characters, int* lastLine) {
  std::string text;
  size_t chars = 0;
  int lines = 0;
  char line[200];
  for (int c = 1; c <= 20; ++c) {
    snprintf(line, sizeof line, "//.第%d章　港町の朝\r\n", c);
    text += line, chars += 8, ++lines;
    for (int s = 1; s <= 5; ++s) {
      snprintf(line, sizeof line, "//..第%d節　坂道\r\n", s);
      text += line, chars += 8, ++lines;
      for (int i = 0; i < bodyLines; ++i, ++lines) {
        // 40 characters a line.
        text += "　彼は港を見下ろす坂道をゆっくりと歩いていった。遠くで汽笛が鳴り、朝が来る。\r\n";
        chars += 40;
      }
    }
  }
  *characters = chars;
  *lastLine = lines;
  return text;
}

bool BridgeRunning() {
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snap == INVALID_HANDLE_VALUE) return false;
  PROCESSENTRY32 pe = {};
  pe.dwSize = sizeof pe;
  bool found = false;
  for (BOOL ok = Process32First(snap, &pe); ok && !found; ok = Process32Next(snap, &pe))
    found = _stricmp(pe.szExeFile, "Tobikane.exe") == 0;
  CloseHandle(snap);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = argc > 1 ? atoi(argv[1]) : 5;
  if (rounds < 1) rounds = 1;
  // Body lines of a section: 75 make the 300,000-character novel.
  int bodyLines = argc > 2 ? atoi(argv[2]) : 75;
  if (bodyLines < 1) bodyLines = 75;
  size_t characters = 0;
  int lines = 0;
  const std::string novel = Novel(bodyLines, &characters, &lines);
  e2e::TempFolder folder("sk_move_bench");
  const std::string file = folder.File("長編.txt");
  if (!folder.ok() || !e2e::WriteFileBytes(file, novel)) {
    fprintf(stderr, "cannot write the novel\n");
    return 1;
  }
  sktest::ViewerProcess viewer;
  tpdouble::DoubleProcess tp;
  // With its tools menu the double starts the bridge on the start key.
  if (!StartViewerAndDouble(&viewer, &tp, "\"/doc:" + file + "\" /menu")) return 1;
  const std::string window = e2e::WindowOption(tp.mainWindow());
  const std::string node = "長編.txt(ID_" + std::to_string(static_cast<int>(reinterpret_cast<intptr_t>(tp.mainWindow()))) + ")";
  printf("novel: 20 chapters, %zu characters, %zu bytes, %d lines\n", characters, novel.size(), lines);
  // Where the first chapter's heading lands: after the 19 others.
  const int movedLine = lines - lines / 20;

  std::vector<double> rebuild, move, tree;
  for (int r = 0; r < rounds + 1; ++r) {
    double t0 = NowMs();
    e2e::BridgeRun run = e2e::RunBridgeProcess("/rj /nj " + window, false, std::string(), 600000);
    const double rebuildMs = NowMs() - t0;
    if (!run.exited || run.box.found) {
      fprintf(stderr, "rebuild: %s\n", run.Describe().c_str());
      return 1;
    }
    e2e::SetCaretLine(tp, 0);
    HTREEITEM first = e2e::FindTreeItem(viewer.tree(), node, {"第1章　港町の朝"});
    HTREEITEM last = e2e::FindTreeItem(viewer.tree(), node, {"第20章　港町の朝"});
    tp.Query(TPD_Q_TAKE_SNAPSHOT);

    t0 = NowMs();
    if (!e2e::DragTreeItem(viewer.tree(), first, last, 0.9)) {
      fprintf(stderr, "drag failed\n");
      return 1;
    }
    const bool there = sktest::WaitUntil([&] { return e2e::CaretLine(tp) == movedLine; }, 60000);
    const double moveMs = NowMs() - t0;
    // The bridge's run ends after the rebuilt tree has the moved heading
    // selected.
    sktest::WaitUntil([] { return !BridgeRunning(); }, 60000);
    const double treeMs = NowMs() - t0;
    const std::string selected = e2e::SelectedText(viewer.tree());
    if (!there || selected != "第1章　港町の朝") {
      sktest::MessageBoxWatcher watcher(0, 3000);
      const sktest::SeenBox box = watcher.Wait();
      fprintf(stderr, "move: caret line %d, expected %d; selected \"%s\"; box \"%s\"\n", e2e::CaretLine(tp),
              movedLine, selected.c_str(), box.found ? box.text.c_str() : "");
      return 1;
    }
    SendMessageA(tp.editor(), EM_UNDO, 0, 0);
    if (tp.Query(TPD_Q_SAME_AS_SNAPSHOT) != 1) {
      fprintf(stderr, "the undo did not give the novel back\n");
      return 1;
    }
    if (r == 0) continue;  // warm-up
    rebuild.push_back(rebuildMs);
    move.push_back(moveMs);
    tree.push_back(treeMs);
  }
  const double m = Median(move), f = Median(rebuild);
  printf("move first chapter to the end, drop to caret: median %.0f ms (to the end of the bridge's run, tree rebuilt and selected: %.0f ms)\n", m, Median(tree));
  printf("floor: \"/rj /nj\" of the same text:         median %.0f ms\n", f);
  printf("ratio %.2f (goal 2.00 or less), %d rounds\n", f > 0 ? m / f : 0, rounds);
  tp.Stop();
  viewer.Stop();
  return 0;
}
