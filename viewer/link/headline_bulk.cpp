// "__HeadlineBulk__": many headlines of a rebuild in one poke, each inserted
// exactly as a single "__Headline__" poke is.
#include <cstring>

#include "common/headline_bulk.h"
#include "common/link_names.h"
#include "common/text_rules.h"
#include "viewer/link/link.h"

void AddOutlineHeadlines(HDDEDATA data) {
  if (!data) return;
  DWORD size = 0;
  // Read in place: a bulk poke is far longer than the poke buffer.
  const char* bytes = reinterpret_cast<const char*>(DdeAccessData(data, &size));
  if (!bytes) return;
  const size_t len = strnlen(bytes, size);
  char line[LINK_TEXT_KEEP + 1];
  size_t pos = 0, start = 0, keep = 0;
  while (NextBulkRecord(bytes, len, &pos, &start, &keep)) {
    CopyBoundedN(line, sizeof line, bytes + start, keep);
    AddOutlineHeadline(line);
  }
  DdeUnaccessData(data);
}
