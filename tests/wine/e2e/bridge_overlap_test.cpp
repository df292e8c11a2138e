// Bridges that run at the same moment: two or three "/rj" started together,
// on different TeraPad windows or on the same one. The viewer's link state is
// one for all clients, so the outlines come out right only when the bridges
// take turns; every file must hold exactly its own headings, once.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bridge/modes/link_lock.h"
#include "common/link_names.h"
#include "doubles/terapad/double_control.h"
#include "tests/wine/e2e/e2e_support.h"
#include "tests/wine/e2e/viewer_suite.h"
#include "tests/wine/support/test_support.h"

namespace {

// Long enough that unserialised transfers overlap for certain, short enough
// for the double's single-read path.
constexpr int kHeadings = 400;

std::string IdText(HWND wnd) { return std::to_string(static_cast<int>(reinterpret_cast<intptr_t>(wnd))); }

// The document of file k: headings over three ranks with body lines between,
// each heading naming its file.
std::string Document(int k) {
  static const int kRanks[4] = {1, 2, 3, 2};
  std::string text;
  for (int i = 0; i < kHeadings; ++i) {
    text += "//" + std::string(static_cast<size_t>(kRanks[i % 4]), '.') + "F" + std::to_string(k) + "見出し" +
            std::to_string(i) + "\r\n本文\r\n";
  }
  return text;
}

// The tree lines below the file node that Document(k) gives.
std::string ExpectedHeadings(int k) {
  static const int kRanks[4] = {1, 2, 3, 2};
  std::string lines;
  for (int i = 0; i < kHeadings; ++i) {
    lines += std::string(static_cast<size_t>(kRanks[i % 4]) * 2, ' ') + "F" + std::to_string(k) + "見出し" +
             std::to_string(i) + "\n";
  }
  return lines;
}

// Every file node's text with the tree lines below it.
std::map<std::string, std::string> FileBlocks(const std::vector<sktest::TreeItemInfo>& items, int* nodes) {
  std::map<std::string, std::string> blocks;
  std::string* current = nullptr;
  *nodes = 0;
  for (const sktest::TreeItemInfo& item : items) {
    if (item.depth == 0) {
      ++*nodes;
      current = &blocks[item.text];
      continue;
    }
    if (current) *current += std::string(static_cast<size_t>(item.depth) * 2, ' ') + item.text + "\n";
  }
  return blocks;
}

struct OverlapCase {
  const char* name;
  int bridges;
  int files;  // bridge b serves file b % files
};

const OverlapCase kCases[] = {
    {"TwoFiles", 2, 2},
    {"ThreeFiles", 3, 3},
    {"TwoOnOneFile", 2, 1},
    {"ThreeOnOneFile", 3, 1},
    {"TwoOnOneFileAndAnother", 3, 2},
};

class BridgeWithOneViewer : public e2e::ViewerSuite {};

class BridgeOverlap : public BridgeWithOneViewer, public ::testing::WithParamInterface<OverlapCase> {};

TEST_P(BridgeOverlap, EveryFileHoldsExactlyItsOwnHeadingsAndEveryBridgeExitsZero) {
  const OverlapCase& c = GetParam();
  e2e::TempFolder docs;
  ASSERT_TRUE(docs.ok());
  std::vector<std::unique_ptr<tpdouble::DoubleProcess>> doubles;
  for (int k = 0; k < c.files; ++k) {
    const std::string file = docs.File("f" + std::to_string(k) + ".txt");
    ASSERT_TRUE(e2e::WriteFileBytes(file, Document(k)));
    doubles.emplace_back(new tpdouble::DoubleProcess);
    ASSERT_TRUE(doubles.back()->Start(tpdouble::kDouble073, "\"/doc:" + file + "\"")) << doubles.back()->error();
  }

  // All started before any is waited for; with the follow-up selection, so
  // that the selection's exchange is part of every run too.
  std::vector<std::unique_ptr<e2e::BridgeProcess>> bridges;
  for (int b = 0; b < c.bridges; ++b) {
    bridges.emplace_back(new e2e::BridgeProcess);
    ASSERT_TRUE(bridges.back()->Start("/rj " + e2e::WindowOption(doubles[b % c.files]->mainWindow())));
  }
  for (int b = 0; b < c.bridges; ++b) {
    const e2e::BridgeRun run = bridges[b]->Finish(false, 120000);
    EXPECT_TRUE(run.started && run.exited && run.exitCode == 0 && !run.box.found)
        << "bridge " << b << ": " << run.Describe();
  }

  int nodes = 0;
  const std::map<std::string, std::string> blocks = FileBlocks(sktest::ReadRemoteTree(viewer_->tree()), &nodes);
  EXPECT_EQ(nodes, c.files);
  for (int k = 0; k < c.files; ++k) {
    const std::string node = "f" + std::to_string(k) + ".txt(ID_" + IdText(doubles[k]->mainWindow()) + ")";
    const auto found = blocks.find(node);
    ASSERT_NE(found, blocks.end()) << node << " is missing";
    EXPECT_TRUE(found->second == ExpectedHeadings(k))
        << node << " holds " << std::count(found->second.begin(), found->second.end(), '\n') << " lines, not "
        << kHeadings << " of its own";
  }
  EXPECT_EQ(sktest::ReadStatusText(viewer_->status()), "") << "the last transfer ended the busy state";
}

INSTANTIATE_TEST_SUITE_P(Runs, BridgeOverlap, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<OverlapCase>& info) { return info.param.name; });

// With no viewer running: the first bridge starts it, the second finds it.
class BridgeOverlapWithoutViewer : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(FindWindowA(sktest::kViewerClass, nullptr), nullptr) << "a viewer runs already"; }
  void TearDown() override { e2e::StopStartedViewer(); }
};

TEST_F(BridgeOverlapWithoutViewer, TwoFirstRunsStartOneViewerAndBothFilesArrive) {
  e2e::TempFolder install("sk_e2e_install");
  ASSERT_TRUE(install.ok());
  for (const char* program : {"Tobikane.exe", "Sorakane.exe", "Hikite.dll"})
    ASSERT_TRUE(e2e::CopyProgram(program, install.path())) << program;
  e2e::TempFolder docs;
  std::vector<std::unique_ptr<tpdouble::DoubleProcess>> doubles;
  for (int k = 0; k < 2; ++k) {
    const std::string file = docs.File("f" + std::to_string(k) + ".txt");
    ASSERT_TRUE(e2e::WriteFileBytes(file, Document(k)));
    doubles.emplace_back(new tpdouble::DoubleProcess);
    ASSERT_TRUE(doubles.back()->Start(tpdouble::kDouble073, "\"/doc:" + file + "\"")) << doubles.back()->error();
  }
  e2e::BridgeProcess bridges[2];
  for (int k = 0; k < 2; ++k) {
    ASSERT_TRUE(bridges[k].Start("/rj /nj " + e2e::WindowOption(doubles[k]->mainWindow()),
                                 install.File("Tobikane.exe")));
  }
  for (int k = 0; k < 2; ++k) {
    const e2e::BridgeRun run = bridges[k].Finish(false, 120000);
    EXPECT_TRUE(run.started && run.exited && run.exitCode == 0 && !run.box.found) << "bridge " << k << ": "
                                                                                    << run.Describe();
  }
  EXPECT_EQ(sktest::CountTopLevelWindows(sktest::kViewerClass), 1);
  HWND main = FindWindowA(sktest::kViewerClass, nullptr);
  ASSERT_NE(main, nullptr);
  int nodes = 0;
  const std::map<std::string, std::string> blocks = FileBlocks(sktest::ReadRemoteTree(GetDlgItem(main, 152)), &nodes);
  EXPECT_EQ(nodes, 2);
  for (int k = 0; k < 2; ++k) {
    const std::string node = "f" + std::to_string(k) + ".txt(ID_" + IdText(doubles[k]->mainWindow()) + ")";
    const auto found = blocks.find(node);
    ASSERT_NE(found, blocks.end()) << node << " is missing";
    EXPECT_TRUE(found->second == ExpectedHeadings(k)) << node << " does not hold exactly its own headings";
  }
}

TEST_F(BridgeWithOneViewer, BridgeThatWaitsPastTheBoundSaysSoDoesNothingAndExitsZero) {
  e2e::TempFolder docs;
  ASSERT_TRUE(docs.ok());
  const std::string file = docs.File("w.txt");
  ASSERT_TRUE(e2e::WriteFileBytes(file, Document(0)));
  tpdouble::DoubleProcess tp;
  ASSERT_TRUE(tp.Start(tpdouble::kDouble073, "\"/doc:" + file + "\"")) << tp.error();

  // A holder that never lets go, as a bridge stuck in its exchanges would.
  CLinkLock stuck;
  ASSERT_TRUE(stuck.Held());
  // The bridge gets a bound of a few seconds instead of the product's 60 s,
  // through the variable it reads for tests alone (inherited).
  constexpr DWORD kBoundMs = 4000;
  ASSERT_TRUE(SetEnvironmentVariableA(LINK_LOCK_TEST_WAIT_VARIABLE, std::to_string(kBoundMs).c_str()));
  const DWORD started = GetTickCount();
  e2e::BridgeRun run = e2e::RunBridgeProcess("/rj " + e2e::WindowOption(tp.mainWindow()), true, std::string(),
                                             kBoundMs + 60000);
  const DWORD spent = GetTickCount() - started;
  SetEnvironmentVariableA(LINK_LOCK_TEST_WAIT_VARIABLE, nullptr);
  EXPECT_GE(spent, kBoundMs) << "the bridge gave up before its bound";
  EXPECT_TRUE(run.box.found) << run.Describe();
  EXPECT_EQ(run.box.caption, "SorakaneforTeraPadエラー");
  EXPECT_EQ(run.box.text, "別のTobikaneがSorakaneとの通信を終えないため、取りやめました。\n"
                          "しばらくしてからやり直してください。");
  EXPECT_TRUE(run.exited && run.exitCode == 0) << run.Describe();
  EXPECT_TRUE(sktest::ReadRemoteTree(viewer_->tree()).empty()) << "nothing may reach the viewer";
  EXPECT_EQ(tp.Query(TPD_Q_GETTEXT), 0) << "TeraPad's text is not read";

  // Once it is free, the same command goes through.
  stuck.Release();
  run = e2e::RunBridgeProcess("/rj /nj " + e2e::WindowOption(tp.mainWindow()), false);
  EXPECT_TRUE(run.exited && run.exitCode == 0 && !run.box.found) << run.Describe();
  EXPECT_EQ(sktest::ReadRemoteTree(viewer_->tree()).size(), static_cast<size_t>(kHeadings) + 1);
}

}  // namespace
