// Helpers of the link tests: a viewer with one conversation, outline
// transfers, and a window of this process that plays an editor.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/wine/support/test_support.h"

namespace linktest {

// A viewer of the test's own and one conversation with it.
class ViewerTest : public ::testing::Test {
 protected:
  // The ini content (Shift_JIS) written before the start; empty: no file.
  virtual std::string Ini() const { return std::string(); }
  void SetUp() override;
  void TearDown() override;

  // "__FileName__", "__HideHandle__", "__ReSetSTART__", every line as
  // "__Headline__", "__ReSetEND__"; true when every poke was acknowledged.
  bool Rebuild(const std::string& name, const std::string& id, const std::vector<std::string>& lines);
  std::vector<sktest::TreeItemInfo> Tree() const { return sktest::ReadRemoteTree(viewer_.tree()); }
  std::string TreeText() const { return sktest::FormatTree(Tree()); }
  std::string SelectedText() const;
  std::string Status() const { return sktest::ReadStatusText(viewer_.status()); }
  // Posts a command to the viewer's main window and lets it run.
  void PostCommand(int command);
  // The viewer still answers over a new conversation.
  bool ViewerAnswers();

  sktest::ViewerProcess viewer_;
  sktest::DdeTestClient dde_;
};

// A hidden top-level window of this process whose handle serves as a file
// ID; it counts the key-downs the viewer posts to it.
class EditorWindow {
 public:
  EditorWindow();
  ~EditorWindow();
  HWND hwnd() const { return hwnd_; }
  std::string id() const;  // "%d" of the handle
  int keyDowns() const;
  WPARAM lastKey() const;

 private:
  HWND hwnd_ = nullptr;
};

inline constexpr char kSep[] = "\\\\\\";

}  // namespace linktest
