// The live bridge ("/lv") against a TeraPad double that costs what a standard
// edit control costs a caller from another process ("/editcost": every
// position query walks the text), at 4 MB and at 20 MB:
// - the CPU of the editor, the bridge and the wineserver over one idle
//   minute, beside the same minute with the same document and no live mode
//   (goal: within 1% of one core);
// - a change made without input (as TeraPad reloading its file) to the new
//   outline in the viewer (goal: 5 s at 4 MB, 30 s at 20 MB);
// - while the writer works in TeraPad (in front, input a moment ago): an
//   added heading to the new outline (goal: 1 s at 4 MB, 2 s at 20 MB) and
//   the caret moved into another section to its heading selected in the
//   viewer (goal: 300 ms), beside one "/rj /nj" run on the same document,
//   one look (the caret, the last line, its start) and one read of the
//   whole text (its length, then the shared memory) from another process;
// - while the writer works: a body-only edit to new counts in the viewer's
//   status line (goal: 2 s);
// - with a double that announces its caret and edits as win events
//   ("/announce", as a standard edit with the system caret does on Windows)
//   and the writer elsewhere: the same two delays, paced by the events.
//   scripts/with-wine.sh BUILD/win ./wine-run.sh bin/live_bench.exe [idle seconds] [edits] [passes: 4,20,a]
#include <windows.h>
#include <commctrl.h>
#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_clock.h"
#include "common/link_names.h"
#include "doubles/terapad/double_control.h"
#include "tests/wine/e2e/e2e_support.h"
#include "tests/wine/support/test_support.h"

namespace {

const char kBody[] = "　本文の一行がここに入ります。長い原稿の一部です。\r\n";

std::string HeadingTitle(int n) {
  char title[64];
  snprintf(title, sizeof title, "第%d節　見出しの例", n + 1);
  return title;
}

// A heading every 40 body lines (about 2 KB a section).
std::string MakeDocument(size_t bytes, int* headings) {
  std::string text;
  int n = 0;
  const int pattern[] = {1, 2, 3, 3, 2, 3};
  while (text.size() < bytes) {
    text += "//" + std::string(static_cast<size_t>(pattern[n % 6]), '.') + HeadingTitle(n) + "\r\n";
    ++n;
    for (int i = 0; i < 40; ++i) text += kBody;
  }
  *headings = n;
  return text;
}

double FileTimeMs(const FILETIME& f) {
  return static_cast<double>((static_cast<unsigned long long>(f.dwHighDateTime) << 32) | f.dwLowDateTime) / 10000.0;
}

// Kernel and user time of a Windows process: under Wine 8 GetProcessTimes
// and the sum of its threads' GetThreadTimes disagree for another process,
// now one, now the other lower; the larger counts.
double WindowsCpuMs(HANDLE process, DWORD pid) {
  double whole = -1;
  FILETIME created, exited, kernel, user;
  if (process && GetProcessTimes(process, &created, &exited, &kernel, &user))
    whole = FileTimeMs(kernel) + FileTimeMs(user);
  double sum = 0;
  HANDLE snap = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snap != INVALID_HANDLE_VALUE) {
    THREADENTRY32 te = {};
    te.dwSize = sizeof te;
    for (BOOL ok = Thread32First(snap, &te); ok; ok = Thread32Next(snap, &te)) {
      if (te.th32OwnerProcessID != pid) continue;
      HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, te.th32ThreadID);
      if (!thread) continue;
      if (GetThreadTimes(thread, &created, &exited, &kernel, &user)) sum += FileTimeMs(kernel) + FileTimeMs(user);
      CloseHandle(thread);
    }
    CloseHandle(snap);
  }
  return std::max(whole, sum);
}

// A Linux file read through Wine's Z: drive (whole; /proc files have no size).
std::string ReadUnixFile(const std::string& unixPath) {
  std::string path = "Z:" + unixPath;
  std::replace(path.begin(), path.end(), '/', '\\');
  HANDLE h = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0,
                         nullptr);
  if (h == INVALID_HANDLE_VALUE) return std::string();
  std::string bytes;
  char buffer[4096];
  DWORD got = 0;
  while (ReadFile(h, buffer, sizeof buffer, &got, nullptr) && got > 0) bytes.append(buffer, got);
  CloseHandle(h);
  return bytes;
}

// The NUL-separated entries of a /proc environ file.
std::vector<std::string> Entries(const std::string& block) {
  std::vector<std::string> entries;
  size_t at = 0;
  while (at < block.size()) {
    size_t end = block.find('\0', at);
    if (end == std::string::npos) end = block.size();
    entries.push_back(block.substr(at, end - at));
    at = end + 1;
  }
  return entries;
}

// The wineserver of this prefix: the one whose environment names the prefix
// this program runs in. 0 when it cannot be found.
long FindWineServer() {
  std::string prefix;
  for (const std::string& e : Entries(ReadUnixFile("/proc/self/environ")))
    if (e.compare(0, 11, "WINEPREFIX=") == 0) prefix = e;
  if (prefix.empty()) return 0;
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA("Z:\\proc\\*", &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  long server = 0;
  do {
    const long pid = atol(found.cFileName);
    if (pid <= 0) continue;
    const std::string base = "/proc/" + std::to_string(pid);
    if (ReadUnixFile(base + "/cmdline").find("wineserver") == std::string::npos) continue;
    const std::vector<std::string> env = Entries(ReadUnixFile(base + "/environ"));
    if (std::find(env.begin(), env.end(), prefix) != env.end()) server = pid;
  } while (!server && FindNextFileA(search, &found));
  FindClose(search);
  return server;
}

// The Linux process of a Wine program whose command line holds every one of
// the pieces (Wine shows a program's Windows command line there); 0 when
// there is none.
long FindUnixProcess(const std::vector<std::string>& pieces) {
  WIN32_FIND_DATAA found;
  HANDLE search = FindFirstFileA("Z:\\proc\\*", &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  long match = 0;
  do {
    const long pid = atol(found.cFileName);
    if (pid <= 0) continue;
    std::string line = ReadUnixFile("/proc/" + std::to_string(pid) + "/cmdline");
    std::replace(line.begin(), line.end(), '\0', ' ');
    bool all = !line.empty();
    for (const std::string& p : pieces) all = all && line.find(p) != std::string::npos;
    if (all) match = pid;
  } while (!match && FindNextFileA(search, &found));
  FindClose(search);
  return match;
}

// User and system time of a Linux process in ms (clock ticks of 10 ms).
double UnixCpuMs(long pid) {
  if (pid <= 0) return 0;
  const std::string stat = ReadUnixFile("/proc/" + std::to_string(pid) + "/stat");
  const size_t close = stat.rfind(')');
  if (close == std::string::npos) return 0;
  std::vector<std::string> fields;
  size_t at = close + 2;
  while (at < stat.size()) {
    const size_t end = stat.find(' ', at);
    fields.push_back(stat.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 1;
  }
  if (fields.size() < 13) return 0;  // fields[11] utime, fields[12] stime
  return (atof(fields[11].c_str()) + atof(fields[12].c_str())) * 10.0;
}

HTREEITEM SelectedItem(HWND tree) {
  return reinterpret_cast<HTREEITEM>(SendMessageA(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
}

long TreeCount(HWND tree) { return static_cast<long>(SendMessageA(tree, TVM_GETCOUNT, 0, 0)); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? -1 : v[v.size() / 2];
}
double Worst(const std::vector<double>& v) {
  if (std::find(v.begin(), v.end(), -1.0) != v.end()) return -1;
  return v.empty() ? -1 : *std::max_element(v.begin(), v.end());
}

// A key the double ignores, as input from the writer: GetLastInputInfo
// counts it.
void WriterInput() {
  INPUT in[2] = {};
  in[0].type = INPUT_KEYBOARD;
  in[0].ki.wVk = VK_SHIFT;
  in[1] = in[0];
  in[1].ki.dwFlags = KEYEVENTF_KEYUP;
  SendInput(2, in, sizeof(INPUT));
}

bool BringToFront(HWND wnd) {
  SetForegroundWindow(wnd);
  return sktest::WaitUntil([&] { return GetForegroundWindow() == wnd; }, 5000);
}

// A resident live bridge of the benchmark's own.
class LiveBridge {
 public:
  ~LiveBridge() { Stop(nullptr); }
  bool Start(HWND teraPad) {
    const std::string program = sktest::ModuleDir() + "\\Tobikane.exe";
    std::string commandLine = "\"" + program + "\" /lv " + e2e::WindowOption(teraPad);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    return CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                          &pi_) != 0;
  }
  // A second "/lv" for the window ends it, as the writer's toggle.
  void Stop(HWND teraPad) {
    if (!pi_.hProcess) return;
    if (teraPad) e2e::RunBridgeProcess("/lv " + e2e::WindowOption(teraPad), false);
    if (WaitForSingleObject(pi_.hProcess, 10000) != WAIT_OBJECT_0) TerminateProcess(pi_.hProcess, 0);
    CloseHandle(pi_.hThread);
    CloseHandle(pi_.hProcess);
    pi_ = PROCESS_INFORMATION();
  }
  HANDLE process() const { return pi_.hProcess; }
  DWORD pid() const { return pi_.dwProcessId; }

 private:
  PROCESS_INFORMATION pi_ = {};
};

struct Cpu {
  double editor = 0, bridge = 0, server = 0;
  double Sum() const { return editor + bridge + server; }
};

// Each program's CPU from Linux's own count (/proc) where its process is
// found, which under Wine is the reliable one for another process (Wine's
// GetProcessTimes of another process now and then reads 0); else from Wine.
class Meter {
 public:
  Meter(HANDLE editor, DWORD editorPid, long editorUnix, HANDLE bridge, DWORD bridgePid, long bridgeUnix, long server)
      : editor_(editor), editorPid_(editorPid), editorUnix_(editorUnix), bridge_(bridge), bridgePid_(bridgePid),
        bridgeUnix_(bridgeUnix), server_(server) {}
  Cpu Now() const {
    Cpu c;
    c.editor = editorUnix_ ? UnixCpuMs(editorUnix_) : WindowsCpuMs(editor_, editorPid_);
    c.bridge = bridgeUnix_ ? UnixCpuMs(bridgeUnix_) : bridge_ ? WindowsCpuMs(bridge_, bridgePid_) : 0;
    c.server = UnixCpuMs(server_);
    return c;
  }
  // CPU over an idle period of ms (the period measured, not a wait for a
  // condition).
  Cpu Over(DWORD ms, double* wallMs) const {
    const Cpu a = Now();
    const double t0 = NowMs();
    Sleep(ms);
    *wallMs = NowMs() - t0;
    const Cpu b = Now();
    return Cpu{b.editor - a.editor, b.bridge - a.bridge, b.server - a.server};
  }

 private:
  HANDLE editor_;
  DWORD editorPid_;
  long editorUnix_;
  HANDLE bridge_;
  DWORD bridgePid_;
  long bridgeUnix_;
  long server_;
};

void PrintCpu(const char* what, const Cpu& c, double wallMs) {
  printf("  %s: editor %.0f ms + bridge %.0f ms + wineserver %.0f ms = %.0f ms, %.2f%% of one core\n", what, c.editor,
         c.bridge, c.server, c.Sum(), 100.0 * c.Sum() / wallMs);
}

// The offset of the body line `line` lines after heading n's line.
size_t OffsetInSection(const std::string& text, int n, int line) {
  size_t at = text.find(HeadingTitle(n) + "\r\n");
  if (at == std::string::npos) return 0;
  at = text.find("\r\n", at) + 2;
  for (int i = 0; i < line; ++i) at = text.find("\r\n", at) + 2;
  return at;
}

struct Delays {
  std::vector<double> edits, carets;
};

// Headings added near the end and the caret moved between sections, each
// timed to what the viewer shows. working: the writer's input comes first
// and TeraPad is in front.
Delays TimeEdits(const tpdouble::DoubleProcess& tp, HWND tree, std::string& text, long* items, int edits,
                 int headings, bool working, DWORD limitMs) {
  Delays d;
  for (int i = 0; i < edits; ++i) {
    const size_t at = text.size() - 100;
    const std::string heading = "\r\n//..追加" + std::to_string(i) + (working ? "w" : "a") + "\r\n";
    if (working) WriterInput();
    SendMessageA(tp.editor(), EM_SETSEL, at, at);
    double start = NowMs();
    SendMessageA(tp.editor(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(heading.c_str()));
    text.insert(at, heading);
    ++*items;
    const long expected = *items;
    bool ok = sktest::WaitUntil([&] { return TreeCount(tree) == expected; }, limitMs);
    d.edits.push_back(ok ? NowMs() - start : -1);

    // The caret into a section far from the last one, then back. The
    // heading's item is found first: a look at the selection alone is one
    // message, where reading the tree would be thousands.
    const int section = i % 2 == 0 ? headings / 3 : (2 * headings) / 3;
    const size_t caret = OffsetInSection(text, section, 5);
    const std::string title = HeadingTitle(section);
    HTREEITEM target = nullptr;
    for (const sktest::TreeItemInfo& item : sktest::ReadRemoteTree(tree))
      if (item.text == title) target = item.handle;
    if (working) WriterInput();
    start = NowMs();
    SendMessageA(tp.editor(), EM_SETSEL, caret, caret);
    ok = target && sktest::WaitUntil([&] { return SelectedItem(tree) == target; }, limitMs);
    d.carets.push_back(ok ? NowMs() - start : -1);
  }
  return d;
}

// The viewer's count part: the static child of its status bar, which shows
// the selected heading's count.
std::string CountPartText(HWND tree) {
  HWND status = FindWindowExA(GetParent(tree), nullptr, STATUSCLASSNAMEA, nullptr);
  HWND part = status ? FindWindowExA(status, nullptr, "Static", nullptr) : nullptr;
  char text[512] = "";
  if (part && IsWindowVisible(part)) SendMessageA(part, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

// Body-only edits at the caret (no heading changes, so no rebuild goes out,
// only the section lengths), each timed to new figures in the count part.
std::vector<double> TimeBodyEdits(const tpdouble::DoubleProcess& tp, HWND tree, int edits, DWORD limitMs) {
  std::vector<double> delays;
  for (int i = 0; i < edits; ++i) {
    const std::string before = CountPartText(tree);
    WriterInput();
    const double start = NowMs();
    SendMessageA(tp.editor(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("書き足し"));
    const bool ok = sktest::WaitUntil(
        [&] {
          const std::string now = CountPartText(tree);
          return !now.empty() && now != before;
        },
        limitMs);
    delays.push_back(ok ? NowMs() - start : -1);
    // Apart by more than the once-a-second bound, so each edit is timed alone.
    Sleep(1200);
  }
  return delays;
}

void PrintDelays(const char* what, const std::vector<double>& v, double goalMs) {
  printf("  %s: median %.0f ms, worst %.0f ms of %zu (goal %.0f ms; -1: not seen within the limit)\n", what,
         Median(v), Worst(v), v.size(), goalMs);
}

// One document size against the costly double: the idle minute with and
// without live mode, a change without input, and the writer's edits.
bool RunSize(sktest::ViewerProcess& viewer, size_t megabytes, int idleSeconds, int edits, long server,
             const char* doubleOptions, bool eventsPass) {
  int headings = 0;
  std::string text = MakeDocument(megabytes << 20, &headings);
  e2e::TempFolder docs("sk_live_bench");
  const std::string file = docs.File("manuscript.txt");
  e2e::WriteFileBytes(file, text);
  tpdouble::DoubleProcess tp;
  if (!tp.Start(tpdouble::kDouble073, std::string(doubleOptions) + " \"/doc:" + file + "\"")) {
    printf("double: %s\n", tp.error().c_str());
    return false;
  }
  HWND tree = viewer.tree();
  printf("%zu MB (%zu bytes, %d headings), double %s:\n", megabytes, text.size(), headings, doubleOptions);
  HANDLE tpProcess = OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, tp.pid());
  const long editorUnix = FindUnixProcess({"TeraPadDouble.exe", file});
  if (!editorUnix) printf("  (the double's Linux process was not found: its CPU is Wine's count)\n");

  // What one look's three questions cost from another process.
  {
    std::vector<double> looks;
    for (int i = 0; i < 5; ++i) {
      const double t0 = NowMs();
      DWORD s = 0, e = 0;
      SendMessageA(tp.editor(), EM_GETSEL, reinterpret_cast<WPARAM>(&s), reinterpret_cast<LPARAM>(&e));
      const LRESULT last = SendMessageA(tp.editor(), EM_LINEFROMCHAR, 0x7FFFFFFF, 0);
      SendMessageA(tp.editor(), EM_LINEINDEX, static_cast<WPARAM>(last), 0);
      looks.push_back(NowMs() - t0);
    }
    printf("  one look (caret, last line, its start) from another process: %.1f ms\n", Median(looks));
  }
  // What one read of the whole text costs from another process: its length,
  // then the text through the double's shared memory (the floor of every
  // edit's way to the outline).
  {
    std::vector<double> reads;
    for (int i = 0; i < 3; ++i) {
      const double t0 = NowMs();
      const LRESULT n = SendMessageA(tp.editor(), WM_GETTEXTLENGTH, 0, 0);
      char name[64];
      snprintf(name, sizeof name, "TeraPad_Map_%u", static_cast<unsigned>(reinterpret_cast<UINT_PTR>(tp.mainWindow())));
      HANDLE map = n >= 0 ? CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                               static_cast<DWORD>(n) + 1 + 256, name)
                          : nullptr;
      const bool ok = map && SendMessageA(tp.mainWindow(), TPD_TEXT_TRANSFER, 0, 0) != 0;
      if (map) {
        const void* view = MapViewOfFile(map, FILE_MAP_READ, 0, 0, 0);
        if (view) {
          std::string copy(static_cast<const char*>(view), static_cast<size_t>(n));
          UnmapViewOfFile(view);
        }
        CloseHandle(map);
      }
      reads.push_back(ok ? NowMs() - t0 : -1);
    }
    printf("  one text read (length, then shared memory) from another process: %.0f ms\n", Median(reads));
  }

  // The rebuild key's cost on the same document: one whole bridge run.
  double start = NowMs();
  e2e::BridgeRun rj = e2e::RunBridgeProcess("/rj /nj " + e2e::WindowOption(tp.mainWindow()), false);
  const double rebuildMs = NowMs() - start;
  long items = headings + 1;  // and the file node
  if (!rj.exited || TreeCount(tree) != items) {
    printf("rebuild run failed: %s\n", rj.Describe().c_str());
    return false;
  }
  printf("  one /rj /nj run: %.0f ms\n", rebuildMs);

  double wallMs = 0;
  Cpu without;
  if (!eventsPass) {
    without = Meter(tpProcess, tp.pid(), editorUnix, nullptr, 0, 0, server).Over(idleSeconds * 1000u, &wallMs);
    PrintCpu(("idle " + std::to_string(idleSeconds) + " s without live mode").c_str(), without, wallMs);
  }

  LiveBridge live;
  if (!live.Start(tp.mainWindow())) {
    printf("cannot start the live bridge\n");
    return false;
  }
  // The first outline of the live bridge has reached the viewer when its
  // count of transactions grew and the tree holds every heading; the bridge
  // then settles into its pauses.
  auto linkCount = [] {
    sktest::DdeTestClient dde;
    return dde.ConnectViewer() ? atol(dde.Request(ITEM_LINKCOUNT).c_str()) : -1L;
  };
  const long before = linkCount();
  sktest::WaitUntil([&] { return linkCount() > before + 5 && TreeCount(tree) == items; }, 120000);
  const long settled = tp.Query(TPD_Q_LINEINDEX);
  sktest::WaitUntil([&] { return tp.Query(TPD_Q_LINEINDEX) > settled; }, 120000);

  // The writer is elsewhere: the viewer is in front.
  BringToFront(viewer.mainWindow());
  if (!eventsPass) {
    const long looks0 = tp.Query(TPD_Q_LINEINDEX);
    const long reads0 = tp.Query(TPD_Q_TRANSFER);
    std::string window = e2e::WindowOption(tp.mainWindow());
    while (!window.empty() && window.back() == ' ') window.pop_back();
    const long bridgeUnix = FindUnixProcess({"Tobikane.exe", "/lv", window});
    const Cpu with = Meter(tpProcess, tp.pid(), editorUnix, live.process(), live.pid(), bridgeUnix, server)
                         .Over(idleSeconds * 1000u, &wallMs);
    PrintCpu(("idle " + std::to_string(idleSeconds) + " s with live mode").c_str(), with, wallMs);
    printf("    live mode's own share: %.0f ms more than without, %.2f%% of one core\n", with.Sum() - without.Sum(),
           100.0 * (with.Sum() - without.Sum()) / wallMs);
    printf("    (%ld looks, %ld text reads; goal: within 1%% of one core)\n", tp.Query(TPD_Q_LINEINDEX) - looks0,
           tp.Query(TPD_Q_TRANSFER) - reads0);

    // A change without any input, as TeraPad reloading its file: a heading
    // at the start, the caret there.
    const std::string added = "//.再読込\r\n";
    const double goal = megabytes <= 4 ? 5000 : 30000;
    SendMessageA(tp.editor(), EM_SETSEL, 0, 0);
    start = NowMs();
    SendMessageA(tp.editor(), EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>(added.c_str()));
    SendMessageA(tp.editor(), EM_SETSEL, 0, 0);
    text.insert(0, added);
    ++items;
    const long expected = items;
    const bool seen = sktest::WaitUntil([&] { return TreeCount(tree) == expected; }, 60000);
    printf("  change without input to the new outline: %.0f ms (goal %.0f ms)\n", seen ? NowMs() - start : -1.0,
           goal);

    if (!BringToFront(tp.mainWindow())) printf("  (TeraPad could not be brought to the front)\n");
    const Delays d = TimeEdits(tp, tree, text, &items, edits, headings, true, 10000);
    PrintDelays("writer working, heading added to the new outline", d.edits, megabytes <= 4 ? 1000 : 2000);
    PrintDelays("writer working, caret into another section to its heading selected", d.carets, 300);
    PrintDelays("writer working, body-only edit to new counts in the status line",
                TimeBodyEdits(tp, tree, edits, 10000), 2000);
  } else {
    const Delays d = TimeEdits(tp, tree, text, &items, edits, headings, false, 10000);
    PrintDelays("writer elsewhere, announced edit to the new outline", d.edits, megabytes <= 4 ? 1000 : 2000);
    PrintDelays("writer elsewhere, announced caret move to its heading selected", d.carets, 300);
  }

  live.Stop(tp.mainWindow());
  if (tpProcess) CloseHandle(tpProcess);
  tp.Stop();
  // The next size starts on an empty tree.
  sktest::DdeTestClient dde;
  if (dde.ConnectViewer()) dde.ExecuteText(CMD_GLOBALDELETEFILE);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int idleSeconds = argc > 1 ? std::max(1, atoi(argv[1])) : 60;
  const int edits = argc > 2 ? std::max(1, atoi(argv[2])) : 5;

  sktest::ViewerProcess viewer;
  if (!viewer.Start()) {
    printf("viewer: %s\n", viewer.error().c_str());
    return 1;
  }
  const long server = FindWineServer();
  if (!server) printf("(the wineserver of this prefix was not found: its CPU reads as 0)\n");
  // The passes to run: 4 and 20 MB, and the announcing double (a).
  const std::string passes = argc > 3 ? argv[3] : "4,20,a";
  bool ok = true;
  if (passes.find('4') != std::string::npos) ok = ok && RunSize(viewer, 4, idleSeconds, edits, server, "/editcost", false);
  if (passes.find("20") != std::string::npos) ok = ok && RunSize(viewer, 20, idleSeconds, edits, server, "/editcost", false);
  if (passes.find('a') != std::string::npos) ok = ok && RunSize(viewer, 4, idleSeconds, edits, server, "/editcost /announce", true);
  viewer.Stop();
  return ok ? 0 : 1;
}
