// Section lengths as an extension of the outline transfer.
#pragma once
#include "bridge/modes/modes.h"
#include "bridge/modes/outline_transfer.h"
#include "common/heading_list.h"

class CDdeClient;

// Pokes "__SectionLengths__" with every headline's section length and the
// file's totals. Only for a viewer known to take extension items, after the
// headlines and before "__ReSetEND__".
void SendSectionLengths(CDdeClient& client, const HeadingSyntax& syntax, const OutlineDocument& document);
// The same for an outline found with the heading rules (one entry per
// headline sent).
void SendOutlineSectionLengths(CDdeClient& client, const HeadingSyntax& syntax, const OutlineDocument& document,
                               const HeadingList& outline);
