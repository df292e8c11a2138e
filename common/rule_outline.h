// The outline of a text under the marker syntax and the heading rules
// together: every heading in text order as the headline the bridge sends
// ("//" and rank characters and title for a rule heading), so that the
// rebuild, the jump, "/jm", live mode and the section lengths all see the
// same headings. Window-free.
#pragma once
#include <cstddef>
#include <string>

#include "common/heading_list.h"
#include "common/heading_rules.h"
#include "common/section_lengths.h"

// The heading string, one rank character per level, then the title.
std::string RuleHeadline(const std::string& headingString, char rankChar, unsigned level, const std::string& title);

// With no rule on (syntax.rules), exactly BuildHeadingList. Otherwise the
// marker headings and the rule headings merged by their lines; a line that
// holds a marker is a marker heading whatever the rules say. Without a rank
// character there is no way to send a level, and the rules are left out.
HeadingList BuildRuleOutline(const char* text, size_t len, const HeadingSyntax& syntax);

// Each heading's line and its rank as the viewer counts it from the kept
// headline, for ComputeSectionLengthsOf.
std::vector<HeadlineAt> OutlineHeadlines(const HeadingList& list, size_t headingStringLen, char rankChar);
