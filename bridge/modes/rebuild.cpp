// Outline rebuild: TeraPad's heading lines sent to the viewer as one
// rebuild transaction.
#include <windows.h>
#include <shlwapi.h>

#include <cstring>
#include <string>

#include "bridge/modes/messages.h"
#include "bridge/modes/modes.h"
#include "bridge/modes/outline_transfer.h"
#include "bridge/terapad/dde_client.h"
#include "bridge/terapad/terapad.h"
#include "common/link_names.h"
#include "common/text_rules.h"

namespace {

const char UNTITLED_NAME[] = "無題";

}  // namespace

// The path is stripped whole before it is bounded, so a long path still
// gives its file name; a name that does not fit is cut on a character
// boundary.
void DocumentFileName(const char* documentPath, char* name, size_t nameSize) {
  if (!documentPath || documentPath[0] == '\0') {
    CopyBounded(name, nameSize, UNTITLED_NAME);
    return;
  }
  std::string path(documentPath);
  PathStripPathA(&path[0]);
  const char* stripped = path.c_str();
  CopyBoundedN(name, nameSize, stripped, CharacterPrefix(stripped, strlen(stripped), nameSize - 1));
}

void RebuildOutline() {
  // Without a window, or with one whose editor pane never appeared, there is
  // neither path nor text to read: both count as no TeraPad at all.
  cls_TeraPad accessor(g_teraPadWnd);
  if (!accessor.EditorPane()) {
    ShowBridgeMessage("再構成対象のTeraPadがありません", CAPTION_ERROR);
    return;
  }
  char fileName[260];
  DocumentFileName(accessor.DocumentPath(), fileName, sizeof fileName);
  const std::string fileId = FileIdText(accessor.MainWindow());

  CDdeClient& client = ViewerClient();
  client.Connect();
  const HeadingSyntax syntax = RequestHeadingSyntax(client);

  const char* text = accessor.GetText();
  const OutlineDocument document{fileName, fileId.c_str(), text, text ? strlen(text) : 0};
  TransferOutline(client, syntax, document);

  // The follow-up selection uses the same syntax and text, on the same
  // conversation.
  std::string path;
  if (g_followUpSelection &&
      CurrentHeadingPath(accessor, syntax, text, document.textLength, true, accessor.GetCaretLine(), path)) {
    client.Poke(ITEM_SELECTITEM, path.c_str());
  }
  client.Disconnect();
}
