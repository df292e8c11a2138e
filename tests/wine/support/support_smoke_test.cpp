// The test support against the real viewer: start in a folder of its own,
// DDE conversation, status bar and tree reading, message-box watching, stop.
#include <gtest/gtest.h>

#include "tests/wine/support/test_support.h"

namespace {

TEST(TestSupport, StartsTalksReadsAndStopsTheViewer) {
  sktest::ViewerProcess viewer;
  ASSERT_TRUE(viewer.Start()) << viewer.error();
  EXPECT_NE(viewer.tree(), nullptr);
  EXPECT_EQ(sktest::ReadStatusText(viewer.status()), "DDE初期化成功");
  EXPECT_TRUE(sktest::ReadRemoteTree(viewer.tree()).empty());

  sktest::DdeTestClient dde;
  ASSERT_TRUE(dde.ConnectViewer());
  bool ok = false;
  EXPECT_EQ(dde.Request("__Request__", CF_TEXT, &ok), "__NOTHING__");
  EXPECT_TRUE(ok);
  EXPECT_FALSE(dde.PokeText("__NoSuchItem__", "x"));
  dde.Disconnect();

  EXPECT_TRUE(viewer.Stop());
  EXPECT_EQ(viewer.exitCode(), 0u);
  EXPECT_FALSE(sktest::CanConnect(sktest::kViewerService, sktest::kViewerTopic));
}

TEST(TestSupport, WatcherReadsAndClosesAMessageBoxOfThisProcess) {
  sktest::MessageBoxWatcher watcher(GetCurrentProcessId(), 5000);
  int pressed = MessageBoxA(nullptr, "本文のテキスト", "表題ソ", MB_OK);
  sktest::SeenBox seen = watcher.Wait();
  EXPECT_EQ(pressed, IDOK);
  ASSERT_TRUE(seen.found);
  EXPECT_EQ(seen.caption, "表題ソ");
  EXPECT_EQ(seen.text, "本文のテキスト");
}

}  // namespace
