// Prints figures; asserts nothing. The run a writer makes most often: "/rj /nj"
// of a short manuscript (1,000 lines, 20 headings) against the running viewer
// and a TeraPad double, beside its floor from the same run: a program that
// starts, holds one short conversation with a server that only takes the data
// (bare_conversation.exe against the bare server) and ends, plus one read of
// the same text from another process as the bridge reads it (the length, then
// the text through TeraPad's shared memory). What is left above the floor is
// the bridge's and the viewer's own work.
//   wine-run.sh bin/small_run_bench.exe [rounds]
#include <windows.h>
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "bench/bench_median.h"
#include "bench/bench_start.h"
#include "bench/e2e/bare_pair.h"
#include "doubles/terapad/double_protocol.h"
#include "tests/wine/e2e/e2e_support.h"

namespace {

constexpr int kLines = 1000;
constexpr int kHeadings = 20;

// Chapters and sections with body lines between them, CRLF, Shift_JIS.
std::string Manuscript() {
  std::string text;
  const int every = kLines / kHeadings;
  for (int line = 0; line < kLines; ++line) {
    if (line % every == 0) {
      const int h = line / every;
      text += h % 4 == 0 ? "//." : "//..";
      text += "第" + std::to_string(h + 1) + "節　見出しの例";
    } else {
      text += "　本文の一行がここに入ります。句読点も、ふつうに。";
    }
    text += "\r\n";
  }
  return text;
}

// One read of the whole text from another process, as the bridge makes it.
double TimeTextRead(HWND mainWindow, HWND editor) {
  const double t0 = NowMs();
  const LRESULT n = SendMessageA(editor, WM_GETTEXTLENGTH, 0, 0);
  if (n < 0) return -1;
  char name[64];
  snprintf(name, sizeof name, "TeraPad_Map_%u", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(mainWindow)));
  HANDLE map =
      CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, static_cast<DWORD>(n) + 1 + 256, name);
  if (!map) return -1;
  bool ok = SendMessageA(mainWindow, TPD_TEXT_TRANSFER, 0, 0) != 0;
  if (ok) {
    const void* view = MapViewOfFile(map, FILE_MAP_READ, 0, 0, 0);
    ok = view != nullptr;
    if (view) {
      const std::string copy(static_cast<const char*>(view), static_cast<size_t>(n));
      ok = copy.size() == static_cast<size_t>(n);
      UnmapViewOfFile(view);
    }
  }
  CloseHandle(map);
  return ok ? NowMs() - t0 : -1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && strcmp(argv[1], BARE_SERVER_ARG) == 0) return RunBareServer();
  int rounds = argc > 1 ? atoi(argv[1]) : 9;
  if (rounds < 1) rounds = 1;
  char self[MAX_PATH] = "";
  GetModuleFileNameA(nullptr, self, sizeof self);

  e2e::TempFolder folder("sk_small_run_bench");
  const std::string file = folder.File("短編.txt");
  if (!folder.ok() || !e2e::WriteFileBytes(file, Manuscript())) {
    fprintf(stderr, "cannot write the manuscript\n");
    return 1;
  }
  sktest::ViewerProcess viewer;
  tpdouble::DoubleProcess tp;
  if (!StartViewerAndDouble(&viewer, &tp, "\"/doc:" + file + "\"")) return 1;
  BareServer server;
  if (!server.Start(self)) {
    fprintf(stderr, "bare server not started\n");
    return 1;
  }
  const std::string windowOption = e2e::WindowOption(tp.mainWindow());
  const std::string bareClient = sktest::ModuleDir() + "\\bare_conversation.exe";

  std::vector<double> runs, conversations, reads, floors;
  // Round 0 registers the file and warms every cache; it is not counted.
  for (int r = 0; r <= rounds; ++r) {
    double t0 = NowMs();
    const e2e::BridgeRun run = e2e::RunBridgeProcess("/rj /nj " + windowOption, false, std::string(), 60000);
    const double runMs = NowMs() - t0;
    const LRESULT items = SendMessageA(viewer.tree(), TVM_GETCOUNT, 0, 0);
    t0 = NowMs();
    const e2e::BridgeRun bare = e2e::RunBridgeProcess("", false, bareClient, 60000);
    const double conversation = NowMs() - t0;
    const double read = TimeTextRead(tp.mainWindow(), tp.editor());
    if (!run.exited || run.exitCode != 0 || run.box.found || items != kHeadings + 1 || bare.exitCode != 12 ||
        read < 0) {
      fprintf(stderr, "round %d failed: bridge %s, %ld tree items, bare client answered %lu of 12, read %.0f\n", r,
              run.Describe().c_str(), static_cast<long>(items), static_cast<unsigned long>(bare.exitCode), read);
      return 1;
    }
    if (r == 0) continue;
    runs.push_back(runMs);
    conversations.push_back(conversation);
    reads.push_back(read);
    floors.push_back(conversation + read);
    printf("round %d: /rj /nj %.0f ms   bare conversation %.0f ms + text read %.1f ms = %.0f ms   ratio %.2f\n", r,
           runMs, conversation, read, conversation + read, runMs / (conversation + read));
    fflush(stdout);
  }
  const double m = Median(runs), f = Median(floors);
  printf("median of %d rounds, %d lines, %d headings: /rj /nj %.0f ms   floor %.0f ms (bare conversation %.0f ms, "
         "text read %.1f ms)   ratio %.2f (goal <= 1.2)\n",
         rounds, kLines, kHeadings, m, f, Median(conversations), Median(reads), f > 0 ? m / f : 0);
  server.Stop();
  tp.Stop();
  viewer.Stop();
  return 0;
}
