// The frame of the viewer's DDE service: who may connect, what unlisted
// names get, formats, shared state, the end of the service, and bad input.
#include <string>

#include "tests/wine/link/link_test_util.h"

namespace {

using linktest::ViewerTest;

constexpr int kIdmExit = 404;

TEST_F(ViewerTest, OnlyTheExactServiceAndTopicConnect) {
  struct Case {
    const char* service;
    const char* topic;
    bool accepted;
  };
  // Names that differ only in letter case cannot be told apart here: DDE
  // carries names as atoms, and the atom table hands the viewer the spelling
  // it registered. Every other difference must be refused.
  const Case cases[] = {
      {"Sorakane.exe", "DazaRIR", true},   {"Sorakane.exe", "System", false},
      {"Sorakane", "DazaRIR", false},      {"Sorakane.exe ", "DazaRIR", false},
      {"Sorakane.exe", "DazaRIR2", false}, {"Sorakane.ex", "DazaRI", false},
      {nullptr, "DazaRIR", false},         {"Sorakane.exe", nullptr, false},
      {nullptr, nullptr, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sktest::CanConnect(c.service, c.topic), c.accepted)
        << (c.service ? c.service : "(any)") << " / " << (c.topic ? c.topic : "(any)");
  }
}

TEST_F(ViewerTest, UnlistedNamesChangeNothingAndGetTheirAnswers) {
  EXPECT_FALSE(dde_.PokeText("__NoSuchItem__", "x"));
  EXPECT_FALSE(dde_.PokeText("__filename__", "x"));  // names are case-sensitive
  EXPECT_FALSE(dde_.ExecuteText("__NoSuchCommand__"));
  EXPECT_FALSE(dde_.ExecuteText("__sorakaneend__"));
  EXPECT_FALSE(dde_.ExecuteText(""));
  // An unlisted request is the registration check.
  EXPECT_EQ(dde_.Request("__NoSuchItem__"), "__NOFILE__");
  EXPECT_TRUE(viewer_.running());
  EXPECT_EQ(TreeText(), "");
  EXPECT_EQ(Status(), "DDE初期化成功");
}

TEST_F(ViewerTest, RequestsInAnyFormatAreAnsweredAsText) {
  const UINT custom = RegisterClipboardFormatA("SorakaneLinkTestFormat");
  for (UINT format : {static_cast<UINT>(CF_TEXT), static_cast<UINT>(CF_OEMTEXT), custom}) {
    std::string bytes;
    ASSERT_TRUE(dde_.RequestBytes("__GetMidashiStr__", &bytes, format)) << format;
    EXPECT_EQ(bytes, std::string("//", 3)) << "answer with its NUL, format " << format;
  }
}

TEST_F(ViewerTest, TwoClientsShareOneState) {
  sktest::DdeTestClient second;
  ASSERT_TRUE(second.ConnectViewer());
  ASSERT_TRUE(Rebuild("共有.txt", "4321", {"//.表"}));
  EXPECT_EQ(second.Request("4321"), "__RESISTEDFILE__");
  // The second client's current file is the first one's too.
  ASSERT_TRUE(second.PokeText("__HideHandle__", "4321"));
  EXPECT_TRUE(dde_.PokeText("__SelectItem__", "//.表"));
  EXPECT_EQ(SelectedText(), "表");
  EXPECT_EQ(second.Request("__GetHWND__"), "4321");
}

TEST_F(ViewerTest, EndCommandClosesTheViewerAndItsService) {
  EXPECT_TRUE(dde_.ExecuteText("__SorakaneEND__"));
  dde_.Disconnect();
  ASSERT_TRUE(viewer_.WaitForExit(10000));
  EXPECT_EQ(viewer_.exitCode(), 0u);
  EXPECT_FALSE(sktest::CanConnect("Sorakane.exe", "DazaRIR"));
}

TEST_F(ViewerTest, ClosingUnregistersTheNameBeforeTheWindowGoes) {
  PostMessageA(viewer_.mainWindow(), WM_CLOSE, 0, 0);
  dde_.Disconnect();
  ASSERT_TRUE(viewer_.WaitForExit(10000));
  EXPECT_FALSE(sktest::CanConnect("Sorakane.exe", "DazaRIR"));
}

// Bad input: nothing of it may crash the viewer or overrun a buffer.

TEST_F(ViewerTest, LongItemNamesNeverMatch) {
  // 255 bytes is the longest name DDE carries; a listed name padded to it
  // is another name.
  std::string padded = std::string("__ReSetEND__") + std::string(255 - 12, ' ');
  EXPECT_FALSE(dde_.PokeText(padded.c_str(), ""));
  std::string digits(255, '7');
  EXPECT_EQ(dde_.Request(digits.c_str()), "__NOFILE__");
  // Longer names do not survive as atoms: the transaction fails in the client.
  std::string tooLong(300, 'x');
  bool ok = true;
  dde_.Request(tooLong.c_str(), CF_TEXT, &ok);
  dde_.PokeText(tooLong.c_str(), "x");
  EXPECT_TRUE(ViewerAnswers());
}

TEST_F(ViewerTest, DataWithoutTerminatorIsReadUpToItsEnd) {
  ASSERT_TRUE(dde_.Poke("__FileName__", "abc", 3));
  ASSERT_TRUE(dde_.Poke("__HideHandle__", "77", 2));
  ASSERT_TRUE(dde_.Poke("__ReSetSTART__", "", 0));
  ASSERT_TRUE(dde_.Poke("__Headline__", "//.H", 4));
  ASSERT_TRUE(dde_.Poke("__ReSetEND__", "", 0));
  EXPECT_EQ(TreeText(), "abc(ID_77)\n  H\n");
  // Text stops at the first NUL even when more data follows.
  ASSERT_TRUE(dde_.Poke("__HideHandle__", "77\0" "99", 5));
  EXPECT_TRUE(dde_.Poke("__ExpandRank__", "1", 1));
  EXPECT_TRUE(dde_.Execute("__GlobalDeleteFile__\0junk", 25));
  EXPECT_EQ(TreeText(), "");
}

TEST_F(ViewerTest, MegabytePokesKeepTheirFirst255Bytes) {
  std::string name(1 << 20, 'n');
  ASSERT_TRUE(dde_.PokeText("__FileName__", name));
  ASSERT_TRUE(dde_.PokeText("__HideHandle__", "5"));
  ASSERT_TRUE(dde_.PokeText("__ReSetSTART__", ""));
  ASSERT_TRUE(dde_.PokeText("__Headline__", "//." + std::string(1 << 20, 'h')));
  ASSERT_TRUE(dde_.PokeText("__ReSetEND__", ""));
  EXPECT_FALSE(dde_.ExecuteText(std::string(1 << 20, 'e')));
  auto items = Tree();
  ASSERT_EQ(items.size(), 2u) << sktest::FormatTree(items);
  // The ID stays whole; the name gives way.
  EXPECT_EQ(items[0].text, std::string(255 - 6, 'n') + "(ID_5)");
  EXPECT_EQ(items[1].text, std::string(255 - 3, 'h'));
  EXPECT_EQ(dde_.Request("5"), "__RESISTEDFILE__");
}

TEST_F(ViewerTest, HeadlinesBeforeAnyFileStartLeaveTheViewerSound) {
  EXPECT_TRUE(dde_.PokeText("__Headline__", "//.迷子"));
  EXPECT_TRUE(dde_.PokeText("__Headline__", "//...迷子"));
  // Whatever became of them, file lookups and a rebuild still work.
  EXPECT_EQ(dde_.Request("0"), "__NOFILE__");
  ASSERT_TRUE(Rebuild("a.txt", "1234", {"//.A"}));
  EXPECT_EQ(dde_.Request("1234"), "__RESISTEDFILE__");
  EXPECT_EQ(SelectedText(), "a.txt(ID_1234)");
  EXPECT_TRUE(dde_.ExecuteText("__GlobalDeleteFile__"));
  EXPECT_EQ(dde_.Request("1234"), "__NOFILE__");
  EXPECT_TRUE(ViewerAnswers());
}

TEST_F(ViewerTest, EndWithoutTransactionClearsTheStatusAndStaysIdle) {
  EXPECT_EQ(Status(), "DDE初期化成功");
  EXPECT_TRUE(dde_.PokeText("__ReSetEND__", ""));
  EXPECT_EQ(Status(), "");
  // Idle: a command is carried out (the exit command closes the viewer).
  PostCommand(kIdmExit);
  EXPECT_TRUE(viewer_.WaitForExit(10000));
}

TEST_F(ViewerTest, TransferThatNeverEndsKeepsTheViewerBusyUntilAnyEnd) {
  ASSERT_TRUE(dde_.PokeText("__FileName__", "途中.txt"));
  ASSERT_TRUE(dde_.PokeText("__HideHandle__", "88"));
  ASSERT_TRUE(dde_.PokeText("__ReSetSTART__", ""));
  ASSERT_TRUE(dde_.PokeText("__Headline__", "//.途中"));
  dde_.Disconnect();
  EXPECT_EQ(Status(), "再構成中");
  // Busy: commands are ignored, the link still answers. Each request goes
  // through the viewer's queue behind what was posted before it: the first
  // behind the command, the second behind whatever the command posted (an
  // exit's close), so after both the command has had its whole effect.
  PostCommand(kIdmExit);
  ASSERT_TRUE(dde_.ConnectViewer());
  EXPECT_EQ(dde_.Request("88"), "__RESISTEDFILE__");
  EXPECT_EQ(dde_.Request("88"), "__RESISTEDFILE__");
  ASSERT_TRUE(viewer_.running());
  // Any later end frees it, and what arrived meanwhile is shown.
  ASSERT_TRUE(dde_.PokeText("__ReSetEND__", ""));
  EXPECT_EQ(Status(), "");
  EXPECT_EQ(TreeText(), "途中.txt(ID_88)\n  途中\n");
  PostCommand(kIdmExit);
  EXPECT_TRUE(viewer_.WaitForExit(10000));
}

TEST_F(ViewerTest, BusyViewerStillCloses) {
  ASSERT_TRUE(dde_.PokeText("__FileName__", "x.txt"));
  dde_.Disconnect();
  PostMessageA(viewer_.mainWindow(), WM_CLOSE, 0, 0);
  EXPECT_TRUE(viewer_.WaitForExit(10000));
  EXPECT_EQ(viewer_.exitCode(), 0u);
}

}  // namespace
