// The link protocol: what every request, poke and execute of the viewer's
// DDE service does. All clients act on the one state below.
#include <cstdio>
#include <cstring>

#include "common/link_names.h"
#include "common/text_rules.h"
#include "viewer/link/link.h"
#include "viewer/settings/counting_settings.h"
#include "viewer/link/live_items.h"
#include "viewer/res/resource.h"
#include "viewer/settings/heading_rules_settings.h"
#include "viewer/settings/settings.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/tree.h"
#include "viewer/link/section_lengths_item.h"
#include "viewer/link/section_move_link.h"

namespace {

// A client that repeats the help command gets one help window for the burst,
// as it gets one box: a request within this time of the last one (opened or
// dropped), or of the end of the last opening, is dropped, so a steady storm
// opens nothing after the first.
const DWORD HELP_BURST_MS = 2000;
DWORD g_lastHelpRequest;
bool g_helpRequested;

void RequestHelp() {
  const DWORD now = GetTickCount();
  const bool inBurst =
      g_helpRequested && (now - g_lastHelpRequest < HELP_BURST_MS || HelpOpenedWithin(HELP_BURST_MS));
  g_helpRequested = true;
  g_lastHelpRequest = now;
  if (!inBurst) PostMessageA(g_hMainWnd, WM_COMMAND, MAKEWPARAM(IDM_HELP, 0), 0);
}

HTREEITEM SelectedTreeItem() { return g_hTree ? TreeView_GetSelection(g_hTree) : nullptr; }

std::string SelectedFileIdText() {
  HTREEITEM sel = SelectedTreeItem();
  char text[16];
  snprintf(text, sizeof text, "%d", sel ? static_cast<int>(FileIdOfItem(sel)) : -1);
  return text;
}

std::string SelectedHeadingPath() {
  HTREEITEM sel = SelectedTreeItem();
  return sel ? BuildHeadingPath(g_hTree, sel) : std::string();
}

void SelectItemByPath(HDDEDATA data) {
  RestoreIfMinimized(g_hMainWnd);
  std::string path = ReadWholeText(data);
  SelectHeadingKeepingMarks(path.c_str());
}

bool ExpandCurrentFile(const char* depthText) {
  RestoreIfMinimized(g_hMainWnd);
  HTREEITEM file = FindFileNode(ReadDecimal(OutlineTransfer().fileId));
  if (!file) return false;
  TreeView_SelectItem(g_hTree, file);
  SendMessageA(g_hTree, WM_TREE_EXPANDRANK, static_cast<WPARAM>(ReadDecimal(depthText)), 0);
  return true;
}

void KeyDownToTree(WPARAM key) { SendMessageA(g_hTree, WM_KEYDOWN, key, 0); }

}  // namespace

// "__SelectItem__" takes its heading path whole, however long it is; the
// text ends at the first NUL or at the end of the data.
std::string ReadWholeText(HDDEDATA data) {
  std::string text;
  if (!data) return text;
  DWORD size = DdeGetData(data, nullptr, 0, 0);
  if (size == 0) return text;
  text.resize(size);
  DWORD got = DdeGetData(data, reinterpret_cast<LPBYTE>(&text[0]), size, 0);
  text.resize(got < size ? got : size);
  size_t nul = text.find('\0');
  if (nul != std::string::npos) text.resize(nul);
  return text;
}

std::string AnswerRequest(const char* item) {
  CountLinkTransaction();
  if (strcmp(item, ITEM_LINKCOUNT) == 0) return LinkCountText();
  if (strcmp(item, ITEM_EXTENSIONS) == 0) {
    NoteExtensionsAsked();
    return LinkExtensionsAnswer();
  }
  if (strcmp(item, ITEM_HEADINGRULES) == 0) return HeadingRulesAnswer();
  if (strcmp(item, ITEM_COUNTING) == 0) return CountRulesText(g_countRules);
  std::string answer;
  if (AnswerSectionMoveRequest(item, &answer)) return answer;
  if (strcmp(item, ITEM_REQUEST) == 0) {
    answer = PendingRequest();
  } else if (strcmp(item, ITEM_GETMIDASHISTR) == 0) {
    answer = g_settings.headingString;
  } else if (strcmp(item, ITEM_GETRANKCHAR) == 0) {
    answer = g_settings.rankChar;
  } else if (strcmp(item, ITEM_GETHWND) == 0) {
    answer = SelectedFileIdText();
  } else if (strcmp(item, ITEM_MIDASHIJUMP) == 0) {
    answer = SelectedHeadingPath();
  } else {
    // The registration check: the item name is the client's own file ID.
    return FindFileNode(ReadDecimal(item)) ? ANSWER_REGISTERED : ANSWER_NOFILE;
  }
  ClearPendingRequest();
  return answer;
}

bool CarryOutPoke(const char* item, const char* data, HDDEDATA wholeData) {
  CountLinkTransaction();
  if (CarryOutLivePoke(item, wholeData)) return true;
  if (strcmp(item, ITEM_FILENAME) == 0) {
    BeginOutlineTransfer(data);
  } else if (strcmp(item, ITEM_HIDEHANDLE) == 0) {
    SetOutlineFileId(data);
  } else if (strcmp(item, ITEM_RESETSTART) == 0) {
    StartOutlineFile();
    NoteOutlineFileStarted(ReadDecimal(OutlineTransfer().fileId));
  } else if (strcmp(item, ITEM_HEADLINE) == 0) {
    AddOutlineHeadline(data);
  } else if (strcmp(item, ITEM_HEADLINEBULK) == 0) {
    AddOutlineHeadlines(wholeData);
    NoteBulkHeadlines();
  } else if (strcmp(item, ITEM_RESETEND) == 0) {
    EndOutlineTransfer();
  } else if (strcmp(item, ITEM_SELECTITEM) == 0) {
    SelectItemByPath(wholeData);
  } else if (strcmp(item, ITEM_SETEXPANDRANK) == 0) {
    SetOneShotExpandRank(ReadDecimal(data));
  } else if (strcmp(item, ITEM_EXPANDRANK) == 0) {
    return ExpandCurrentFile(data);
  } else if (strcmp(item, ITEM_DELETEFILE) == 0) {
    DeleteFileById(ReadDecimal(data));
  } else if (strcmp(item, ITEM_SECTIONLENGTHS) == 0) {
    return CarryOutSectionLengths(wholeData);
  } else if (CarryOutSectionMoveNote(item, data)) {
  } else {
    return false;
  }
  return true;
}

bool CarryOutExecute(const char* command) {
  CountLinkTransaction();
  struct TreeCommand {
    const char* name;
    UINT message;
    bool isKey;
  };
  static const TreeCommand kTreeCommands[] = {
      {CMD_FILEUP, WM_TREE_FILEUP, false},       {CMD_FILEDOWN, WM_TREE_FILEDOWN, false},
      {CMD_ALLEXPAND, WM_TREE_EXPANDALL, false}, {CMD_ALLCOLLAPSE, WM_TREE_COLLAPSEALL, false},
      {CMD_ARROWUP, VK_UP, true},                {CMD_ARROWDOWN, VK_DOWN, true},
      {CMD_ARROWRIGHT, VK_RIGHT, true},          {CMD_ARROWLEFT, VK_LEFT, true},
  };
  for (const TreeCommand& c : kTreeCommands) {
    if (strcmp(command, c.name) != 0) continue;
    if (c.isKey)
      KeyDownToTree(c.message);
    else
      SendMessageA(g_hTree, c.message, 0, 0);
    return true;
  }

  if (strcmp(command, CMD_ACTIVE) == 0) {
    RestoreAndActivate(g_hMainWnd);
  } else if (strcmp(command, CMD_END) == 0) {
    PostMessageA(g_hMainWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
  } else if (strcmp(command, CMD_REFRESHOPTION) == 0) {
    ApplySettings();
    SignalHeadingRulesChanged();
  } else if (strcmp(command, CMD_DELETEFILE) == 0) {
    DeleteSelectedFile();
  } else if (strcmp(command, CMD_DELETEGHOSTFILE) == 0) {
    DeleteGhostFiles();
  } else if (strcmp(command, CMD_GLOBALDELETEFILE) == 0) {
    DeleteAllFiles();
  } else if (strcmp(command, CMD_HELP) == 0) {
    // Ignored while a rebuild is open. Opening a document may wait on the
    // program it starts: the main window does it after this answer.
    if (!IsBusy()) RequestHelp();
  } else {
    return false;
  }
  return true;
}
