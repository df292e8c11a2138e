// Faults around the viewer and the bridge: a client that dies inside a
// transfer, the viewer closed while the bridge talks to it, the TeraPad
// window closed while the bridge reads it, a settings file that cannot be
// written, and a second viewer started during a transfer.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "common/link_names.h"
#include "doubles/terapad/double_control.h"
#include "tests/wine/e2e/e2e_support.h"
#include "tests/wine/support/test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point t) { return std::chrono::duration<double>(Clock::now() - t).count(); }

// A program of the build started without waiting for it.
struct Child {
  PROCESS_INFORMATION pi = {};
  bool Start(const std::string& program, const std::string& arguments) {
    std::string cmd = "\"" + program + "\" " + arguments;
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    return CreateProcessA(program.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi) != 0;
  }
  bool Wait(DWORD ms) {
    return sktest::WaitUntil([&] { return WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0; }, ms);
  }
  DWORD ExitCode() const {
    DWORD code = STILL_ACTIVE;
    GetExitCodeProcess(pi.hProcess, &code);
    return code;
  }
  ~Child() {
    if (!pi.hProcess) return;
    if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 99);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
  }
};

std::string Selected(HWND tree) {
  auto items = sktest::ReadRemoteTree(tree);
  const sktest::TreeItemInfo* s = sktest::SelectedItem(items);
  return s ? s->text : std::string();
}

void Rebuild(sktest::DdeTestClient& c, const std::string& name, const std::string& id, int headings) {
  c.PokeText(ITEM_FILENAME, name);
  c.PokeText(ITEM_HIDEHANDLE, id);
  c.PokeText(ITEM_RESETSTART, "");
  for (int i = 1; i <= headings; ++i) c.PokeText(ITEM_HEADLINE, "//.h" + std::to_string(i));
  c.PokeText(ITEM_RESETEND, "");
}

std::string ManyHeadings(int n, size_t fillerBytes = 0) {
  std::string doc;
  for (int i = 0; i < n; ++i) doc += "//.heading " + std::to_string(i) + "\r\ntext of the section\r\n";
  while (doc.size() < fillerBytes) doc += "filler line, no heading here, just words and words\r\n";
  return doc;
}

TEST(Faults, ClientThatDiesMidTransferLeavesTheViewerBusyUntilTheNextEnd) {
  sktest::ViewerProcess viewer;
  ASSERT_TRUE(viewer.Start()) << viewer.error();
  sktest::DdeTestClient c;
  ASSERT_TRUE(c.ConnectViewer());
  Rebuild(c, "a.txt", "1111", 2);

  Child dying;
  ASSERT_TRUE(dying.Start(sktest::ModuleDir() + "\\dying_client.exe", ""));
  ASSERT_TRUE(dying.Wait(20000));
  ASSERT_TRUE(sktest::WaitUntil([&] { return Selected(viewer.tree()) == "dead.txt(ID_4242)"; }, 5000));
  EXPECT_EQ(sktest::ReadStatusText(viewer.status()), "再構成中");

  // Busy: the tree ignores keys, but the service still answers.
  EXPECT_TRUE(c.ExecuteText(CMD_ARROWUP));
  EXPECT_EQ(Selected(viewer.tree()), "dead.txt(ID_4242)");
  EXPECT_EQ(c.Request(ITEM_REQUEST), REQ_NOTHING);

  // Any client's end of a transfer frees it.
  EXPECT_TRUE(c.PokeText(ITEM_RESETEND, ""));
  EXPECT_EQ(sktest::ReadStatusText(viewer.status()), "");
  EXPECT_TRUE(c.ExecuteText(CMD_ARROWUP));
  EXPECT_EQ(Selected(viewer.tree()), "a.txt(ID_1111)");
  EXPECT_TRUE(viewer.Stop());
}

// The viewer ends in the middle of a transfer, closed by its user or killed,
// on a quiet machine or with a busy loop on the one core the viewer and the
// bridge are pinned to: the bridge notices and ends within moments, in a
// single run ("/rj") as in the live outline ("/lv"), and never waits out the
// 60 s of a DDE transaction or tries the rest of the transfer one poke at a
// time.
struct ViewerEndCase {
  const char* name;
  const char* options;  // the bridge's, before its /wh
  bool kill;            // TerminateProcess, else WM_CLOSE
  bool busy;            // a busy loop on the pinned core
};

const ViewerEndCase kViewerEndCases[] = {
    {"RebuildClosedQuiet", "/rj /nj", false, false}, {"RebuildClosedBusy", "/rj /nj", false, true},
    {"RebuildKilledQuiet", "/rj /nj", true, false},  {"RebuildKilledBusy", "/rj /nj", true, true},
    {"LiveClosedQuiet", "/lv", false, false},        {"LiveClosedBusy", "/lv", false, true},
    {"LiveKilledQuiet", "/lv", true, false},         {"LiveKilledBusy", "/lv", true, true},
};

// Far below the 60 s a transaction may wait, far above the moment it takes.
constexpr double kBridgeEndSeconds = 10.0;

// Spins on one core until it is told to stop.
class BusyLoop {
 public:
  explicit BusyLoop(DWORD_PTR core) {
    thread_ = CreateThread(nullptr, 0, &BusyLoop::Run, this, CREATE_SUSPENDED, nullptr);
    if (thread_) {
      SetThreadAffinityMask(thread_, core);
      ResumeThread(thread_);
    }
  }
  ~BusyLoop() {
    InterlockedExchange(&stop_, 1);
    if (thread_) {
      WaitForSingleObject(thread_, 10000);
      CloseHandle(thread_);
    }
  }

 private:
  static DWORD WINAPI Run(void* self) {
    volatile unsigned spins = 0;
    while (!static_cast<BusyLoop*>(self)->stop_) ++spins;
    return 0;
  }
  HANDLE thread_ = nullptr;
  volatile LONG stop_ = 0;
};

// The lowest core this process may run on.
DWORD_PTR OneCore() {
  DWORD_PTR process = 0, system = 0;
  if (!GetProcessAffinityMask(GetCurrentProcess(), &process, &system) || !process) return 1;
  return process & (~process + 1);
}

class ViewerEnds : public ::testing::TestWithParam<ViewerEndCase> {};

TEST_P(ViewerEnds, WhileTheBridgeSendsTheOutlineTheBridgeEndsWithinMoments) {
  const ViewerEndCase& c = GetParam();
  sktest::ViewerProcess viewer;
  ASSERT_TRUE(viewer.Start()) << viewer.error();
  e2e::TempFolder dir;
  std::string doc = dir.File("many.txt");
  ASSERT_TRUE(e2e::WriteFileBytes(doc, ManyHeadings(6000)));
  tpdouble::DoubleProcess tp;
  ASSERT_TRUE(tp.Start(tpdouble::kDouble073, "/doc:\"" + doc + "\"")) << tp.error();

  const DWORD_PTR core = OneCore();
  std::unique_ptr<BusyLoop> busy;
  if (c.busy) {
    busy.reset(new BusyLoop(core));
    SetProcessAffinityMask(viewer.process(), core);
  }
  Child bridge;
  auto t0 = Clock::now();
  ASSERT_TRUE(bridge.Start(sktest::ModuleDir() + "\\Tobikane.exe",
                           std::string(c.options) + " " + e2e::WindowOption(tp.mainWindow())));
  if (c.busy) SetProcessAffinityMask(bridge.pi.hProcess, core);
  // A transfer has begun: an ordinary one shows 再構成中; a live one shows
  // nothing but its result, and its file node comes first.
  const bool live = std::string(c.options) == "/lv";
  ASSERT_TRUE(sktest::WaitUntil(
      [&] {
        return live ? SendMessageA(viewer.tree(), TVM_GETCOUNT, 0, 0) > 0
                    : sktest::ReadStatusText(viewer.status()) == "再構成中";
      },
      30000));
  if (c.kill) {
    ASSERT_TRUE(TerminateProcess(viewer.process(), 3));
  } else {
    PostMessageA(viewer.mainWindow(), WM_CLOSE, 0, 0);
  }
  ASSERT_TRUE(viewer.WaitForExit(30000)) << "the viewer did not end";
  const auto viewerEnded = Clock::now();
  // Generous, so that a slow end is measured and reported rather than cut.
  const bool ended = bridge.Wait(90000);
  const double after = SecondsSince(viewerEnded);
  printf("bridge ended %.1f s after the viewer (%s), %.1f s after its start\n", after, c.name, SecondsSince(t0));
  ASSERT_TRUE(ended) << "the bridge hangs after the viewer ended";
  EXPECT_LE(after, kBridgeEndSeconds) << "the bridge lingered after the viewer ended";
  EXPECT_EQ(bridge.ExitCode(), 0u);
  EXPECT_EQ(tp.Query(TPD_Q_SAME_AS_SNAPSHOT), 1);  // the document is as it was
}

INSTANTIATE_TEST_SUITE_P(Faults, ViewerEnds, ::testing::ValuesIn(kViewerEndCases),
                         [](const ::testing::TestParamInfo<ViewerEndCase>& info) { return info.param.name; });

TEST(Faults, TeraPadClosedWhileTheBridgeReadsItsText) {
  sktest::ViewerProcess viewer;
  // With the editor link on, Hikite would remove the closed window's file at
  // its next sweep; off, the file stays and shows that the transfer ended.
  ASSERT_TRUE(viewer.Start("[オプション]\r\n秀丸と連動するか=0\r\n", true)) << viewer.error();
  e2e::TempFolder dir;
  std::string doc = dir.File("big.txt");
  ASSERT_TRUE(e2e::WriteFileBytes(doc, ManyHeadings(50, 3 << 20)));
  tpdouble::DoubleProcess tp;
  // The old version: the bridge reads the text in pieces, deleting and undoing.
  ASSERT_TRUE(tp.Start(tpdouble::kDouble072, "/doc:\"" + doc + "\"")) << tp.error();
  HWND teraPad = tp.mainWindow();

  Child bridge;
  auto t0 = Clock::now();
  ASSERT_TRUE(bridge.Start(sktest::ModuleDir() + "\\Tobikane.exe", "/rj /nj " + e2e::WindowOption(teraPad)));
  ASSERT_TRUE(sktest::WaitUntil([&] { return tp.Query(TPD_Q_CLEAR) >= 2; }, 60000)) << "no chunked read seen";
  tp.Stop();
  ASSERT_TRUE(bridge.Wait(120000)) << "the bridge hangs after TeraPad closed";
  printf("bridge ended %.1f s after its start, TeraPad having closed mid-read\n", SecondsSince(t0));
  EXPECT_EQ(bridge.ExitCode(), 0u);
  // The transfer was closed all the same: the viewer is not left busy.
  EXPECT_TRUE(sktest::WaitUntil([&] { return sktest::ReadStatusText(viewer.status()) != "再構成中"; }, 10000));
  sktest::DdeTestClient c;
  ASSERT_TRUE(c.ConnectViewer());
  std::string id = std::to_string(static_cast<int>(reinterpret_cast<INT_PTR>(teraPad)));
  EXPECT_EQ(c.Request(id.c_str()), ANSWER_REGISTERED);
  EXPECT_TRUE(viewer.Stop());
}

TEST(Faults, ReadOnlySettingsFileIsLeftAsItWasAndTheViewerStillCloses) {
  const std::string ini = "[秀丸]\r\n起動キー=3\r\n";
  sktest::ViewerProcess viewer;
  ASSERT_TRUE(viewer.Start(ini, true)) << viewer.error();
  ASSERT_TRUE(SetFileAttributesA(viewer.iniPath().c_str(), FILE_ATTRIBUTE_READONLY));
  // Run as root, the read-only mark alone does not stop a write under Wine;
  // holding the file open without sharing does, for every user.
  HANDLE lock = CreateFileA(viewer.iniPath().c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(lock, INVALID_HANDLE_VALUE);
  sktest::MessageBoxWatcher watcher(viewer.pid(), 4000);
  EXPECT_TRUE(viewer.Stop());
  EXPECT_FALSE(watcher.Wait().found) << "a failed save must not be reported";
  CloseHandle(lock);
  SetFileAttributesA(viewer.iniPath().c_str(), FILE_ATTRIBUTE_NORMAL);
  EXPECT_EQ(viewer.ReadIni(), ini);
}


TEST(Faults, SecondViewerStartedDuringATransferLeavesTheTransferWhole) {
  sktest::ViewerProcess viewer;
  ASSERT_TRUE(viewer.Start()) << viewer.error();
  sktest::DdeTestClient c;
  ASSERT_TRUE(c.ConnectViewer());
  c.PokeText(ITEM_FILENAME, "two.txt");
  c.PokeText(ITEM_HIDEHANDLE, "2222");
  c.PokeText(ITEM_RESETSTART, "");
  for (int i = 1; i <= 5; ++i) c.PokeText(ITEM_HEADLINE, "//.h" + std::to_string(i));

  Child second;
  ASSERT_TRUE(second.Start(viewer.dir() + "\\Sorakane.exe", ""));
  ASSERT_TRUE(second.Wait(20000));
  EXPECT_EQ(second.ExitCode(), 0u);
  EXPECT_EQ(sktest::CountTopLevelWindows(sktest::kViewerClass), 1);

  for (int i = 6; i <= 10; ++i) c.PokeText(ITEM_HEADLINE, "//.h" + std::to_string(i));
  c.PokeText(ITEM_RESETEND, "");
  auto items = sktest::ReadRemoteTree(viewer.tree());
  ASSERT_EQ(items.size(), 11u) << sktest::FormatTree(items);
  EXPECT_EQ(items[0].text, "two.txt(ID_2222)");
  EXPECT_EQ(items[10].text, "h10");
  EXPECT_TRUE(viewer.Stop());
}

}  // namespace
