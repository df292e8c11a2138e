// Section lengths as an extension of the outline transfer.
#pragma once
#include "bridge/modes/modes.h"
#include "bridge/modes/outline_transfer.h"

class CDdeClient;

// Pokes "__SectionLengths__" with every headline's section length and the
// file's totals. Only for a viewer known to take extension items, after the
// headlines and before "__ReSetEND__".
void SendSectionLengths(CDdeClient& client, const HeadingSyntax& syntax, const OutlineDocument& document);
