#include "tests/wine/e2e/viewer_suite.h"

#include "common/link_names.h"

namespace e2e {

sktest::ViewerProcess* ViewerSuite::viewer_ = nullptr;
std::string ViewerSuite::startError_;

void ViewerSuite::SetUpTestSuite() {
  viewer_ = new sktest::ViewerProcess;
  if (!viewer_->Start()) {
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

}  // namespace e2e
