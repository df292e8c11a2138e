// The bridge's run: process-wide values set by the entry, and its actions.
#pragma once
#include <windows.h>

#include <string>

#include "bridge/modes/command_line.h"

class CDdeClient;
class cls_TeraPad;

extern HWND g_teraPadWnd;          // 0 when there is none
extern char g_viewerPath[VIEWER_PATH_SIZE];  // "Sorakane.exe" unless "/mp" says otherwise
extern bool g_followUpSelection;   // off with "/nj"
CDdeClient& ViewerClient();        // the program's one client of the viewer

// A window handle as the viewer's file ID: signed decimal of its 32 bits.
std::string FileIdText(HWND wnd);

// How heading lines look, as the viewer answers on an open conversation;
// texts stay empty when a request fails.
struct HeadingSyntax {
  std::string headingString;
  std::string rankChars;
  bool lineStart;       // a marker counts only at a line's start
  std::string marker;   // heading string, then the rank characters
};
HeadingSyntax RequestHeadingSyntax(CDdeClient& client);

HWND FindTeraPadWindow();
bool StartViewer();
bool EnsureViewer();
// Reads the command line, settles the TeraPad window, runs one action.
void RunBridge(const char* commandLine);

void RebuildOutline();
int JumpToHeading();
// "/jm": its own conversation, syntax and text.
void SelectCurrentHeading(cls_TeraPad& accessor);
// The heading path around caretLine in text (read from the accessor from
// the document's start, whole or at least through the caret line); false
// when there is no heading at or above the caret line.
bool CurrentHeadingPath(cls_TeraPad& accessor, const HeadingSyntax& syntax, const char* text, size_t length,
                        bool wholeText, int caretLine, std::string& path);
void HandleViewerRequest();
