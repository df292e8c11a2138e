// One viewer per desktop: a second start restores and activates the running
// window and ends with 0; the first start with no settings file opens at
// (0, 0), 150 x 300.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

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

}  // namespace
