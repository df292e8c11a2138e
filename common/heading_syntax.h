// How heading lines look: the viewer's heading string and rank characters,
// and what the sender's heading scan makes of them. One type for every rule
// that finds, ranks or measures heading lines (the outline transfer, the
// heading list, the section lengths, the current-heading search).
#pragma once
#include <string>

#include "common/heading_rules.h"

struct HeadingSyntax {
  std::string headingString;
  std::string rankChars;   // the rank counts the first byte only
  bool lineStart = false;  // the marker counts only at a line's start
  std::string marker;      // heading string, then the rank characters
  HeadingRules rules;      // headings without markers; all off: markers alone
};

// The syntax the viewer's two answers give: without a heading string, the
// rank characters alone mark a heading, and only at a line's start.
inline HeadingSyntax MakeHeadingSyntax(const std::string& headingString, const std::string& rankChars) {
  HeadingSyntax syntax;
  syntax.headingString = headingString;
  syntax.rankChars = rankChars;
  syntax.lineStart = headingString.empty();
  syntax.marker = headingString + rankChars;
  return syntax;
}
