// The section-lengths extension item of the link (see common/link_names.h).
#pragma once
#include <windows.h>
#include <ddeml.h>

// The whole poked data, at most SECTION_LENGTHS_POKE_MAX bytes and its NUL;
// false (not processed) for longer data or what the tree cannot take.
bool CarryOutSectionLengths(HDDEDATA data);
