// What makes a line a heading, as one small interface: a rule looks at one
// line and says whether it is a heading, of which rank, where the part the
// viewer keeps (its headline) starts, and whether the rule can write the same
// heading at another rank. The outline of sections (section_outline.h) is
// built over it, so rules other than the heading marker plug in unchanged.
#pragma once
#include <cstddef>
#include <string>

#include "common/heading_syntax.h"

struct LineHeading {
  int rank = 0;              // 1 to MAX_RANK; 0: not a heading
  size_t headlineStart = 0;  // in the line: where the headline starts
  bool rankRewritable = false;
};

struct HeadingClassifier {
  // line: one line without its break. False (out left at rank 0) when it is
  // no heading.
  bool (*classify)(const void* ctx, const char* line, size_t len, LineHeading* out);
  // The line written at another rank into out; false when the rule cannot
  // express that rank for this line.
  bool (*rerank)(const void* ctx, const char* line, size_t len, int rank, std::string* out);
  const void* ctx;
};

// The viewer's own heading lines: the first occurrence of the syntax's marker
// (heading string then rank characters) in a line, at the line's start only
// when lineStart is set; the headline runs from there to the line's end and
// its rank is the number of first rank characters after the heading string,
// at most MAX_RANK, as the viewer counts it.
// The classifier keeps a pointer to syntax, which must outlive it.
HeadingClassifier MarkerClassifier(const HeadingSyntax* syntax);
