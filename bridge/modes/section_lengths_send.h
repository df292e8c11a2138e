// Section lengths as an extension of the outline transfer.
#pragma once
#include <string>

#include "bridge/modes/modes.h"
#include "bridge/modes/outline_transfer.h"
#include "common/section_lengths.h"

class CDdeClient;

// Counts the document's lengths as the viewer wants them counted (its
// counting request, for a viewer that names "counting"; 20 x 20 with ruby
// left out for one that does not) and pokes "__SectionLengths__" with every
// headline's section length and the file's totals. Only for a viewer known
// to take the lengths, after the headlines and before "__ReSetEND__". What
// was counted goes to sent (when given); false when nothing could be counted
// or the viewer refused a part.
bool SendSectionLengths(CDdeClient& client, const HeadingSyntax& syntax, const OutlineDocument& document,
                        OutlineLengths* sent = nullptr);
// The lengths of a document counted by the viewer's rules, without sending
// anything; false without a rank character or a text.
bool CountSectionLengths(CDdeClient& client, const HeadingSyntax& syntax, const char* text, size_t length,
                         OutlineLengths* out);
// The lengths of a file's last rebuild sent again ("F <id>", then H and T
// pokes), for a viewer that names "counting"; false when it refused them.
bool SendSectionLengthsAgain(CDdeClient& client, const std::string& fileId, const OutlineLengths& lengths);
