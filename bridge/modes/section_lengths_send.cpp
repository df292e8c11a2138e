// The section lengths of an outline, counted over the whole text while the
// bridge has it, sent after the headlines to a viewer that takes this build's
// extension items.
#include "bridge/modes/section_lengths_send.h"

#include <string>
#include <vector>

#include "bridge/modes/heading_rules_use.h"
#include "bridge/terapad/dde_client.h"
#include "common/link_extensions.h"
#include "common/link_names.h"
#include "common/rule_outline.h"

namespace {

// A viewer that does not say how (or says it in a form this bridge cannot
// read) gets what the first lengths were: 20 x 20.
CountRules ViewerCountRules(CDdeClient& client) {
  CountRules rules;
  if (!(ViewerExtensions(client) & EXT_COUNTING)) return rules;
  std::string answer;
  if (!client.Request(ITEM_COUNTING, answer) || !ParseCountRulesText(answer.c_str(), answer.size(), &rules))
    return CountRules();
  return rules;
}

bool PokeAll(CDdeClient& client, const OutlineLengths& lengths, bool counted) {
  for (const std::string& poke : EncodeSectionLengths(lengths, SECTION_LENGTHS_POKE_MAX, counted)) {
    // A viewer that refuses one part has no use for the rest.
    if (!client.PokeExtension(ITEM_SECTIONLENGTHS, poke.c_str())) return false;
  }
  return true;
}

}  // namespace

bool CountSectionLengths(CDdeClient& client, const HeadingSyntax& syntax, const char* text, size_t length,
                         OutlineLengths* out) {
  // Without the rank character the ranks the viewer counts are unknown.
  if (!text || syntax.rankChars.empty() || syntax.marker.empty()) return false;
  if (RulesOn(syntax)) {
    // Cut where the rebuild's headlines are: every heading, marker or rule.
    ComputeSectionLengthsOf(text, length,
                            OutlineHeadlines(SyntaxOutline(syntax, text, length), syntax.headingString.size(),
                                             syntax.rankChars[0]),
                            out, ViewerCountRules(client));
    return true;
  }
  ComputeSectionLengths(text, length, syntax, out, ViewerCountRules(client));
  return true;
}

bool SendSectionLengths(CDdeClient& client, const HeadingSyntax& syntax, const OutlineDocument& document,
                        OutlineLengths* sent) {
  OutlineLengths lengths;
  if (!CountSectionLengths(client, syntax, document.text, document.textLength, &lengths)) return false;
  const bool ok = PokeAll(client, lengths, (ViewerExtensions(client) & EXT_COUNTING) != 0);
  if (sent) *sent = std::move(lengths);
  return ok;
}

bool SendSectionLengthsAgain(CDdeClient& client, const std::string& fileId, const OutlineLengths& lengths) {
  if (!(ViewerExtensions(client) & EXT_COUNTING)) return false;
  const std::string open = "F " + fileId;
  return client.PokeExtension(ITEM_SECTIONLENGTHS, open.c_str()) && PokeAll(client, lengths, true);
}
