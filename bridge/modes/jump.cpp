// Heading jump: the heading path chosen in the viewer, followed segment by
// segment through TeraPad's text, moves TeraPad's caret to the last one.
#include <windows.h>

#include <cstring>
#include <string>

#include "bridge/modes/messages.h"
#include "bridge/modes/modes.h"
#include "bridge/terapad/dde_client.h"
#include "bridge/terapad/terapad.h"
#include "common/link_names.h"
#include "common/text_rules.h"

int JumpToHeading() {
  if (!g_teraPadWnd) {
    ShowBridgeMessage("ジャンプ対象のTeraPadがありません", CAPTION_ERROR);
    return 0;
  }
  cls_TeraPad accessor(g_teraPadWnd);

  CDdeClient& client = ViewerClient();
  client.Connect();
  std::string path;
  std::string headingString;
  client.Request(ITEM_MIDASHIJUMP, path);
  client.Request(ITEM_GETMIDASHISTR, headingString);
  const bool lineStart = headingString.empty();
  client.Disconnect();

  const char* text = accessor.GetText();
  if (path.empty() || !text) return 0;
  const size_t len = strlen(text);

  // Each segment is looked for after the line of the one before it: equal
  // headings are told apart by their ancestors alone.
  size_t point = 0;
  size_t pos = 0, segStart = 0, segLen = 0;
  bool isLast = false;
  while (NextPathSegment(path.data(), path.size(), &pos, &segStart, &segLen, &isLast)) {
    const char* seg = path.data() + segStart;
    if (!IsDummySegment(seg, segLen)) {
      size_t lineEnd = 0;
      if (!FindHeadingLine(text, len, point, seg, segLen, lineStart, LINK_TEXT_KEEP, &lineEnd)) {
        const std::string message = "ジャンプすべき見出しがありません！！\n(" + path + ")";
        ShowBridgeMessage(message.c_str(), CAPTION_ERROR);
        return 0;
      }
      point = lineEnd;
    }
    if (isLast) break;
  }

  // The offset lies on the last found line; the pane counts in the bytes of
  // the text just read.
  const LRESULT line = SendMessageA(accessor.EditorPane(), EM_LINEFROMCHAR, static_cast<WPARAM>(point), 0);
  accessor.GoToLine(static_cast<int>(line));
  return 1;
}
