// The bridge's run: process-wide values set by the entry, and its actions.
#pragma once
#include <windows.h>

#include <string>

#include "bridge/modes/command_line.h"
#include "common/heading_list.h"
#include "common/heading_syntax.h"
#include "common/line_index.h"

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
// The two syntax requests, then the rules of a viewer that takes them.
HeadingSyntax RequestHeadingSyntax(CDdeClient& client);
// What the viewer takes beyond the link protocol (flags of
// common/link_extensions.h), asked on an open conversation the first time
// and then known to that client for the rest of the run. A viewer built only to the link
// protocol answers 0, and is then sent only the link protocol's own items.
unsigned ViewerExtensions(CDdeClient& client);

// The name a document has in the tree: the last component of its path, or
// "無題" for a text without a file.
void DocumentFileName(const char* documentPath, char* name, size_t nameSize);

HWND FindTeraPadWindow();
bool StartViewer();
bool EnsureViewer();
bool ViewerWindowExists();
// Reads the command line, settles the TeraPad window, waits for the viewer
// link to be free and runs one action holding it (the live mode takes it for
// each of its updates instead).
void RunBridge(const char* commandLine);
// Lets the next bridge have the viewer link before this action has ended;
// an action that shows a message exchanges nothing more with the viewer.
void EndViewerLink();

void RebuildOutline();
int JumpToHeading();
// "/jm": its own conversation, syntax and text.
void SelectCurrentHeading(cls_TeraPad& accessor);
// The heading path around caretLine in text (read from the accessor from
// the document's start, whole or at least through the caret line); false
// when there is no heading at or above the caret line.
bool CurrentHeadingPath(cls_TeraPad& accessor, const HeadingSyntax& syntax, const char* text, size_t length,
                        bool wholeText, int caretLine, std::string& path);
// The same path for the copy's line caretLine, found in the copy alone (no
// message to TeraPad), for a caller that has checked that the pane cuts the
// copy into the lines of `lines` (built under rule); outline: the copy's
// headings as they are sent, which the heading rules climb.
bool CopyHeadingPath(const HeadingSyntax& syntax, const char* text, size_t length, LineBreaks rule,
                     const LineIndex& lines, const HeadingList& outline, size_t caretLine, std::string& path);
void HandleViewerRequest();
// "/lv": stays with the TeraPad window and keeps the viewer in step with it
// until the same command is given again, the window closes or the viewer ends.
void RunLiveMode();
