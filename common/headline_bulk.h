// The record form of "__HeadlineBulk__" (link_names.h): headlines packed
// into bounded pokes by the bridge and read back by the viewer.
#pragma once
#include <cstddef>

// Appends one headline's record to records (capacity bytes, *used so far):
// the headline cut to LINK_TEXT_KEEP bytes on a character boundary, then
// LINK_BULK_RECORD_END. The headline must hold no CR, LF or NUL. False, and
// nothing appended, when the record does not fit.
bool AppendBulkRecord(char* records, size_t capacity, size_t* used, const char* line, size_t len);

// The longest run of whole records starting at from (a record start) that
// fits one poke of at most limit bytes with its terminating NUL. A record
// that alone does not fit is taken whole, so the run always moves on; the
// end of a run is a record end or len.
size_t BulkChunkEnd(const char* records, size_t len, size_t from, size_t limit);

// Reads the record at *pos of a bulk poke's text (len bytes, up to its first
// NUL) and moves *pos past its record end. *keep is the part the viewer
// inserts: at most LINK_TEXT_KEEP bytes, as a single headline poke keeps.
// False when the text is used up; a last record without its end counts.
bool NextBulkRecord(const char* text, size_t len, size_t* pos, size_t* start, size_t* keep);
