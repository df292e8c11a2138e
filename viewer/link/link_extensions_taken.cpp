// The answer to the extensions request: what this viewer takes beyond the
// link protocol. A client asks it by name, so a peer that never asks (the
// 秀丸 macro, an older bridge) never learns of, nor receives, anything new.
#include "viewer/link/link.h"

#include "common/link_extensions.h"

namespace {

// One line per extension this viewer carries out.
const unsigned kViewerTakes =
    EXT_BULK |
    EXT_LENGTHS |
    EXT_LIVE |
    EXT_RULES |
    EXT_LIVESTATE |
    EXT_MOVES |
    EXT_COUNTING |
    0u;

}  // namespace

std::string LinkExtensionsAnswer() { return LinkExtensionsText(kViewerTakes); }
