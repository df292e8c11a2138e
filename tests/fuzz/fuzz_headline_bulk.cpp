// Bulk records: whatever the headlines, packing and chunking and reading
// back give every headline cut as one poke keeps it; whatever a client
// pokes, the viewer's reading stays inside the data and keeps at most
// LINK_TEXT_KEEP bytes of a record.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "common/headline_bulk.h"
#include "common/link_names.h"
#include "common/text_rules.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzedDataProvider in(data, size);
  const size_t limit = in.ConsumeIntegralInRange<size_t>(0, 2000);
  std::vector<std::string> lines;
  while (in.remaining_bytes() > 0 && lines.size() < 64) {
    std::string l = in.ConsumeRandomLengthString(600);
    for (char& c : l)
      if (c == '\r' || c == '\n' || c == '\0') c = 'x';
    lines.push_back(l);
  }
  std::vector<char> buf(lines.size() * (LINK_TEXT_KEEP + 1) + 1);
  size_t used = 0;
  for (const std::string& l : lines)
    if (!AppendBulkRecord(buf.data(), buf.size(), &used, l.data(), l.size())) abort();
  // Exact copy of the records, so that a read past them is caught.
  char* records = static_cast<char*>(malloc(used ? used : 1));
  memcpy(records, buf.data(), used);
  std::vector<std::string> back;
  size_t from = 0;
  while (from < used) {
    const size_t end = BulkChunkEnd(records, used, from, limit);
    if (end <= from || end > used || records[end - 1] != LINK_BULK_RECORD_END) abort();
    size_t pos = from, start = 0, keep = 0;
    while (NextBulkRecord(records, end, &pos, &start, &keep)) {
      if (start + keep > end || keep > LINK_TEXT_KEEP) abort();
      back.emplace_back(records + start, keep);
    }
    from = end;
  }
  if (back.size() != lines.size()) abort();
  for (size_t i = 0; i < lines.size(); ++i) {
    const size_t cut = CharacterPrefix(lines[i].data(), lines[i].size(), LINK_TEXT_KEEP);
    if (back[i] != lines[i].substr(0, cut)) abort();
  }
  // The raw input as the text of any client's poke.
  char* raw = static_cast<char*>(malloc(size ? size : 1));
  if (size) memcpy(raw, data, size);
  const size_t rawLen = strnlen(raw, size);
  size_t pos = 0, start = 0, keep = 0, last = 0;
  while (NextBulkRecord(raw, rawLen, &pos, &start, &keep)) {
    if (start < last || start + keep > rawLen || pos > rawLen || (pos <= start && keep)) abort();
    if (memchr(raw + start, LINK_BULK_RECORD_END, keep)) abort();
    last = pos;
  }
  free(raw);
  free(records);
  return 0;
}
