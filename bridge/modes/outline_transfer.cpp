#include "bridge/modes/outline_transfer.h"

#include "bridge/modes/heading_rules_use.h"
#include "bridge/modes/section_lengths_send.h"
#include "bridge/terapad/dde_client.h"
#include "common/headline_bulk.h"
#include "common/link_extensions.h"
#include "common/link_names.h"
#include "common/text_rules.h"

namespace {

// Every headline's record, in text order: the same cut headlines go out in
// bulk or, to a viewer that does not know the bulk item, one by one.
struct RecordSink {
  std::string records;
  size_t used = 0;
};

void CollectHeadline(void* ctx, const char* line, size_t len) {
  RecordSink* sink = static_cast<RecordSink*>(ctx);
  sink->records.resize(sink->used + LINK_TEXT_KEEP + 1);
  AppendBulkRecord(&sink->records[0], sink->records.size(), &sink->used, line, len);
}

// One "__Headline__" per record, as a viewer built only to the link
// protocol expects.
void PokeEachHeadline(CDdeClient& client, const std::string& records) {
  std::string line;  // reused: a poke needs a NUL-terminated text
  size_t pos = 0, start = 0, keep = 0;
  while (NextBulkRecord(records.data(), records.size(), &pos, &start, &keep)) {
    line.assign(records, start, keep);
    client.Poke(ITEM_HEADLINE, line.c_str());
  }
}

// Bounded bulk pokes, to a viewer that said it takes them.
void PokeInBulk(CDdeClient& client, const std::string& records) {
  std::string chunk;
  size_t from = 0;
  do {
    const size_t end = BulkChunkEnd(records.data(), records.size(), from, LINK_BULK_LIMIT);
    chunk.assign(records, from, end - from);
    client.Poke(ITEM_HEADLINEBULK, chunk.c_str());
    from = end;
  } while (from < records.size());
}

}  // namespace

OutlineTransferResult TransferOutline(CDdeClient& client, const HeadingSyntax& syntax, OutlineDocument& document) {
  OutlineTransferResult result;
  // Asked before the transaction opens, so that a viewer built only to the
  // link protocol sees nothing but its items from "__FileName__" on.
  const unsigned extensions = ViewerExtensions(client);
  result.extensions = extensions;
  if (document.beforeNameItem) client.Poke(document.beforeNameItem, "");
  client.Poke(ITEM_FILENAME, document.fileName);
  client.Poke(ITEM_HIDEHANDLE, document.fileId);
  client.Poke(ITEM_RESETSTART, "");
  if (document.readAfterStart) document.readAfterStart(document);
  RecordSink sink;
  const bool rules = RulesOn(syntax);
  HeadingList outline;  // with rules on: every heading, marker or rule
  if (document.text && rules) {
    outline = SyntaxOutline(syntax, document.text, document.textLength);
    for (const HeadingEntry& e : outline) CollectHeadline(&sink, e.line.data(), e.line.size());
    result.headlines = outline.size();
  } else if (document.text) {
    result.headlines = ScanHeadlines(document.text, document.textLength, syntax.marker.data(),
                                     syntax.marker.size(), syntax.lineStart, CollectHeadline, &sink);
  }
  sink.records.resize(sink.used);
  if (extensions & EXT_BULK) {
    PokeInBulk(client, sink.records);  // the bare NUL when there is no headline
  } else {
    PokeEachHeadline(client, sink.records);
  }
  if (extensions & EXT_LENGTHS) result.lengthsSent = SendSectionLengths(client, syntax, document, &result.lengths);
  client.Poke(ITEM_RESETEND, "");
  return result;
}
