// In-process fixture of the tree tests: the real main window with its tree,
// stand-in editor windows whose handles serve as file IDs, an in-process view
// of the tree, and a watcher that records and closes every message box.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace treetest {

struct Node {
  std::string text;
  int image = -1;
  LPARAM data = 0;
  int depth = 0;
  bool expanded = false;
  bool selected = false;
  HTREEITEM handle = nullptr;
};
// Every item in display order (pre-order).
std::vector<Node> ReadTree();
// One line per item: two blanks per depth, "~" for a dummy heading, the
// text, "#image"; with state also "+" for an expanded item that has children
// and "*" for the selected one.
std::string Outline(bool withState = false);
HTREEITEM FindByText(const std::string& text, int nth = 0);

// Stand-in editors: ordinary windows of this process that record the keys
// posted to them. withFrame puts the editor two levels below a frame window,
// like an editor whose file windows are children of its main window.
struct Editor {
  HWND frame = nullptr;
  HWND wnd = nullptr;
  std::string id;  // the file ID: the window handle in decimal
};
Editor MakeEditor(bool withFrame);
void DestroyEditor(Editor* e);
// Keys posted to the editor so far (messages are pumped first).
std::vector<WPARAM> KeysOf(HWND editor);

// A message box seen (and closed with OK) by the watcher.
struct SeenBox {
  std::string caption;
  std::string text;
};
// Boxes of this process seen since the last call.
std::vector<SeenBox> TakeBoxes();

// File-node start and headlines as the link service hands them over.
void StartFile(const std::string& name, const std::string& id);
void AddLines(const std::vector<std::string>& lines);
void Pump();

// Creates the main window once per process; every test starts from an empty
// tree, default settings, idle, no pending request and an empty status line.
class TreeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  Editor NewEditor(bool withFrame = false);

 private:
  std::vector<Editor> editors_;
};

std::string StatusText();

}  // namespace treetest
