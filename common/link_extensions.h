// What this viewer takes beyond the link protocol, as the viewer answers the
// request ITEM_EXTENSIONS: words separated by single spaces. A viewer built
// only to the link protocol answers that request (an item name without
// digits) as a file-ID check, "__NOFILE__", which reads as no extension at
// all; so a bridge asks once and then sends only what the answer names.
#pragma once
#include <string>

enum LinkExtension : unsigned {
  EXT_BULK = 1u << 0,        // "__HeadlineBulk__"
  EXT_LENGTHS = 1u << 1,     // "__SectionLengths__"
  EXT_LIVE = 1u << 2,        // "__LiveReSet__", "__SelectItemQuiet__"
  EXT_RULES = 1u << 3,       // heading rules request
  EXT_MOVES = 1u << 4,       // section moves
  EXT_LIVESTATE = 1u << 5,   // live mode started / ended notes
  EXT_COUNTING = 1u << 6,    // "__SorakaneCounting__", counted lengths, lengths outside a rebuild
};

struct LinkExtensionWord {
  const char* word;
  unsigned flag;
};

// One row per extension; unknown words in an answer are ignored, so a newer
// viewer's words never confuse an older bridge.
inline constexpr LinkExtensionWord kLinkExtensionWords[] = {
    {"bulk", EXT_BULK},   {"lengths", EXT_LENGTHS}, {"live", EXT_LIVE},
    {"rules", EXT_RULES}, {"moves", EXT_MOVES},     {"livestate", EXT_LIVESTATE},
    {"counting", EXT_COUNTING},
};

// The flags an answer names; 0 for "__NOFILE__", an empty or failed answer.
unsigned ParseLinkExtensions(const char* answer);
// The answer for a set of flags, words in table order.
std::string LinkExtensionsText(unsigned flags);
