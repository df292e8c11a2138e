// One viewer per desktop: a second start restores and activates the running
// window and ends with 0, also when several starts race each other; the
// first start with no settings file opens at (0, 0), 150 x 300.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "tests/wine/support/test_support.h"

namespace {


TEST(SingleInstance, FirstStartWithoutSettingsOpensAtTheDefaultRectangle) {
  sktest::ViewerProcess viewer;
  ASSERT_TRUE(viewer.Start()) << viewer.error();
  RECT r = {};
  GetWindowRect(viewer.mainWindow(), &r);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right - r.left, 150);
  EXPECT_EQ(r.bottom - r.top, 300);
  EXPECT_EQ(sktest::ReadStatusText(viewer.status()), "DDE初期化成功");
  EXPECT_TRUE(viewer.Stop());
}

TEST(SingleInstance, SecondStartRestoresTheRunningWindowAndEndsWithZero) {
  sktest::ViewerProcess viewer;
  ASSERT_TRUE(viewer.Start()) << viewer.error();
  ShowWindow(viewer.mainWindow(), SW_MINIMIZE);
  ASSERT_TRUE(sktest::WaitUntil([&] { return IsIconic(viewer.mainWindow()) != 0; }, 5000));

  std::string program = viewer.dir() + "\\Sorakane.exe";
  std::string cmd = "\"" + program + "\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  ASSERT_TRUE(CreateProcessA(program.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi));
  EXPECT_EQ(WaitForSingleObject(pi.hProcess, 20000), WAIT_OBJECT_0);
  DWORD code = 99;
  GetExitCodeProcess(pi.hProcess, &code);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  EXPECT_EQ(code, 0u);

  EXPECT_TRUE(sktest::WaitUntil([&] { return IsIconic(viewer.mainWindow()) == 0; }, 5000)) << "not restored";
  EXPECT_EQ(sktest::CountTopLevelWindows(sktest::kViewerClass), 1);
  // The second process ended before it made a window or a service (Wine
  // has no DdeConnectList to count servers); the first one still answers.
  EXPECT_TRUE(sktest::CanConnect(sktest::kViewerService, sktest::kViewerTopic));
  EXPECT_TRUE(viewer.Stop());
}

// True when the window answers a message within a short time.
bool Answers(HWND wnd) {
  DWORD_PTR result = 0;
  return SendMessageTimeoutA(wnd, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 50, &result) != 0;
}

// A viewer that shuts down keeps its window for a while after its service is
// gone (saving, tearing the tree down). A start in that time is not a second
// instance: it waits for that viewer to go and then runs, serving.
TEST(SingleInstance, StartWhileTheViewerClosesWaitsForItAndThenRuns) {
  // A settings file with a long section of another program's keys makes the
  // shutdown (the file written key by key) long enough to start into.
  std::string ini = "[ほかのプログラム]\r\n";
  for (int i = 0; i < 200000; ++i) ini += "key" + std::to_string(i) + "=" + std::string(24, 'v') + "\r\n";
  sktest::ViewerProcess closing;
  ASSERT_TRUE(closing.Start(ini, true)) << closing.error();
  ASSERT_TRUE(sktest::WaitUntil([&] { return Answers(closing.mainWindow()); }, 20000)) << "not yet serving";
  PostMessageA(closing.mainWindow(), WM_SYSCOMMAND, SC_CLOSE, 0);
  // Busy saving: the window no longer answers at once.
  ASSERT_TRUE(sktest::WaitUntil([&] { return !Answers(closing.mainWindow()); }, 10000));
  ASSERT_TRUE(IsWindow(closing.mainWindow())) << "closed before the second start could come";

  const std::string program = closing.dir() + "\\Sorakane.exe";
  std::string cmd = "\"" + program + "\"";
  STARTUPINFOA si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi = {};
  ASSERT_TRUE(CreateProcessA(program.c_str(), &cmd[0], nullptr, nullptr, FALSE, 0, nullptr, closing.dir().c_str(),
                             &si, &pi));
  EXPECT_TRUE(closing.WaitForExit(20000));
  HWND second = nullptr;
  EXPECT_TRUE(sktest::WaitUntil([&] { return (second = sktest::FindProcessWindow(sktest::kViewerClass,
                                                                                  pi.dwProcessId)) != nullptr; },
                                20000))
      << "the second start ended without a viewer: " << (WaitForSingleObject(pi.hProcess, 0) == WAIT_OBJECT_0);
  EXPECT_TRUE(sktest::WaitUntil([] { return sktest::CanConnect(sktest::kViewerService, sktest::kViewerTopic); },
                                10000));
  EXPECT_EQ(sktest::CountTopLevelWindows(sktest::kViewerClass), 1);
  if (second) PostMessageA(second, WM_CLOSE, 0, 0);
  if (WaitForSingleObject(pi.hProcess, 15000) != WAIT_OBJECT_0) TerminateProcess(pi.hProcess, 1);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
}

// A folder of its own holding the viewer, so that the racing starts read and
// write a settings file of their own; removed with everything in it.
class ViewerFolder {
 public:
  ViewerFolder() {
    char temp[MAX_PATH] = "";
    DWORD n = GetTempPathA(sizeof temp, temp);
    if (n == 0 || n >= sizeof temp) return;
    char name[MAX_PATH];
    snprintf(name, sizeof name, "%ssk_race_%lu", temp, GetCurrentProcessId());
    if (!CreateDirectoryA(name, nullptr) && GetLastError() != ERROR_ALREADY_EXISTS) return;
    std::string from = sktest::ModuleDir();
    for (const char* file : {"Sorakane.exe", "Hikite.dll"}) {
      if (!CopyFileA((from + "\\" + file).c_str(), (std::string(name) + "\\" + file).c_str(), FALSE)) return;
    }
    dir_ = name;
  }
  ~ViewerFolder() {
    if (dir_.empty()) return;
    for (const char* file : {"Sorakane.exe", "Hikite.dll", "Sorakane.ini"}) DeleteFileA((dir_ + "\\" + file).c_str());
    RemoveDirectoryA(dir_.c_str());
  }
  const std::string& dir() const { return dir_; }

 private:
  std::string dir_;
};

// Starts that come in the same moment, as two editor commands do when the
// viewer is not running yet: every process is created suspended and all are
// let go together, several rounds over. Exactly one keeps running, with one
// window and a service that answers; every other one ends with 0.
TEST(SingleInstance, StartsAtTheSameMomentLeaveOneViewer) {
  ASSERT_EQ(FindWindowA(sktest::kViewerClass, nullptr), nullptr) << "a viewer is running already";
  ViewerFolder folder;
  ASSERT_FALSE(folder.dir().empty());
  const std::string program = folder.dir() + "\\Sorakane.exe";
  const int kStarts = 4;
  for (int round = 0; round < 5; ++round) {
    std::vector<PROCESS_INFORMATION> starts;
    for (int i = 0; i < kStarts; ++i) {
      std::string cmd = "\"" + program + "\"";
      STARTUPINFOA si = {};
      si.cb = sizeof si;
      PROCESS_INFORMATION pi = {};
      ASSERT_TRUE(CreateProcessA(program.c_str(), &cmd[0], nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                                 folder.dir().c_str(), &si, &pi));
      starts.push_back(pi);
    }
    for (const PROCESS_INFORMATION& pi : starts) ResumeThread(pi.hThread);

    // Every start but one ends by itself; the one left has the window.
    auto runningCount = [&] {
      int n = 0;
      for (const PROCESS_INFORMATION& pi : starts) n += WaitForSingleObject(pi.hProcess, 0) == WAIT_TIMEOUT;
      return n;
    };
    auto windowUp = [&] {
      for (const PROCESS_INFORMATION& pi : starts)
        if (sktest::FindProcessWindow(sktest::kViewerClass, pi.dwProcessId)) return true;
      return false;
    };
    EXPECT_TRUE(sktest::WaitUntil([&] { return runningCount() <= 1 && windowUp(); }, 30000))
        << "round " << round << ": " << runningCount() << " viewers still running";
    // A start that lost the race but has not yet ended would still be
    // counted; give the others a moment to finish before the count.
    sktest::WaitUntil([&] { return runningCount() <= 1; }, 3000);
    EXPECT_EQ(runningCount(), 1) << "round " << round;
    EXPECT_EQ(sktest::CountTopLevelWindows(sktest::kViewerClass), 1) << "round " << round;
    EXPECT_TRUE(sktest::CanConnect(sktest::kViewerService, sktest::kViewerTopic)) << "round " << round;
    for (const PROCESS_INFORMATION& pi : starts) {
      if (WaitForSingleObject(pi.hProcess, 0) != WAIT_OBJECT_0) continue;
      DWORD code = 99;
      GetExitCodeProcess(pi.hProcess, &code);
      EXPECT_EQ(code, 0u) << "round " << round;
    }

    // End whatever runs: each window is closed as the close box does.
    for (const PROCESS_INFORMATION& pi : starts) {
      if (HWND wnd = sktest::FindProcessWindow(sktest::kViewerClass, pi.dwProcessId)) PostMessageA(wnd, WM_CLOSE, 0, 0);
    }
    for (const PROCESS_INFORMATION& pi : starts) {
      if (WaitForSingleObject(pi.hProcess, 15000) != WAIT_OBJECT_0) {
        ADD_FAILURE() << "a viewer did not end";
        TerminateProcess(pi.hProcess, 1);
        WaitForSingleObject(pi.hProcess, 5000);
      }
      CloseHandle(pi.hThread);
      CloseHandle(pi.hProcess);
    }
    if (HasFailure()) break;
  }
}

}  // namespace
