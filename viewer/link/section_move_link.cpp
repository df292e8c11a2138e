#include "viewer/link/section_move_link.h"

#include <cstring>
#include <map>

#include "common/link_names.h"
#include "common/text_rules.h"
#include "viewer/link/link.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/section_move.h"

namespace {

// What a client did in its conversation so far. A bridge that takes
// extensions asks the extensions request in the conversation that registers
// its file, before or after "__ReSetSTART__"; the 秀丸 macro never does.
struct ConversationState {
  bool askedExtensions = false;
  bool startedFile = false;
  int32_t fileId = 0;
};

std::map<HCONV, ConversationState> g_conversations;
HCONV g_current = nullptr;
ConversationState& Current() { return g_conversations[g_current]; }

void MarkFile(int32_t fileId, bool takesMoves) { MarkFileTakesMoves(fileId, takesMoves); }

}  // namespace

void NoteLinkConversation(HCONV conversation) { g_current = conversation; }

void ForgetLinkConversation(HCONV conversation) {
  g_conversations.erase(conversation);
  if (g_current == conversation) g_current = nullptr;
}

void NoteExtensionsAsked() {
  ConversationState& c = Current();
  c.askedExtensions = true;
  if (c.startedFile) MarkFile(c.fileId, true);
}

void NoteOutlineFileStarted(int32_t fileId) {
  ConversationState& c = Current();
  c.startedFile = true;
  c.fileId = fileId;
  // A registration by a client that never asked leaves the file without moves.
  MarkFile(fileId, c.askedExtensions);
}

void NoteBulkHeadlines() {
  ConversationState& c = Current();
  if (c.startedFile) MarkFile(c.fileId, true);
}

bool AnswerSectionMoveRequest(const char* item, std::string* answer) {
  const size_t prefix = sizeof ITEM_SECTIONMOVE - 1;
  if (strncmp(item, ITEM_SECTIONMOVE, prefix) != 0) return false;
  // Only the bridge of the move's own window takes it, and only once; any
  // other client leaves it pending.
  const char* id = item + prefix;
  const bool digits = id[0] == '-' ? (id[1] >= '0' && id[1] <= '9') : (id[0] >= '0' && id[0] <= '9');
  if (!digits || !TakePendingSectionMove(ReadDecimal(id), answer)) *answer = REQ_NOTHING;
  return true;
}

bool CarryOutSectionMoveNote(const char* item, const char* data) {
  if (strcmp(item, ITEM_SECTIONMOVENOTE) != 0) return false;
  // Notes only: a warning or any other text is not this item's to show.
  static const char kNote[] = "注意：";
  if (strncmp(data, kNote, sizeof kNote - 1) == 0) SetStatusText(data);
  return true;
}
