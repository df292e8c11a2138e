// Moving a section with its text: the viewer names the section (and, for a
// drop, the target) by its place among the heading lines and its heading
// path; the bridge finds it in the text as it is now and gets back the new
// text of the smallest span that covers both places, to write as one edit.
// Window-free; the text is never changed here.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>

#include "common/heading_classifier.h"
#include "common/section_outline.h"

enum class SectionMoveOp {
  kUp,       // swap with the previous sibling
  kDown,     // swap with the next sibling
  kPromote,  // one rank up (a smaller number), with the whole subtree
  kDemote,   // one rank down
  kBefore,   // dropped before the target, at the target's rank
  kAfter,    // dropped after the target's section, at the target's rank
  kChild,    // dropped as the target's last child
};

struct SectionMoveRequest {
  SectionMoveOp op = SectionMoveOp::kUp;
  uint32_t heading = 0;  // index among the file's heading lines, in text order
  std::string path;      // its heading path, as the viewer built it
  uint32_t target = 0;   // a drop's target, likewise
  std::string targetPath;
};

// The request as the viewer hands it to the bridge: the op word, then the
// index and path of the section, then for a drop those of the target, each on
// a line of its own (LF). Heading lines never hold a line break.
std::string ComposeSectionMoveRequest(const SectionMoveRequest& request);
// False when the text is not exactly one such request.
bool ParseSectionMoveRequest(const char* text, size_t len, SectionMoveRequest* out);

enum class SectionMoveResult {
  kMoved,
  kNoChange,       // the section is already where it would go
  kNotFound,       // the index and path do not name one section in this text
  kNoNeighbour,    // no sibling on that side
  kEmptyLevel,     // the neighbour or target is an empty level, which has no text to move by
  kRankLimit,      // past rank 1 or the deepest rank, or a demote with nothing above to go under
  kRuleCannotRank, // a heading in the section is written by a rule that cannot take another rank
  kIntoOwnSection, // a drop on the section itself or inside it
};

struct SectionMoveEdit {
  size_t spanStart = 0;   // in the original text
  size_t spanLength = 0;
  std::string replacement;
  size_t movedLineStart = 0;  // the moved heading's line in the new text
};

SectionMoveResult ComputeSectionMove(const char* text, size_t len, const HeadingClassifier& rule,
                                     const SectionMoveRequest& request, SectionMoveEdit* edit);

// The whole text after the edit.
std::string ApplySectionMoveEdit(const char* text, size_t len, const SectionMoveEdit& edit);
