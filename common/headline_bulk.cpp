#include "common/headline_bulk.h"

#include <cstring>

#include "common/link_names.h"
#include "common/text_rules.h"

bool AppendBulkRecord(char* records, size_t capacity, size_t* used, const char* line, size_t len) {
  if (!records || !used || *used > capacity) return false;
  const size_t kept = line ? CharacterPrefix(line, len, LINK_TEXT_KEEP) : 0;
  if (capacity - *used < kept + 1) return false;
  if (kept) memcpy(records + *used, line, kept);
  records[*used + kept] = LINK_BULK_RECORD_END;
  *used += kept + 1;
  return true;
}

size_t BulkChunkEnd(const char* records, size_t len, size_t from, size_t limit) {
  if (!records || from >= len) return len < from ? from : len;
  // Room for the data bytes: the poke also carries the terminating NUL.
  const size_t room = limit > 0 ? limit - 1 : 0;
  size_t end = from;
  while (end < len) {
    const void* found = memchr(records + end, LINK_BULK_RECORD_END, len - end);
    const size_t next =
        found ? static_cast<size_t>(static_cast<const char*>(found) - records) + 1 : len;
    if (next - from > room && end > from) break;
    end = next;
  }
  return end;
}

bool NextBulkRecord(const char* text, size_t len, size_t* pos, size_t* start, size_t* keep) {
  if (!text || !pos || *pos >= len) return false;
  const size_t begin = *pos;
  const void* found = memchr(text + begin, LINK_BULK_RECORD_END, len - begin);
  const size_t end = found ? static_cast<size_t>(static_cast<const char*>(found) - text) : len;
  if (start) *start = begin;
  // The byte cut of the viewer's poke buffer, not a character one: the
  // sender has already cut on a character boundary.
  if (keep) *keep = end - begin < LINK_TEXT_KEEP ? end - begin : LINK_TEXT_KEEP;
  *pos = found ? end + 1 : len;
  return true;
}
