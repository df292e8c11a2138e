// Heading jump: the heading path chosen in the viewer, followed segment by
// segment through TeraPad's text, moves TeraPad's caret to the last one.
#include <windows.h>

#include <cstring>
#include <string>

#include "bridge/modes/heading_rules_use.h"
#include "bridge/modes/messages.h"
#include "bridge/modes/modes.h"
#include "bridge/terapad/dde_client.h"
#include "bridge/terapad/terapad.h"
#include "common/link_names.h"
#include "common/text_rules.h"

namespace {

void ShowNotFound(const std::string& path) {
  const std::string message = "ジャンプすべき見出しがありません！！\n(" + path + ")";
  ShowBridgeMessage(message.c_str(), CAPTION_ERROR);
}

void GoToOffset(cls_TeraPad& accessor, size_t offset) {
  // The pane counts in the bytes of the text just read.
  const LRESULT line = SendMessageA(accessor.EditorPane(), EM_LINEFROMCHAR, static_cast<WPARAM>(offset), 0);
  accessor.GoToLine(static_cast<int>(line));
}

// With rules on, the path's segments are the headlines the rebuild sent:
// each line is classified as the rebuild classified it.
int JumpByRules(cls_TeraPad& accessor, const HeadingSyntax& syntax, const char* text, size_t len,
                const std::string& path) {
  size_t lineStart = 0;
  if (!FindPathInOutline(SyntaxOutline(syntax, text, len), path, &lineStart)) {
    ShowNotFound(path);
    return 0;
  }
  GoToOffset(accessor, lineStart);
  return 1;
}

}  // namespace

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
  // The rules, with the rank character that their headlines carry.
  HeadingSyntax syntax;
  RefreshHeadingSyntax(client, syntax);
  client.Disconnect();

  const char* text = accessor.GetText();
  if (path.empty() || !text) return 0;
  const size_t len = strlen(text);
  if (RulesOn(syntax) && syntax.headingString == headingString) return JumpByRules(accessor, syntax, text, len, path);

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
        ShowNotFound(path);
        return 0;
      }
      point = lineEnd;
    }
    if (isLast) break;
  }

  // The offset lies on the last found line.
  GoToOffset(accessor, point);
  return 1;
}
