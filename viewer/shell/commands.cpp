#include "viewer/shell/commands.h"

#include <shellapi.h>
#include <shlwapi.h>

#include <string>

#include "viewer/res/resource.h"
#include "viewer/settings/heading_rules_settings.h"
#include "viewer/settings/settings.h"
#include "viewer/settings/target_dialog.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/section_move.h"
#include "viewer/tree/tree.h"
#include "viewer/tree/tree_tools.h"

namespace {

// True when the shell started something for the file or program; no box of
// its own is shown when it cannot.
bool ShellOpen(const char* file, const char* parameters) {
  SHELLEXECUTEINFOA sei = {};
  sei.cbSize = sizeof sei;
  sei.fMask = SEE_MASK_FLAG_NO_UI;
  sei.lpFile = file;
  sei.lpParameters = parameters;
  sei.nShow = SW_SHOWNORMAL;
  return ShellExecuteExA(&sei) != FALSE;
}

DWORD g_helpOpenedAt;
bool g_helpOpened;

}  // namespace

bool HelpOpenedWithin(DWORD ms) { return g_helpOpened && GetTickCount() - g_helpOpenedAt < ms; }

void OpenHelp() {
  char help[MAX_PATH];
  if (!PathCombineA(help, g_exeDir, "readmeSorakane.txt")) return;
  // Quoted, so a folder with blanks reaches the program as one parameter.
  std::string quoted = std::string("\"") + help + "\"";
  bool opened = g_editorPath[0] == '\0' ? ShellOpen(help, nullptr) : ShellOpen(g_editorPath, quoted.c_str());
  // Without a program for text files (a fresh Wine prefix has none) the
  // shell opens nothing; Notepad is on every Windows and every Wine.
  if (!opened) ShellOpen("notepad.exe", quoted.c_str());
  // Starting the program may hold this thread for seconds on a slow machine;
  // requests that queued meanwhile belong to the same burst.
  g_helpOpenedAt = GetTickCount();
  g_helpOpened = true;
}

void DispatchCommand(HWND mainWnd, int command) {
  switch (command) {
    case IDM_REBUILD:
      RequestRebuild();
      return;
    case IDM_DELETE:
      DeleteSelectedFile();
      return;
    case IDM_JUMP:
      SendMessageA(g_hTree, WM_KEYDOWN, VK_RETURN, 0);
      return;
    case IDM_OPTION:
      RunModalDialog(mainWnd, "OptionDialog", OptionsDialogProc);
      return;
    case IDM_EXIT:
      PostMessageA(mainWnd, WM_CLOSE, 0, 0);
      return;
    case IDM_VERSION:
      RunModalDialog(mainWnd, "MYABOUT", AboutDialogProc);
      return;
    case IDM_HELP:
      OpenHelp();
      return;
    case IDM_COLLAPSEALL:
      SendMessageA(g_hTree, WM_TREE_COLLAPSEALL, 0, 0);
      return;
    case IDM_FILEUP:
      SendMessageA(g_hTree, WM_TREE_FILEUP, 0, 0);
      return;
    case IDM_FILEDOWN:
      SendMessageA(g_hTree, WM_TREE_FILEDOWN, 0, 0);
      return;
    case IDM_EXPANDALL:
      SendMessageA(g_hTree, WM_TREE_EXPANDALL, 0, 0);
      return;
    case IDM_EXPAND0:
      SendMessageA(g_hTree, WM_TREE_EXPANDRANK, 0, 0);
      return;
    case IDM_COPYOUTLINE:
      CopyOutline(mainWnd);
      return;
    case IDM_FINDHEADING:
      OpenHeadingSearch(mainWnd);
      return;
    case IDM_HEADINGRULES:
      RunModalDialog(mainWnd, "HEADINGRULES", HeadingRulesDialogProc);
      return;
    case IDM_SETTARGET:
      OpenTargetDialog(mainWnd);
      return;
    case IDM_MOVESECTIONUP:
    case IDM_MOVESECTIONDOWN:
    case IDM_PROMOTESECTION:
    case IDM_DEMOTESECTION:
      RequestSectionMove(command);
      return;
  }
  if (command >= IDM_EXPAND1 && command <= IDM_EXPAND9) {
    SendMessageA(g_hTree, WM_TREE_EXPANDRANK, static_cast<WPARAM>(command - IDM_EXPAND1 + 1), 0);
  } else if (command >= IDM_REBUILDEXPAND0 && command <= IDM_REBUILDEXPAND9) {
    SendMessageA(g_hTree, WM_TREE_REBUILDEXPAND, static_cast<WPARAM>(command - IDM_REBUILDEXPAND0), 0);
  }
  // 421 to 429 and anything else: nothing.
}
