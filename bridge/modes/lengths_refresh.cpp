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
  m_have = result.lengthsSent;
  if (m_have) m_last = result.lengths;
  m_sentAt = GetTickCount();
}

bool CLengthsRefresh::Due() const { return m_changed && GetTickCount() - m_sentAt >= LENGTHS_EVERY_MS; }

bool CLengthsRefresh::SendIfChanged(const HeadingSyntax& syntax, const std::string& text, const std::string& fileId) {
  CLinkLock lock;
  if (!lock.Held() && !lock.Unavailable()) return true;  // busy: tried again at the next look
  CDdeClient& client = ViewerClient();
  if (!client.Connect()) return true;
  bool ok = true;
  m_changed = false;
  // Only a viewer that took the lengths of the rebuild can take them again.
  if (m_have && (ViewerExtensions(client) & EXT_COUNTING)) {
    OutlineLengths now;
    if (CountSectionLengths(client, syntax, text.data(), text.size(), &now) && !SameLengths(now, m_last)) {
      ok = SendSectionLengthsAgain(client, fileId, now);
      m_sentAt = GetTickCount();
      if (ok) m_last = std::move(now);
      m_have = ok;
    }
  }
  client.Disconnect();
  return ok;
}
