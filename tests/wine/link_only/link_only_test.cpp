// Every way the bridge is run, against a viewer built only to the link
// protocol: the exchanges of each run, item by item and conversation by
// conversation, are exactly those of the protocol's client sequences. The one
// item beyond them is the extensions request, which such a viewer answers
// "__NOFILE__" without any effect; it comes once per run, right before
// "__FileName__" in a run that transfers an outline, or after the
// registration check when that finds the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/link_names.h"
#include "tests/wine/e2e/e2e_support.h"
#include "tests/wine/support/test_support.h"

namespace {

using e2e::BridgeRun;
using e2e::WindowOption;
using Log = std::vector<std::string>;

const char kStandInClass[] = "SorakaneMDIClass";
const char kSeparator[] = "\\\\\\";

std::string Join(const Log& log) {
  std::string out;
  for (const std::string& l : log) out += l + "\n";
  return out;
}

Log Concat(std::initializer_list<Log> parts) {
  Log out;
  for (const Log& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The stand-in viewer (link_only_viewer.exe), stopped by its own handle.
class StandIn {
 public:
  ~StandIn() { Stop(); }
  bool Start(const std::string& logPath, const std::string& options) {
    logPath_ = logPath;
    DeleteFileA(logPath.c_str());
    const std::string program = sktest::ModuleDir() + "\\link_only_viewer.exe";
    std::string commandLine = "\"" + program + "\" /log:" + logPath + (options.empty() ? "" : " " + options);
    STARTUPINFOA si = {};
    si.cb = sizeof si;
    if (!CreateProcessA(program.c_str(), &commandLine[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi_))
      return false;
    return sktest::WaitUntil([&] { return e2e::FileExists(logPath_); }, 20000);
  }
  // Every transaction since the start, in order (the start line left out).
  Log Read() const {
    std::string bytes;
    e2e::ReadFileBytes(logPath_, &bytes);
    Log log;
    size_t pos = 0;
    for (size_t end; (end = bytes.find('\n', pos)) != std::string::npos; pos = end + 1) {
      log.push_back(bytes.substr(pos, end - pos));
    }
    if (!log.empty() && log.front() == "ready") log.erase(log.begin());
    // A connect that fails on an error left pending by an earlier failed
    // transaction closes the conversation it opened at once: the stand-in
    // sees a conversation that carries no item, and the client tries again
    // with a fresh one. Only what conversations carry is compared.
    Log carried;
    for (size_t i = 0; i < log.size(); ++i) {
      if (log[i] == "connect" && i + 1 < log.size() && log[i + 1] == "disconnect") {
        ++i;
        continue;
      }
      carried.push_back(log[i]);
    }
    return carried;
  }
  void Stop() {
    if (!pi_.hProcess) return;
    HWND wnd = FindWindowA(kStandInClass, nullptr);
    if (wnd) PostMessageA(wnd, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(pi_.hProcess, 10000) != WAIT_OBJECT_0) {
      TerminateProcess(pi_.hProcess, 99);
      WaitForSingleObject(pi_.hProcess, 5000);
    }
    CloseHandle(pi_.hThread);
    CloseHandle(pi_.hProcess);
    pi_ = {};
  }

 private:
  PROCESS_INFORMATION pi_ = {};
  std::string logPath_;
};

// Caret on the body line under 二: the current heading is 二 under 一.
const std::vector<std::string> kLines = {"前書き", "//.一", "本文", "//..二", "本文の続き"};
const int kCaretLine = 4;
const std::string kPath = std::string("//.一") + kSeparator + "//..二";

class LinkOnlyViewer : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(FindWindowA(kStandInClass, nullptr), nullptr) << "a viewer runs already";
    ASSERT_TRUE(docs_.ok());
    std::string text;
    for (const std::string& l : kLines) text += l + "\r\n";
    ASSERT_TRUE(e2e::WriteFileBytes(docs_.File("old.txt"), text));
    ASSERT_TRUE(tp_.Start(tpdouble::kDouble073, "\"/doc:" + docs_.File("old.txt") + "\"")) << tp_.error();
    e2e::SetCaretLine(tp_, kCaretLine);
    id_ = std::to_string(static_cast<int>(reinterpret_cast<intptr_t>(tp_.mainWindow())));
  }
  void TearDown() override { tp_.Stop(); }

  // The outline transfer of the document, in one conversation; the
  // extensions are asked here unless the run has asked them already.
  Log Rebuild(bool asksExtensions = true) const {
    Log log = {"connect", std::string("request ") + ITEM_GETMIDASHISTR, std::string("request ") + ITEM_GETRANKCHAR};
    if (asksExtensions) log.push_back(std::string("request ") + ITEM_EXTENSIONS);
    const Log rest = {std::string("poke ") + ITEM_FILENAME + " old.txt",
            std::string("poke ") + ITEM_HIDEHANDLE + " " + id_,
            std::string("poke ") + ITEM_RESETSTART + " ",
            std::string("poke ") + ITEM_HEADLINE + " //.一",
            std::string("poke ") + ITEM_HEADLINE + " //..二",
            std::string("poke ") + ITEM_RESETEND + " ",
            "disconnect"};
    log.insert(log.end(), rest.begin(), rest.end());
    return log;
  }
  // The current-heading selection, in a conversation of its own.
  static Log Select() {
    return {"connect", std::string("request ") + ITEM_GETMIDASHISTR, std::string("request ") + ITEM_GETRANKCHAR,
            std::string("poke ") + ITEM_SELECTITEM + " " + kPath, "disconnect"};
  }
  // The registration check; for a registered file the extensions are asked
  // on the same conversation (a move the viewer keeps is asked only of a
  // viewer that takes moves).
  Log AskRegistered(bool registered) const {
    if (!registered) return {"connect", "request " + id_, "disconnect"};
    return {"connect", "request " + id_, std::string("request ") + ITEM_EXTENSIONS, "disconnect"};
  }
  static Log AskRequest() { return {"connect", std::string("request ") + ITEM_REQUEST, "disconnect"}; }

  e2e::TempFolder docs_{"sk_link_only"};
  tpdouble::DoubleProcess tp_;
  std::string id_;
};

TEST_F(LinkOnlyViewer, EveryRunSendsExactlyTheProtocolsSequences) {
  const struct {
    const char* what;
    const char* options;     // before the window option
    bool registered;         // the stand-in holds the file already
    const char* pending;     // its pending request
    Log want;
  } cases[] = {
      {"/rj", "/rj ", false, "__NOTHING__", Concat({Rebuild(), Select()})},
      {"/rj /nj", "/rj /nj ", false, "__NOTHING__", Rebuild()},
      {"/jm", "/jm ", true, "__NOTHING__", Select()},
      {"unknown window", "", false, "__ReSet__", Concat({AskRegistered(false), Rebuild(), Select()})},
      {"nothing pending", "", true, "__NOTHING__",
       Concat({AskRegistered(true), AskRequest(), {"connect", std::string("execute ") + CMD_ACTIVE, "disconnect"}})},
      {"rebuild pending", "", true, "__ReSet__",
       Concat({AskRegistered(true), AskRequest(), Rebuild(false), Select()})},
      {"rebuild pending, /nj", "/nj ", true, "__ReSet__", Concat({AskRegistered(true), AskRequest(), Rebuild(false)})},
      {"jump pending", "", true, "__MidashiJump__",
       Concat({AskRegistered(true), AskRequest(),
               {"connect", std::string("request ") + ITEM_MIDASHIJUMP, std::string("request ") + ITEM_GETMIDASHISTR,
                "disconnect"}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    e2e::SetCaretLine(tp_, kCaretLine);
    StandIn viewer;
    std::string options = std::string("/pending:") + c.pending + " /jump:" + kPath;
    if (c.registered) options += " /known:" + id_;
    ASSERT_TRUE(viewer.Start(docs_.File("log.txt"), options));
    BridgeRun run = e2e::RunBridgeProcess(c.options + WindowOption(tp_.mainWindow()), false);
    EXPECT_TRUE(run.exited && run.exitCode == 0 && !run.box.found) << run.Describe();
    viewer.Stop();
    EXPECT_EQ(Join(viewer.Read()), Join(c.want));
  }
  // The jump went where the stand-in's path says: the line of 二.
  EXPECT_EQ(e2e::CaretLine(tp_), 3);
}

TEST_F(LinkOnlyViewer, LiveOutlineSendsTheTransferAndTheSelectionOnly) {
  StandIn viewer;
  ASSERT_TRUE(viewer.Start(docs_.File("log.txt"), ""));
  e2e::BridgeProcess live;
  ASSERT_TRUE(live.Start("/lv " + WindowOption(tp_.mainWindow())));
  Log want = Rebuild();
  want.insert(want.end() - 1, std::string("poke ") + ITEM_SELECTITEM + " " + kPath);
  EXPECT_TRUE(sktest::WaitUntil([&] { return viewer.Read().size() >= want.size(); }, 20000)) << Join(viewer.Read());
  // A caret move into the other section: the selection alone.
  e2e::SetCaretLine(tp_, 2);
  const Log selection = {"connect", std::string("poke ") + ITEM_SELECTITEM + " //.一", "disconnect"};
  want.insert(want.end(), selection.begin(), selection.end());
  EXPECT_TRUE(sktest::WaitUntil([&] { return viewer.Read().size() >= want.size(); }, 10000)) << Join(viewer.Read());

  BridgeRun second = e2e::RunBridgeProcess("/lv " + WindowOption(tp_.mainWindow()), false);
  EXPECT_TRUE(second.exited && second.exitCode == 0 && !second.box.found) << second.Describe();
  const BridgeRun first = live.Finish(false, 10000);
  EXPECT_TRUE(first.exited && first.exitCode == 0) << first.Describe();
  viewer.Stop();
  EXPECT_EQ(Join(viewer.Read()), Join(want));
}

}  // namespace
