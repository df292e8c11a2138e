// Viewer request handling: what the viewer asked for (rebuild or jump) is
// picked up and carried out; an unknown window registers itself.
#include <windows.h>

#include <string>

#include "bridge/modes/modes.h"
#include "bridge/modes/section_move_run.h"
#include "bridge/terapad/dde_client.h"
#include "common/link_names.h"

void HandleViewerRequest() {
  CDdeClient& client = ViewerClient();
  const std::string fileId = FileIdText(g_teraPadWnd);
  std::string reply;  // a failed request leaves the previous answer in place

  client.Connect();
  client.Request(fileId.c_str(), reply);
  // A move made in the viewer is asked by its own item, of a viewer that
  // takes moves only, and before "__Request__", which never hands one out.
  const std::string move = reply == ANSWER_REGISTERED ? TakePendingSectionMove(client, fileId) : std::string();
  client.Disconnect();
  if (reply == ANSWER_NOFILE) {
    // Registration first; a request pending for another file stays.
    RebuildOutline();
    return;
  }
  if (!move.empty()) {
    RunSectionMove(move);
    return;
  }

  client.Connect();
  client.Request(ITEM_REQUEST, reply);
  client.Disconnect();
  if (reply == REQ_NOTHING) {
    client.Connect();
    client.Execute(CMD_ACTIVE);
    client.Disconnect();
    return;
  }
  if (reply == REQ_RESET) {
    RebuildOutline();
  } else {
    JumpToHeading();
  }
}
