// A storm of random DDE transactions from two clients: known and unknown
// items, over-long names and data, data without a terminating NUL, Shift_JIS
// with stray lead bytes, interleaved transfers, headlines after their file was
// deleted and heading paths of every shape. Between them the viewer must keep
// answering "__Request__" and its tree must keep the model's invariants.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "common/link_names.h"
#include "tests/wine/storm/tree_invariants.h"
#include "tests/wine/support/test_support.h"

namespace {

// Closes every box of the viewer that opens, as a user would, until it ends.
class BoxCloser {
 public:
  explicit BoxCloser(DWORD pid) : pid_(pid) {
    thread_ = CreateThread(nullptr, 0, Run, this, 0, nullptr);
  }
  ~BoxCloser() {
    stop_ = true;
    if (thread_) {
      WaitForSingleObject(thread_, 10000);
      CloseHandle(thread_);
    }
  }
  long closed() const { return closed_; }

 private:
  static DWORD WINAPI Run(LPVOID self) {
    BoxCloser* b = static_cast<BoxCloser*>(self);
    while (!b->stop_) {
      HWND box = sktest::FindProcessWindow("#32770", b->pid_);
      if (box && IsWindowVisible(box)) {
        PostMessageA(box, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        ++b->closed_;
      }
      Sleep(30);  // polling, not waiting for a result
    }
    return 0;
  }
  DWORD pid_;
  HANDLE thread_ = nullptr;
  volatile bool stop_ = false;
  volatile long closed_ = 0;
};

class Storm {
 public:
  explicit Storm(unsigned seed) : rng_(seed) {}

  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  // Texts that mix ASCII, whole Shift_JIS characters and stray lead bytes.
  std::string Text(size_t maxLen) {
    static const char* const kPieces[] = {"a", "Z", " ", "\\", "\\\\\\", ".", "//", "(ID_", ")", "表", "ソ",
                                          "見出し", "\x81", "\x9f", "\xe0", "\xfc", "\t", "0", "9"};
    size_t len = static_cast<size_t>(Pick(static_cast<int>(maxLen) + 1));
    std::string s;
    while (s.size() < len) s += kPieces[Pick(sizeof kPieces / sizeof kPieces[0])];
    return s.substr(0, len);
  }

  std::string Id() { return std::to_string(1000 + Pick(6)); }

  std::string Headline() {
    std::string line = "//" + std::string(static_cast<size_t>(Pick(24)), '.');
    if (Pick(20) == 0) return line + std::string(300 + static_cast<size_t>(Pick(700)), 'x');  // over-long
    return line + Text(30);
  }

  std::string Path() {
    std::string p;
    int n = Pick(5);
    for (int i = 0; i < n; ++i) {
      if (i) p += PATH_SEPARATOR;
      switch (Pick(5)) {
        case 0: p += " "; break;
        case 1: break;  // empty segment
        case 2: p += Text(4); break;
        default: p += Headline(); break;
      }
    }
    if (Pick(50) == 0) p = std::string(100000, '\\');  // a path of separators only, very long
    return p;
  }

  // One random transaction on the client; answers whether it was sent.
  void Step(sktest::DdeTestClient& c) {
    static const char* const kRequests[] = {ITEM_REQUEST, ITEM_GETMIDASHISTR, ITEM_GETRANKCHAR, ITEM_GETHWND,
                                            ITEM_MIDASHIJUMP};
    static const char* const kExecutes[] = {CMD_ACTIVE,     CMD_REFRESHOPTION,    CMD_DELETEGHOSTFILE,
                                            CMD_FILEUP,     CMD_FILEDOWN,         CMD_ALLEXPAND,
                                            CMD_ALLCOLLAPSE, CMD_ARROWUP,         CMD_ARROWDOWN,
                                            CMD_ARROWRIGHT, CMD_ARROWLEFT,        CMD_GLOBALDELETEFILE};
    ++sent_;
    switch (Pick(21)) {
      case 0: c.Request(kRequests[Pick(5)]); break;
      case 1: c.Request(Id().c_str()); break;                      // registration check
      case 2: c.Request(Text(300).c_str()); break;                 // unknown or over-long names
      case 3: c.PokeText(ITEM_FILENAME, Text(Pick(4) ? 20 : 400)); break;
      case 4: c.PokeText(ITEM_HIDEHANDLE, Pick(10) ? Id() : Text(300)); break;
      case 5: c.PokeText(ITEM_RESETSTART, ""); break;
      case 6: case 7: case 8: c.PokeText(ITEM_HEADLINE, Headline()); break;
      case 9: c.PokeText(ITEM_RESETEND, ""); break;
      case 10: c.PokeText(ITEM_SELECTITEM, Path()); break;
      case 11: c.PokeText(ITEM_SETEXPANDRANK, std::to_string(Pick(25) - 3)); break;
      case 12: c.PokeText(ITEM_EXPANDRANK, std::to_string(Pick(25) - 3)); break;
      case 13: c.PokeText(ITEM_DELETEFILE, Id()); break;
      case 14: {  // data without a terminating NUL
        std::string d = Pick(2) ? Headline() : Text(600);
        c.Poke(Pick(2) ? ITEM_HEADLINE : ITEM_FILENAME, d.data(), static_cast<DWORD>(d.size()));
        break;
      }
      case 15: c.ExecuteText(kExecutes[Pick(sizeof kExecutes / sizeof kExecutes[0])]); break;
      case 16: c.ExecuteText(Text(300)); break;                    // unlisted commands
      case 17: c.PokeText(Text(40).c_str(), Text(40)); break;      // unlisted items
      case 18: {  // a whole transfer, then headlines after the file was deleted
        std::string id = Id();
        c.PokeText(ITEM_FILENAME, Text(12));
        c.PokeText(ITEM_HIDEHANDLE, id);
        c.PokeText(ITEM_RESETSTART, "");
        for (int i = Pick(8); i > 0; --i) c.PokeText(ITEM_HEADLINE, Headline());
        if (Pick(2)) c.PokeText(ITEM_DELETEFILE, id);
        for (int i = Pick(4); i > 0; --i) c.PokeText(ITEM_HEADLINE, Headline());
        c.PokeText(ITEM_RESETEND, "");
        sent_ += 6;
        break;
      }
      case 19:  // the error box of a delete with nothing selected
        if (Pick(2)) {
          c.Execute(CMD_DELETEFILE, sizeof CMD_DELETEFILE, 10000);
        } else {
          // Given up at once, and the conversation left: a late answer would
          // otherwise be taken for the next one's.
          c.Execute(CMD_DELETEFILE, sizeof CMD_DELETEFILE, 1);
          c.Disconnect();
          c.ConnectViewer();
        }
        break;
      default: {  // a megabyte poke
        std::string big(1 << 20, 'y');
        c.Poke(ITEM_HEADLINE, big.data(), static_cast<DWORD>(big.size()));
        break;
      }
    }
  }

  long sent() const { return sent_; }

 private:
  std::mt19937 rng_;
  long sent_ = 0;
};

TEST(DdeStorm, ViewerKeepsAnsweringAndTheTreeKeepsItsShape) {
  sktest::ViewerProcess viewer;
  ASSERT_TRUE(viewer.Start()) << viewer.error();
  BoxCloser closer(viewer.pid());
  sktest::DdeTestClient a, b;
  ASSERT_TRUE(a.ConnectViewer());
  ASSERT_TRUE(b.ConnectViewer());

  // The fixed seed makes every run the same; SK_STORM_SEED picks another one
  // for runs that hunt a rare fault.
  const char* seedText = getenv("SK_STORM_SEED");
  const unsigned seed = seedText && *seedText ? static_cast<unsigned>(strtoul(seedText, nullptr, 10)) : 20261220u;
  const int kRounds = 3000;
  Storm storm(seed);
  long failures = 0;
  double longestMs = 0;
  std::string firstFailure;
  std::vector<std::string> distinct;  // the first few different findings
  auto note = [&](const std::string& what) {
    ++failures;
    if (firstFailure.empty()) firstFailure = what;
    if (distinct.size() < 5) distinct.push_back(what);
  };
  for (int i = 0; i < kRounds; ++i) {
    storm.Step(storm.Pick(2) ? a : b);
    if (i % 10 == 9) {
      auto t = std::chrono::steady_clock::now();
      bool ok = false;
      std::string r = a.Request(ITEM_REQUEST, CF_TEXT, &ok);
      double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t).count();
      if (ms > longestMs) longestMs = ms;
      if (!ok || (r != REQ_NOTHING && r != REQ_RESET && r != REQ_MIDASHIJUMP)) {
        note("round " + std::to_string(i) + ": __Request__ answered \"" + r + "\"");
      }
    }
    if (i % 100 == 99) {
      std::string broken = CheckTreeInvariants(sktest::ReadRemoteTree(viewer.tree()));
      if (!broken.empty()) {
        note("round " + std::to_string(i) + ": " + broken);
      }
      ASSERT_TRUE(viewer.running()) << "viewer ended at round " << i;
    }
  }
  a.PokeText(ITEM_RESETEND, "");  // end any transfer the storm left open
  std::string broken = CheckTreeInvariants(sktest::ReadRemoteTree(viewer.tree()));
  printf("dde storm (seed %u): %ld transactions, %ld failures, longest __Request__ answer %.1f ms\n", seed,
         storm.sent(), failures, longestMs);
  for (const std::string& d : distinct) printf("  finding: %s\n", d.c_str());
  EXPECT_EQ(failures, 0) << firstFailure;
  EXPECT_EQ(broken, "");
  EXPECT_TRUE(viewer.Stop());
}

}  // namespace
