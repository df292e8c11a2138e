// The live bridge ("/lv") on a 4 MB manuscript: its CPU time over 30 idle
// seconds (GetProcessTimes) beside the limit of 1% of one core, the TeraPad
// double's own CPU time over the same seconds, and the delay from an edit
// that adds a heading to the viewer's new outline, beside one "/rj /nj"
// bridge run on the same document (what the rebuild key costs); then the
// delay from a body-only edit to new counts in the viewer's status line.
//   scripts/with-wine.sh BUILD/win ./wine-run.sh bin/live_bench.exe [idle seconds] [edits]
#include <windows.h>
#include <commctrl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "common/link_names.h"
#include "doubles/terapad/double_control.h"
#include "tests/wine/e2e/e2e_support.h"
#include "tests/wine/support/test_support.h"

namespace {

// The viewer's count part: the static child of its status bar.
std::string CountPartText(HWND viewerMain) {
  HWND status = FindWindowExA(viewerMain, nullptr, STATUSCLASSNAMEA, nullptr);
  HWND part = status ? FindWindowExA(status, nullptr, "Static", nullptr) : nullptr;
  char text[512] = "";
  if (part && IsWindowVisible(part)) SendMessageA(part, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

// About 4 MB: a heading every 40 body lines, 2,000 headings.
std::string MakeDocument(size_t bytes, int* headings) {
  std::string text;
  int n = 0;
  const int pattern[] = {1, 2, 3, 3, 2, 3};
  while (text.size() < bytes) {
    char line[128];
    snprintf(line, sizeof line, "//%.*s第%d節　見出しの例\r\n", pattern[n % 6], "...", n + 1);
    text += line;
    ++n;
    for (int i = 0; i < 40; ++i) text += "　本文の一行がここに入ります。長い原稿の一部です。\r\n";
  }
  *headings = n;
  return text;
}

double FileTimeMs(const FILETIME& f) {
  return static_cast<double>((static_cast<unsigned long long>(f.dwHighDateTime) << 32) | f.dwLowDateTime) / 10000.0;
}

// Kernel and user time of a process as GetProcessTimes answers it.
double ProcessCpuMs(HANDLE process) {
  FILETIME created, exited, kernel, user;
  if (!GetProcessTimes(process, &created, &exited, &kernel, &user)) return -1;
  return FileTimeMs(kernel) + FileTimeMs(user);
}

// The same as the sum over the process's threads (GetThreadTimes). Under
// Wine 8 the two disagree for another process, now one, now the other
// lower; the benchmark shows both and counts the larger.
double ThreadsCpuMs(DWORD pid) {
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snap == INVALID_HANDLE_VALUE) return -1;
  double sum = 0;
  THREADENTRY32 te = {};
  te.dwSize = sizeof te;
  for (BOOL ok = Thread32First(snap, &te); ok; ok = Thread32Next(snap, &te)) {
    if (te.th32OwnerProcessID != pid) continue;
    HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, te.th32ThreadID);
    if (!thread) continue;
    FILETIME created, exited, kernel, user;
    if (GetThreadTimes(thread, &created, &exited, &kernel, &user)) sum += FileTimeMs(kernel) + FileTimeMs(user);
    CloseHandle(thread);
  }
  CloseHandle(snap);
  return sum;
}

struct Cpu {
  double process;
  double threads;
};
Cpu CpuOf(HANDLE process, DWORD pid) { return Cpu{ProcessCpuMs(process), ThreadsCpuMs(pid)}; }

long TreeCount(HWND tree) { return static_cast<long>(SendMessageA(tree, TVM_GETCOUNT, 0, 0)); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int idleSeconds = argc > 1 ? std::max(1, atoi(argv[1])) : 30;
  const int edits = argc > 2 ? std::max(1, atoi(argv[2])) : 10;

  sktest::ViewerProcess viewer;
  if (!viewer.Start()) {
    printf("viewer: %s\n", viewer.error().c_str());
    return 1;
  }
  int headings = 0;
  const std::string text = MakeDocument(4u << 20, &headings);
  e2e::TempFolder docs("sk_live_bench");
  const std::string file = docs.File("manuscript.txt");
  e2e::WriteFileBytes(file, text);
  tpdouble::DoubleProcess tp;
  if (!tp.Start(tpdouble::kDouble073, "\"/doc:" + file + "\"")) {
    printf("double: %s\n", tp.error().c_str());
    return 1;
  }
  printf("document: %zu bytes, %d headings\n", text.size(), headings);
  const long items = headings + 1;  // and the file node

  // The rebuild key's cost on the same document: one whole bridge run.
  double start = NowMs();
  e2e::BridgeRun rj = e2e::RunBridgeProcess("/rj /nj " + e2e::WindowOption(tp.mainWindow()), false);
  const double rebuildMs = NowMs() - start;
  if (!rj.exited || TreeCount(viewer.tree()) != items) {
    printf("rebuild run failed: %s\n", rj.Describe().c_str());
    return 1;
  }

  const std::string program = sktest::ModuleDir() + "\\Tobikane.exe";
  std::string commandLine = "\"" + program + "\" /lv " + e2e::WindowOption(tp.mainWindow());
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  if (!CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi)) {
    printf("cannot start the live bridge\n");
    return 1;
  }
  // The first outline of the live bridge has reached the viewer when its
  // count of transactions stops growing and the tree holds every heading.
  auto linkCount = [] {
    sktest::DdeTestClient dde;
    return dde.ConnectViewer() ? atol(dde.Request(ITEM_LINKCOUNT).c_str()) : -1L;
  };
  const long before = linkCount();
  sktest::WaitUntil([&] { return linkCount() > before + 5 && TreeCount(viewer.tree()) == items; }, 60000);
  sktest::WaitUntil([&] { return tp.Query(TPD_Q_LINEINDEX) > 3; }, 10000);

  HANDLE tpProcess = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, tp.pid());
  const Cpu bridge0 = CpuOf(pi.hProcess, pi.dwProcessId);
  const Cpu tp0 = CpuOf(tpProcess, tp.pid());
  const long reads0 = tp.Query(TPD_Q_TRANSFER);
  const long looks0 = tp.Query(TPD_Q_LINEINDEX);
  const double wall0 = NowMs();
  Sleep(static_cast<DWORD>(idleSeconds) * 1000);  // the idle period measured, not a wait for a condition
  const double wallMs = NowMs() - wall0;
  const Cpu bridge1 = CpuOf(pi.hProcess, pi.dwProcessId);
  const Cpu tp1 = CpuOf(tpProcess, tp.pid());
  const double bridgeMs = std::max(bridge1.process - bridge0.process, bridge1.threads - bridge0.threads);
  printf("live bridge idle %d s: CPU %.1f ms = %.3f%% of one core (limit 1%% = %.0f ms); %ld looks, %ld text reads\n",
         idleSeconds, bridgeMs, 100.0 * bridgeMs / wallMs, wallMs / 100.0, tp.Query(TPD_Q_LINEINDEX) - looks0,
         tp.Query(TPD_Q_TRANSFER) - reads0);
  printf("  (GetProcessTimes %.1f ms, the sum of its threads' GetThreadTimes %.1f ms: the larger counts)\n",
         bridge1.process - bridge0.process, bridge1.threads - bridge0.threads);
  const double tpMs = std::max(tp1.process - tp0.process, tp1.threads - tp0.threads);
  printf("  TeraPad double over the same time: CPU %.1f ms = %.3f%% of one core (what the looks cost TeraPad)\n",
         tpMs, 100.0 * tpMs / wallMs);

  // Edits: a heading added near the end each time, the caret after it.
  std::vector<double> delays;
  long expected = items;
  for (int i = 0; i < edits; ++i) {
    const size_t at = text.size() - 100;
    const long len = tp.Query(TPD_Q_TEXT_LENGTH);
    const size_t pos = static_cast<size_t>(len) - (text.size() - at);
    char heading[64];
    snprintf(heading, sizeof heading, "\r\n//..追加%d\r\n", i);
    SendMessageA(tp.editor(), EM_SETSEL, pos, pos);
    start = NowMs();
    SendMessageA(tp.editor(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(heading));
    ++expected;
    const bool ok = sktest::WaitUntil([&] { return TreeCount(viewer.tree()) == expected; }, 10000);
    delays.push_back(ok ? NowMs() - start : -1);
    // The next edit after the bridge has finished with this one.
    const long looks = tp.Query(TPD_Q_LINEINDEX);
    sktest::WaitUntil([&] { return tp.Query(TPD_Q_LINEINDEX) >= looks + 2; }, 5000);
  }
  const double worst = *std::max_element(delays.begin(), delays.end());
  printf("edit to new outline (%d edits, 4 MB, %d headings): median %.0f ms, worst %.0f ms (promise 1000 ms); "
         "one /rj /nj run on the same document: %.0f ms\n",
         edits, headings, Median(delays), worst, rebuildMs);

  // Body-only edits: a few characters typed into the last section's body,
  // the caret staying in that section, until the count part of the viewer's
  // status line (the caret's heading, selected by live mode) shows new
  // figures. No heading changes, so no rebuild goes out: only the lengths.
  std::vector<double> bodyDelays;
  for (int i = 0; i < edits; ++i) {
    const std::string before = CountPartText(viewer.mainWindow());
    const long len = tp.Query(TPD_Q_TEXT_LENGTH);
    const size_t pos = static_cast<size_t>(len) - 4;
    SendMessageA(tp.editor(), EM_SETSEL, pos, pos);
    start = NowMs();
    SendMessageA(tp.editor(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("書き足し"));
    const bool ok = sktest::WaitUntil(
        [&] {
          const std::string now = CountPartText(viewer.mainWindow());
          return !now.empty() && now != before;
        },
        10000);
    bodyDelays.push_back(ok ? NowMs() - start : -1);
    // Apart by more than the once-a-second bound, so each edit is measured alone.
    Sleep(1200);
  }
  printf("body-only edit to new counts (%d edits, 4 MB): median %.0f ms, worst %.0f ms (promise 2000 ms); "
         "heading edit to new outline: median %.0f ms\n",
         edits, Median(bodyDelays), *std::max_element(bodyDelays.begin(), bodyDelays.end()), Median(delays));

  // A second /lv for the window ends the live bridge, as the user's toggle.
  e2e::RunBridgeProcess("/lv " + e2e::WindowOption(tp.mainWindow()), false);
  if (WaitForSingleObject(pi.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 0);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  if (tpProcess) CloseHandle(tpProcess);
  tp.Stop();
  viewer.Stop();
  return 0;
}
