// Lines of an editor's text as its pane counts them, and the upward search
// of the current-heading selection run over one copy of that text.
#pragma once
#include <cstddef>

// Where a pane ends its lines: CR LF always ends one; a lone LF and a lone
// CR only where the flags say so (editors differ).
struct LineBreaks {
  bool loneLf;
  bool loneCr;
};

// First LF that does not follow a CR ('\n'), or first CR that is not
// followed by an LF ('\r'), at or after from; TEXT_NPOS when there is none.
size_t FindLoneBreak(const char* text, size_t len, size_t from, char which);

// True when a line starts at offset pos (0 always; len when the text ends in
// a line break).
bool IsLineStart(const char* text, size_t len, LineBreaks rule, size_t pos);
// Offset where line `line` (0-based) starts; TEXT_NPOS when the text has
// fewer lines.
size_t LineStartOf(const char* text, size_t len, LineBreaks rule, size_t line);
// Number of lines (an empty text is one line).
size_t CountLines(const char* text, size_t len, LineBreaks rule);
// The start of the line after the one at lineBegin, or len for the last line.
size_t NextLineStart(const char* text, size_t len, LineBreaks rule, size_t lineBegin);
// The start of the line before the one at lineBegin (lineBegin > 0).
size_t PreviousLineStart(const char* text, size_t len, LineBreaks rule, size_t lineBegin);

// A line of the search: its number and the offset of its first byte.
struct TextLine {
  size_t number;
  size_t begin;
};

// The upward search over a text copy, line by line as the pane cuts them
// (each line with its line break): from *at (first), or from the line above
// it (not first), the nearest line holding key (at its start when atStart),
// as MatchKeyInLine takes it. 0: found, *at is that line and the heading is
// text[*hStart, *hStart + *hLen); 1: nothing down to line 0 (*at is line
// 0); 2: not first and *at already line 0.
int SearchTextUp(const char* text, size_t len, LineBreaks rule, TextLine* at, bool first, const char* key,
                 size_t keyLen, bool atStart, size_t* hStart, size_t* hLen);
