#include "bridge/modes/lengths_refresh.h"

#include <utility>

#include "bridge/modes/link_lock.h"
#include "bridge/modes/outline_transfer.h"
#include "bridge/modes/section_lengths_send.h"
#include "bridge/terapad/dde_client.h"
#include "common/link_extensions.h"

namespace {

const DWORD LENGTHS_EVERY_MS = 1000;

bool SameLengths(const OutlineLengths& a, const OutlineLengths& b) {
  return a.sections == b.sections && a.total == b.total && a.rules == b.rules;
}

}  // namespace

void CLengthsRefresh::NoteRebuild(const OutlineTransferResult& result) {
  m_changed = false;
  // Only a viewer that names counting takes lengths outside a rebuild.
  m_have = result.lengthsSent && (result.extensions & EXT_COUNTING);
  if (m_have) m_last = result.lengths;
  m_sentAt = GetTickCount();
}

bool CLengthsRefresh::Due() const { return m_changed && GetTickCount() - m_sentAt >= LENGTHS_EVERY_MS; }

bool CLengthsRefresh::SendIfChanged(const HeadingSyntax& syntax, const std::string& text, const std::string& fileId) {
  m_changed = false;
  // Only a viewer that took the lengths of the rebuild can take them again.
  if (!m_have || syntax.rankChars.empty() || syntax.marker.empty()) return true;
  // Counted here first by the rules of the last lengths: a caret move, or an
  // edit that counts the same, costs the viewer nothing.
  OutlineLengths now;
  ComputeSectionLengths(text.data(), text.size(), syntax, &now, m_last.rules);
  if (SameLengths(now, m_last)) return true;

  CLinkLock lock;
  if (!lock.Held() && !lock.Unavailable()) {
    m_changed = true;  // busy: tried again at the next look
    return true;
  }
  CDdeClient& client = ViewerClient();
  if (!client.Connect()) {
    m_changed = true;
    return true;
  }
  bool ok = true;
  if (!(ViewerExtensions(client) & EXT_COUNTING)) {
    m_have = false;  // a viewer that cannot take them is not asked again
  } else {
    // The writer may have chosen another format meanwhile.
    CountSectionLengths(client, syntax, text.data(), text.size(), &now);
    ok = SendSectionLengthsAgain(client, fileId, now);
    m_sentAt = GetTickCount();
    if (ok) m_last = std::move(now);
    m_have = ok;
  }
  client.Disconnect();
  return ok;
}
