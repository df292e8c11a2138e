#include "bridge/modes/outline_transfer.h"

#include "bridge/terapad/dde_client.h"
#include "common/link_names.h"
#include "common/text_rules.h"

namespace {

struct HeadlineSink {
  CDdeClient* client;
  std::string line;  // reused: a poke needs a NUL-terminated text
};

void PokeHeadline(void* ctx, const char* line, size_t len) {
  HeadlineSink* sink = static_cast<HeadlineSink*>(ctx);
  sink->line.assign(line, CharacterPrefix(line, len, LINK_TEXT_KEEP));
  sink->client->Poke(ITEM_HEADLINE, sink->line.c_str());
}

}  // namespace

OutlineTransferResult TransferOutline(CDdeClient& client, const HeadingSyntax& syntax,
                                      const OutlineDocument& document) {
  OutlineTransferResult result;
  client.Poke(ITEM_FILENAME, document.fileName);
  client.Poke(ITEM_HIDEHANDLE, document.fileId);
  if (document.beforeStartItem) client.Poke(document.beforeStartItem, "");
  client.Poke(ITEM_RESETSTART, "");
  if (document.text) {
    HeadlineSink sink{&client, std::string()};
    result.headlines = ScanHeadlines(document.text, document.textLength, syntax.marker.data(),
                                     syntax.marker.size(), syntax.lineStart, PokeHeadline, &sink);
  }
  client.Poke(ITEM_RESETEND, "");
  return result;
}
