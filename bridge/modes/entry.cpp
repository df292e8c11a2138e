// The run of the bridge: the command line, the TeraPad window, the viewer,
// and the one action.
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "bridge/modes/command_line.h"
#include "bridge/modes/heading_rules_use.h"
#include "bridge/modes/link_lock.h"
#include "bridge/modes/messages.h"
#include "bridge/modes/modes.h"
#include "bridge/modes/viewer_close_wait.h"
#include "bridge/terapad/dde_client.h"
#include "bridge/terapad/terapad.h"
#include "common/link_extensions.h"
#include "common/link_names.h"
#include "common/owned_handle.h"
#include "common/text_rules.h"

namespace {

const char TERAPAD_CLASS[] = "TTeraPadMainForm";
const char VIEWER_START_TITLE[] = "Sorakane起動中";
const DWORD VIEWER_IDLE_WAIT_MS = 10000;

// The lock of the running action, while it is held.
CLinkLock* g_heldLink = nullptr;

// Created before the entry runs and destroyed after it has returned; the
// service stays "Sorakane.exe" whatever "/mp" says.
CDdeClient g_viewerClient(LINK_SERVICE, LINK_TOPIC);

}  // namespace

// A viewer that has begun to shut down serves no more and is about to go: it
// counts as none, so that a run starts a new one (which waits for the old
// window to go) instead of talking to a service that is already gone.
bool ViewerWindowExists() { return ViewerWindowMarked(false); }

HWND g_teraPadWnd = nullptr;
char g_viewerPath[VIEWER_PATH_SIZE] = "Sorakane.exe";
bool g_followUpSelection = true;

CDdeClient& ViewerClient() { return g_viewerClient; }

HWND FindTeraPadWindow() {
  HWND foreground = GetForegroundWindow();
  if (foreground) {
    char className[260];
    if (GetClassNameA(foreground, className, sizeof className) > 0 &&
        strcmp(className, TERAPAD_CLASS) == 0) {
      return foreground;
    }
  }
  return FindWindowA(TERAPAD_CLASS, nullptr);
}

bool StartViewer() {
  // A new viewer waits for a closing one to go before it opens its window;
  // the limit for the new one to become ready starts after that, so that a
  // command given while a viewer finishes a long shutdown is not lost.
  WaitForClosingViewers(CLOSING_VIEWER_WAIT_MS);
  // The path is quoted so that one holding blanks names that program alone;
  // a bare name is still looked up as a command, the bridge's folder first.
  char commandLine[sizeof g_viewerPath + 2];
  bool started = false;
  if (ComposeViewerCommandLine(g_viewerPath, commandLine, sizeof commandLine)) {
    STARTUPINFOA startup;
    memset(&startup, 0, sizeof startup);
    startup.cb = sizeof startup;
    startup.lpTitle = const_cast<char*>(VIEWER_START_TITLE);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_SHOWNORMAL;
    PROCESS_INFORMATION process;
    memset(&process, 0, sizeof process);
    if (CreateProcessA(nullptr, commandLine, nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                       nullptr, &startup, &process)) {
      // A viewer that does not become idle in time is left running.
      const COwnedHandle thread(process.hThread), child(process.hProcess);
      started = WaitForInputIdle(child.Get(), VIEWER_IDLE_WAIT_MS) == 0;
    }
  }
  if (!started) ShowBridgeMessage("Sorakaneの起動に失敗しました。", CAPTION_START);
  return started;
}

bool EnsureViewer() { return ViewerWindowExists() || StartViewer(); }

void EndViewerLink() {
  if (g_heldLink) g_heldLink->Release();
}

namespace {

void RunAction(const BridgeOptions& options) {
  if (!ViewerWindowExists()) {
    if (StartViewer()) RebuildOutline();
  } else if (options.rebuild) {
    if (EnsureViewer()) RebuildOutline();
  } else if (options.selectCurrent) {
    if (g_teraPadWnd) {
      cls_TeraPad accessor(g_teraPadWnd);
      SelectCurrentHeading(accessor);
    }
  } else {
    HandleViewerRequest();
  }
}

}  // namespace

void RunBridge(const char* commandLine) {
  // A viewer that closes or dies in the middle of an exchange ends the
  // exchange within a moment, whatever it was waiting for.
  g_viewerClient.WatchPartner(ViewerWindowExists);
  BridgeOptions options;
  ParseBridgeCommandLine(commandLine, &options);
  // The handle text is taken as given; the accessor finds out whether it is
  // TeraPad's.
  g_teraPadWnd = reinterpret_cast<HWND>(static_cast<intptr_t>(options.teraPadWindow));
  if (!g_teraPadWnd) g_teraPadWnd = FindTeraPadWindow();
  CopyBounded(g_viewerPath, sizeof g_viewerPath, options.viewerPath);
  g_followUpSelection = options.followUpSelection;

  if (options.live) {
    // Runs until it is ended and takes the lock for each of its updates.
    RunLiveMode();  // starts the viewer itself, unless this run only ends a running one
    return;
  }
  // Another bridge (or the live outline) talking to the viewer now would
  // interleave its transactions with this action's; the viewer check comes
  // after the wait too, so that two first runs do not both start a viewer.
  // Past the wait this action gives up with a word rather than run into a
  // transfer that is still going: the user can press the key again, while an
  // interleaved rebuild would leave outlines silently wrong. When the lock
  // cannot be made at all the action runs as it would without one.
  CLinkLock lock;
  if (!lock.Held() && !lock.Unavailable()) {
    ShowBridgeMessage("別のTobikaneがSorakaneとの通信を終えないため、取りやめました。\n"
                      "しばらくしてからやり直してください。",
                      CAPTION_ERROR);
    return;
  }
  g_heldLink = &lock;
  RunAction(options);
  g_heldLink = nullptr;
}

std::string FileIdText(HWND wnd) {
  char text[16];
  snprintf(text, sizeof text, "%d", static_cast<int>(reinterpret_cast<intptr_t>(wnd)));
  return text;
}

unsigned ViewerExtensions(CDdeClient& client) {
  if (client.KnowsServerExtensions()) return client.ServerExtensions();
  std::string answer;
  // A failed request says nothing about the viewer: it is asked again next
  // time, and meanwhile it is sent only what every viewer takes.
  if (!client.Request(ITEM_EXTENSIONS, answer)) return 0;
  client.NoteServerExtensions(ParseLinkExtensions(answer.c_str()));
  return client.ServerExtensions();
}

HeadingSyntax RequestHeadingSyntax(CDdeClient& client) {
  std::string headingString, rankChars;
  client.Request(ITEM_GETMIDASHISTR, headingString);
  client.Request(ITEM_GETRANKCHAR, rankChars);
  HeadingSyntax syntax = MakeHeadingSyntax(headingString, rankChars);
  AskHeadingRules(client, syntax);
  return syntax;
}
