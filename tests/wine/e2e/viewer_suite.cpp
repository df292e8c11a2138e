/*
 * Shares one viewer process among a suite's tests and resets it over DDE before each; a failed
 * start leaves the pointer null, and every test then fails in SetUp with the saved reason.
 */
#include "tests/wine/e2e/viewer_suite.h"

#include "common/link_names.h"

namespace e2e {

sktest::ViewerProcess* ViewerSuite::viewer_ = nullptr;
std::string ViewerSuite::startError_;

void ViewerSuite::SetUpTestSuite() {
  viewer_ = new sktest::ViewerProcess;
  if (!viewer_->Start()) {
    // Copied first, because the error text belongs to the object deleted next.
    startError_ = viewer_->error();
    delete viewer_;
    viewer_ = nullptr;
  }
}

void ViewerSuite::TearDownTestSuite() {
  delete viewer_;
  viewer_ = nullptr;
}

void ViewerSuite::SetUp() {
  ASSERT_NE(viewer_, nullptr) << startError_;
  ASSERT_TRUE(viewer_->running());
  sktest::DdeTestClient dde;
  ASSERT_TRUE(dde.ConnectViewer());
  dde.ExecuteText(CMD_GLOBALDELETEFILE);
  dde.Request(ITEM_REQUEST);
  ASSERT_TRUE(sktest::ReadRemoteTree(tree()).empty());
}

void StopStartedViewer() {
  HWND main = FindWindowA(sktest::kViewerClass, nullptr);
  if (!main) return;
  DWORD pid = 0;
  GetWindowThreadProcessId(main, &pid);
  // Opened before the end command, while the pid still surely names the viewer; without a handle
  // only the window is waited for.
  HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, pid);
  {
    sktest::DdeTestClient dde;
    if (dde.ConnectViewer()) dde.ExecuteText(CMD_END);
  }
  if (process) {
    sktest::WaitUntil([&] { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }, 15000);
    CloseHandle(process);
  }
  sktest::WaitUntil([] { return FindWindowA(sktest::kViewerClass, nullptr) == nullptr; }, 5000);
}

}  // namespace e2e
