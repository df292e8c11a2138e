// The section lengths of an outline, counted over the whole text while the
// bridge has it, sent after the headlines to a viewer that takes this build's
// extension items.
#include "bridge/modes/section_lengths_send.h"

#include <string>
#include <vector>

#include "bridge/terapad/dde_client.h"
#include "common/link_names.h"
#include "common/rule_outline.h"
#include "common/section_lengths.h"

namespace {

void PokeLengths(CDdeClient& client, const OutlineLengths& lengths) {
  for (const std::string& poke : EncodeSectionLengths(lengths, SECTION_LENGTHS_POKE_MAX)) {
    // A viewer that refuses one part has no use for the rest.
    if (!client.PokeExtension(ITEM_SECTIONLENGTHS, poke.c_str())) break;
  }
}

}  // namespace

void SendSectionLengths(CDdeClient& client, const HeadingSyntax& syntax, const OutlineDocument& document) {
  // Without the rank character the ranks the viewer counts are unknown.
  if (!document.text || syntax.rankChars.empty() || syntax.marker.empty()) return;
  OutlineLengths lengths;
  ComputeSectionLengths(document.text, document.textLength, syntax, &lengths);
  PokeLengths(client, lengths);
}

void SendOutlineSectionLengths(CDdeClient& client, const HeadingSyntax& syntax, const OutlineDocument& document,
                               const HeadingList& outline) {
  if (!document.text || syntax.rankChars.empty()) return;
  OutlineLengths lengths;
  ComputeSectionLengthsOf(document.text, document.textLength,
                          OutlineHeadlines(outline, syntax.headingString.size(), syntax.rankChars[0]), &lengths);
  PokeLengths(client, lengths);
}
