// Window-free text rules shared by the viewer and the bridge: number reading,
// bounded copies, heading lines, heading paths, the heading scan and the
// searches the bridge runs over an editor's text. Every function takes explicit
// lengths or NUL-terminated texts and never reads past them.
#pragma once
#include <cstddef>
#include <cstdint>

inline constexpr size_t TEXT_NPOS = static_cast<size_t>(-1);
inline constexpr int MAX_RANK = 19;

// Numbers: leading white space skipped, one optional sign, decimal digits up
// to the first other byte; no digits reads as 0. Values beyond 32 bits wrap.
int32_t ReadDecimal(const char* text);
int32_t ReadDecimalN(const char* text, size_t len);

// Shift_JIS lead byte (first byte of a double-byte character).
bool IsSjisLeadByte(unsigned char c);

// The longest prefix of s (len bytes) of at most room bytes that ends on a
// Shift_JIS character boundary and not with a lone lead byte: read as
// Shift_JIS, such a byte would swallow whatever follows it.
size_t CharacterPrefix(const char* s, size_t len, size_t room);

// Copies at most size - 1 bytes and always terminates (when size > 0).
// Returns the number of bytes copied.
size_t CopyBounded(char* dst, size_t size, const char* src);
size_t CopyBoundedN(char* dst, size_t size, const char* src, size_t srcLen);

// Byte search; an empty needle is found at `from`. TEXT_NPOS when absent.
size_t FindBytes(const char* hay, size_t hayLen, size_t from, const char* needle, size_t needleLen);

// First carriage return or line feed at or after `from`, or len.
size_t FindLineEnd(const char* text, size_t len, size_t from);

// Heading line: skips headingStrLen bytes (without testing them), then counts
// the bytes equal to rankChar, at most MAX_RANK. A line shorter than the
// heading string has rank 0. *textStart (optional) receives the heading text.
int SplitHeadingLineN(const char* line, size_t lineLen, size_t headingStrLen, char rankChar,
                      const char** textStart);
// Same for a NUL-terminated line; the heading text is copied into text
// (at most textSize - 1 bytes).
int SplitHeadingLine(const char* line, size_t headingStrLen, char rankChar, char* text, size_t textSize);

// Heading paths: segments joined by three backslashes, found by a plain byte
// search (no double-byte stepping), identical in the viewer and the bridge.
size_t FindPathSeparator(const char* path, size_t len, size_t from);
// Takes the segment that starts at *pos and moves *pos past its separator.
// Returns false when the path is used up. A path of n separators has n + 1
// segments, any of which may be empty.
bool NextPathSegment(const char* path, size_t len, size_t* pos, size_t* segStart, size_t* segLen,
                     bool* isLast);
// The one-blank segment the viewer writes for a level without a heading line.
bool IsDummySegment(const char* seg, size_t segLen);

// Where the file name of a Windows path starts: just past its last '\\',
// '/' or ':' that a further non-separator character follows, stepping over
// double-byte characters (the trail byte of a character such as ソ is 0x5C).
// A path ending in a separator keeps its last folder with that separator;
// a path without one is a name already (0).
size_t FileNameStart(const char* path, size_t len);

// File-node text "name(ID_id)" into out (outSize >= 16). When it would not
// fit, the name is shortened (never inside a double-byte character) so that
// "(ID_" + id + ")" stays whole; an id that alone cannot fit is cut.
void ComposeFileNodeText(const char* name, const char* id, char* out, size_t outSize);
// The number after the first "(ID_", the last byte of the text excluded;
// 0 when the text holds no "(ID_".
int32_t ParseFileIdText(const char* text);

// The heading scan: for every line holding the marker (at its very start
// when lineStart is set), calls fn with the bytes from the marker to the end
// of that line. An empty marker yields no lines. Returns the number of lines.
typedef void (*HeadlineFn)(void* ctx, const char* line, size_t len);
size_t ScanHeadlines(const char* text, size_t len, const char* marker, size_t markerLen, bool lineStart,
                     HeadlineFn fn, void* ctx);

// Finds, from start on, a line whose rest from an occurrence of seg is exactly
// seg, or whose rest cut to keep bytes (CharacterPrefix) is exactly seg, and which
// starts there when lineStart is set. An occurrence followed by more text on
// its line is otherwise passed over. *lineEnd gets the end of that line.
bool FindHeadingLine(const char* text, size_t len, size_t start, const char* seg, size_t segLen,
                     bool lineStart, size_t keep, size_t* lineEnd);

// Number of consecutive bytes from start equal to rankChars[0]; 0 when
// rankChars is empty or start lies at or past the end.
unsigned CountRank(const char* text, size_t len, size_t start, const char* rankChars);

// Looks for key in one line (which may hold its line break). On a match,
// *hStart/*hLen give the part from the key to the line break.
bool MatchKeyInLine(const char* line, size_t lineLen, const char* key, size_t keyLen, bool atStart,
                    size_t* hStart, size_t* hLen);

// Packs a version text "a.b.c.d" into a << 24 | b << 16 | c << 8 | d, each
// component taken with its low 8 bits; missing components count as 0.
uint32_t PackVersion(const char* version);
