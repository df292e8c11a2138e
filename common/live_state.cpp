/*
 * Writes and reads the live-state text with one shared pair of words, and names the stop event
 * from a file ID.
 */
#include "common/live_state.h"

#include <cstdio>
#include <cstring>

#include "common/link_names.h"
#include "common/text_rules.h"

namespace {

const char ON_WORD[] = "on ";
const char OFF_WORD[] = "off ";

}  // namespace

std::string LiveStateText(bool on, const char* fileId) {
  return std::string(on ? ON_WORD : OFF_WORD) + (fileId ? fileId : "");
}

bool ParseLiveState(const char* text, bool* on, int* fileId) {
  if (!text) return false;
  const char* rest = nullptr;
  if (strncmp(text, ON_WORD, sizeof ON_WORD - 1) == 0) {
    *on = true;
    rest = text + sizeof ON_WORD - 1;
  } else if (strncmp(text, OFF_WORD, sizeof OFF_WORD - 1) == 0) {
    *on = false;
    rest = text + sizeof OFF_WORD - 1;
  } else {
    // Neither output has been written on this path, so the caller's values stand.
    return false;
  }
  *fileId = ReadDecimal(rest);
  return true;
}

std::string LiveStopEventName(int fileId) {
  char name[64];
  // The cast prints a negative ID as its 32 bits: -1 becomes 4294967295.
  snprintf(name, sizeof name, "%s%u", LIVE_STOP_EVENT_PREFIX, static_cast<unsigned>(fileId));
  return name;
}
