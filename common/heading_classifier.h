// What makes a line a heading, as one small interface: a rule looks at one
// line and says whether it is a heading, of which rank, where the part the
// viewer keeps (its headline) starts, and whether the rule can write the same
// heading at another rank. The outline of sections (section_outline.h) is
// built over it, so rules other than the heading marker plug in unchanged.
#pragma once
#include <cstddef>
#include <string>

#include "common/heading_list.h"
#include "common/heading_syntax.h"

struct LineHeading {
  int rank = 0;              // 1 to MAX_RANK; 0: not a heading
  size_t headlineStart = 0;  // in the line: where the headline starts
  bool rankRewritable = false;
  // A rule whose headline is not the line's own text (one made of a chapter
  // line, say) hands it here, in storage of its own that outlives the
  // outline; null: the line from headlineStart on.
  const char* headline = nullptr;
  size_t headlineLength = 0;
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

// The headings of a list made over text (the outline transfer's own, by
// whatever rules made it): a line is a heading when an entry starts at its
// offset, with that entry's headline and the rank the viewer counts in it.
// Only an entry that is the line's own marker heading can be written at
// another rank. The classifier keeps pointers to text, list and syntax.
struct ListHeadingRule {
  const char* text;
  const HeadingList* list;
  const HeadingSyntax* syntax;
};
HeadingClassifier ListClassifier(const ListHeadingRule* rule);
