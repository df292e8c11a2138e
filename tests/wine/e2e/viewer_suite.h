// The end-to-end suites' fixture (kept apart from e2e_support, which the
// benchmarks use without a test framework).
#pragma once
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "tests/wine/support/test_support.h"

namespace e2e {

// One viewer for a whole suite, emptied before every test: no file, no
// request left pending from an earlier test.
class ViewerSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite();
  static void TearDownTestSuite();
  void SetUp() override;

  static HWND tree() { return viewer_->tree(); }
  static HWND viewerMain() { return viewer_->mainWindow(); }

  static sktest::ViewerProcess* viewer_;
  static std::string startError_;
};

// The viewer that a bridge run started: ended through its own service,
// waited for through its own process and its window.
void StopStartedViewer();

}  // namespace e2e
