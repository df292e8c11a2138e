// Outline rebuild: TeraPad's heading lines sent to the viewer as one
// rebuild transaction.
#include <windows.h>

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
  const size_t len = strlen(documentPath);
  const char* stripped = documentPath + FileNameStart(documentPath, len);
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

  // TeraPad before 0.73 gives a long text slowly, piece by piece: it is read
  // once the transaction is open, while the viewer shows it is busy.
  OutlineDocument document{fileName, fileId.c_str(), nullptr, 0};
  document.readAfterStart = [&accessor](OutlineDocument& d) {
    d.text = accessor.GetText();
    d.textLength = d.text ? strlen(d.text) : 0;
  };
  const OutlineTransferResult sent = TransferOutline(client, syntax, document);
  if (!g_followUpSelection) {
    client.Disconnect();
    return;
  }
  // The follow-up selection works on the text just read. A viewer of this
  // build takes it on the same conversation with the syntax it has just
  // given; one built only to the link protocol gets the selection exchange as
  // that protocol has it: a conversation of its own that asks the syntax.
  HeadingSyntax selectSyntax = syntax;
  if (sent.extensions == 0) {
    client.Disconnect();
    client.Connect();
    selectSyntax = RequestHeadingSyntax(client);
  }
  std::string path;
  if (CurrentHeadingPath(accessor, selectSyntax, document.text, document.textLength, true, accessor.GetCaretLine(),
                         path)) {
    client.Poke(ITEM_SELECTITEM, path.c_str());
  }
  client.Disconnect();
}
