// CDdeClient against a DDE server of the tests' own and against the viewer.
#include <gtest/gtest.h>

#include <string>

#include "bridge/terapad/dde_client.h"
#include "common/link_names.h"
#include "doubles/terapad/double_control.h"
#include "tests/wine/bridge_terapad/dde_fixture_server.h"
#include "tests/wine/bridge_terapad/fixture_process.h"
#include "tests/wine/support/test_support.h"

namespace {

class DdeClientFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(server_.Start(&error)) << error;
    ASSERT_EQ(client_.IsInitialised(), 1);
    ASSERT_EQ(client_.Connect(), 1);
  }
  FixtureServer server_;
  CDdeClient client_{FIXTURE_SERVICE, FIXTURE_TOPIC};
};

TEST_F(DdeClientFixture, RepliesAreTakenUpToTheirFirstNulOrWhole) {
  const struct {
    const char* item;
    std::string expected;
  } cases[] = {
      {"nonul", "ABC"},                    // no NUL: all three bytes
      {"early", "AB"},                     // up to the first NUL
      {"text", "hello"},
      {"big", std::string(300000, 'x')},
  };
  for (const auto& c : cases) {
    std::string out = "previous";
    EXPECT_EQ(client_.Request(c.item, out), 1) << c.item;
    EXPECT_EQ(out, c.expected) << c.item;
  }
}

TEST_F(DdeClientFixture, PokeAndExecuteSendTheTextAndOneNul) {
  const struct {
    const char* text;
    const char* recorded;
  } pokes[] = {
      {"", "item|1|00"},            // the empty text is exactly one byte
      {"ab", "item|3|616200"},
      {"表", "item|3|955c00"},      // Shift_JIS bytes as they are
  };
  std::string record;
  for (const auto& p : pokes) {
    EXPECT_EQ(client_.Poke("item", p.text), 1) << p.text;
    ASSERT_EQ(client_.Request("lastpoke", record), 1);
    EXPECT_EQ(record, p.recorded);
  }
  EXPECT_EQ(client_.Execute("go"), 1);
  ASSERT_EQ(client_.Request("lastexec", record), 1);
  EXPECT_EQ(record, "3|676f00");
}

TEST_F(DdeClientFixture, RefusalsFail) {
  EXPECT_EQ(client_.Poke("refuse", "x"), 0);
  EXPECT_EQ(client_.Execute("refuse"), 0);
  std::string out = "kept";
  EXPECT_EQ(client_.Request("refuse", out), 0);
  EXPECT_EQ(out, "kept");
  // Windows' DDEML keeps the refusal's error until it is asked for, so the
  // next transaction that gets a result may fail once with it (Wine does
  // not keep it); a failure leaves the text alone, and the one after works.
  if (client_.Request("text", out) == 0) {
    EXPECT_EQ(out, "kept");
    EXPECT_EQ(client_.Request("text", out), 1);
  }
  EXPECT_EQ(out, "hello");
}

TEST_F(DdeClientFixture, BackToBackRequestsGetTheirOwnAnswers) {
  // Wine delivers a late acknowledgement after every answered request;
  // without the client's pumping every second request would fail or get
  // the answer before.
  for (int round = 0; round < 3; ++round) {
    ASSERT_EQ(client_.Disconnect(), 1);
    ASSERT_EQ(client_.Connect(), 1);
    for (int i = 0; i < 10; ++i) {
      const char* item = i % 2 ? "nonul" : "text";
      std::string out;
      ASSERT_EQ(client_.Request(item, out), 1) << round << "/" << i;
      EXPECT_EQ(out, i % 2 ? "ABC" : "hello") << round << "/" << i;
      ASSERT_EQ(client_.Poke("p", item), 1);
    }
  }
}

TEST_F(DdeClientFixture, DisconnectOnlyAfterConnect) {
  ASSERT_EQ(client_.Disconnect(), 1);
  EXPECT_EQ(client_.IsConnected(), 0);
  EXPECT_EQ(client_.Disconnect(), 0);
  std::string out = "kept";
  EXPECT_EQ(client_.Request("text", out), 0);
  EXPECT_EQ(out, "kept");
  EXPECT_EQ(client_.Poke("item", "x"), 0);
  EXPECT_EQ(client_.Execute("go"), 0);

  CDdeClient fresh(FIXTURE_SERVICE, FIXTURE_TOPIC);
  EXPECT_EQ(fresh.Disconnect(), 0);
  EXPECT_EQ(fresh.IsConnected(), 0);
  EXPECT_EQ(fresh.IsInitialised(), 1);
  // Nothing was changed by the failed disconnect: the client still connects.
  ASSERT_EQ(fresh.Connect(), 1);
  ASSERT_EQ(fresh.Request("text", out), 1);
  EXPECT_EQ(out, "hello");
}

HDDEDATA CALLBACK NoCallback(UINT, UINT, HCONV, HSZ, HSZ, HDDEDATA, ULONG_PTR, ULONG_PTR) { return nullptr; }

// Wine's DDEML turns a zero-byte reply into a refusal before it reaches the
// client, so the copy rule is tried on data handles made here.
TEST(DdeClient, ReplyCopyRule) {
  DWORD instance = 0;
  ASSERT_EQ(DdeInitializeA(&instance, NoCallback, APPCMD_CLIENTONLY, 0), static_cast<UINT>(DMLERR_NO_ERROR));
  const struct {
    std::string bytes;
    std::string expected;
  } cases[] = {
      {std::string(), ""},  // zero bytes: the empty text, and a success
      {std::string("ABC", 3), "ABC"},
      {std::string("AB\0CD", 5), "AB"},
      {std::string("表示\0", 5), "表示"},
  };
  for (const auto& c : cases) {
    HDDEDATA data = DdeCreateDataHandle(instance, reinterpret_cast<LPBYTE>(const_cast<char*>(c.bytes.data())),
                                        static_cast<DWORD>(c.bytes.size()), 0, nullptr, CF_TEXT, 0);
    ASSERT_NE(data, nullptr);
    std::string out = "previous";
    EXPECT_EQ(CopyReplyText(data, out), 1);
    EXPECT_EQ(out, c.expected);
    DdeFreeDataHandle(data);
  }
  DdeUninitialize(instance);
}

TEST(DdeClient, FailedConnectLeavesEveryTransactionFailing) {
  CDdeClient client("SkNoSuchService", "Nothing");
  ASSERT_EQ(client.IsInitialised(), 1);
  EXPECT_EQ(client.Connect(), 0);
  EXPECT_EQ(client.IsConnected(), 0);
  for (const char* preset : {"", "kept"}) {
    std::string out = preset;
    EXPECT_EQ(client.Request("__Request__", out), 0);
    EXPECT_EQ(out, preset);
  }
  EXPECT_EQ(client.Poke("__Headline__", "x"), 0);
  EXPECT_EQ(client.Execute("__SorakaneACTIVE__"), 0);
  EXPECT_EQ(client.Disconnect(), 0);
}

// The server goes silent inside a request and then ends without a word
// (killed), or stays silent while the check the client was given says its
// owner is gone (the bridge's: the viewer's window exists): the waiting
// request returns long before the server's stall or the 60 s time-out ends,
// and every later transaction of the conversation fails at once.
bool g_partnerPresent = true;
bool PartnerPresent() { return g_partnerPresent; }

struct PartnerEnd {
  FixtureServer* server;
  bool kill;
};

// Ends the partner once the server is inside its stall.
DWORD WINAPI EndPartnerWhenStalled(void* param) {
  const PartnerEnd* end = static_cast<const PartnerEnd*>(param);
  HANDLE stalled = CreateEventA(nullptr, TRUE, FALSE, FIXTURE_STALLED_EVENT);
  const bool inStall = stalled && WaitForSingleObject(stalled, 20000) == WAIT_OBJECT_0;
  if (stalled) CloseHandle(stalled);
  if (!inStall) return 1;
  if (end->kill) {
    end->server->Kill();
  } else {
    g_partnerPresent = false;
  }
  return 0;
}

double SecondsBetween(DWORD from, DWORD to) { return (to - from) / 1000.0; }

TEST(DdeClientPartnerEnd, WaitingRequestReturnsAndLaterTransactionsFailAtOnce) {
  const struct {
    const char* name;
    bool kill;
  } cases[] = {{"server killed", true}, {"partner check says gone", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HANDLE stalled = CreateEventA(nullptr, TRUE, FALSE, FIXTURE_STALLED_EVENT);
    ASSERT_NE(stalled, nullptr);
    ResetEvent(stalled);
    FixtureServer server;
    std::string error;
    ASSERT_TRUE(server.Start(&error)) << error;
    g_partnerPresent = true;
    CDdeClient client(FIXTURE_SERVICE, FIXTURE_TOPIC);
    client.WatchPartner(PartnerPresent);
    ASSERT_EQ(client.Connect(), 1);
    std::string out;
    ASSERT_EQ(client.Request("text", out), 1);
    EXPECT_FALSE(client.PartnerLost());

    PartnerEnd end{&server, c.kill};
    HANDLE ender = CreateThread(nullptr, 0, EndPartnerWhenStalled, &end, 0, nullptr);
    ASSERT_NE(ender, nullptr);
    out = "kept";
    const DWORD asked = GetTickCount();
    EXPECT_EQ(client.Request("stall", out), 0);
    const DWORD returned = GetTickCount();
    EXPECT_EQ(out, "kept");
    EXPECT_LT(SecondsBetween(asked, returned), FIXTURE_STALL_MS / 3000.0) << "the request waited out the stall";
    EXPECT_TRUE(client.PartnerLost());
    EXPECT_EQ(WaitForSingleObject(ender, 20000), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeThread(ender, &code);
    EXPECT_EQ(code, 0u) << "the server never reached its stall";
    CloseHandle(ender);

    // Each of these would otherwise post to a gone or silent server and
    // wait (a stalled one up to its stall): they fail without asking it.
    const DWORD later = GetTickCount();
    EXPECT_EQ(client.Request("text", out), 0);
    EXPECT_EQ(client.Poke("item", "x"), 0);
    EXPECT_EQ(client.Execute("go"), 0);
    EXPECT_LT(SecondsBetween(later, GetTickCount()), 5.0);
    EXPECT_EQ(out, "kept");
    server.Kill();
    CloseHandle(stalled);
  }
}

TEST(DdeClientViewer, SessionAgainstTheViewer) {
  sktest::ViewerProcess viewer;
  ASSERT_TRUE(viewer.Start()) << viewer.error();
  CDdeClient client(LINK_SERVICE, LINK_TOPIC);
  ASSERT_EQ(client.Connect(), 1);
  std::string out;
  EXPECT_EQ(client.Request(ITEM_GETMIDASHISTR, out), 1);
  EXPECT_EQ(out, "//");
  EXPECT_EQ(client.Request(ITEM_GETRANKCHAR, out), 1);
  EXPECT_EQ(out, ".");
  EXPECT_EQ(client.Request(ITEM_REQUEST, out), 1);
  EXPECT_EQ(out, REQ_NOTHING);
  EXPECT_EQ(client.Request("4242", out), 1);
  EXPECT_EQ(out, ANSWER_NOFILE);
  EXPECT_EQ(client.Disconnect(), 1);

  // A second session registers a file with an empty outline.
  ASSERT_EQ(client.Connect(), 1);
  EXPECT_EQ(client.Poke(ITEM_FILENAME, "a.txt"), 1);
  EXPECT_EQ(client.Poke(ITEM_HIDEHANDLE, "4242"), 1);
  EXPECT_EQ(client.Poke(ITEM_RESETSTART, ""), 1);
  EXPECT_EQ(client.Poke(ITEM_RESETEND, ""), 1);
  EXPECT_EQ(client.Request("4242", out), 1);
  EXPECT_EQ(out, ANSWER_REGISTERED);
  // What the viewer answers with 0 fails here, under Wine as on Windows.
  EXPECT_EQ(client.Poke("__NoSuchItem__", "x"), 0);
  EXPECT_EQ(client.Execute("__NoSuchCommand__"), 0);
  EXPECT_EQ(client.Execute(CMD_ACTIVE), 1);
  EXPECT_EQ(client.Disconnect(), 1);
  EXPECT_TRUE(viewer.Stop());
}

}  // namespace
