// Live mode's section lengths between rebuilds: a body-only edit changes no
// heading, so no rebuild goes out, yet the counts the writer watches moved.
// The lengths are counted again and sent on their own, at most once a
// second and only when they differ from what the viewer has, to a viewer
// that names "counting".
#pragma once
#include <windows.h>

#include <string>

#include "bridge/modes/modes.h"
#include "common/section_lengths.h"

struct OutlineTransferResult;

class CLengthsRefresh {
 public:
  // A rebuild went out with these lengths (or without any).
  void NoteRebuild(const OutlineTransferResult& result);
  // The text was read again and no rebuild was needed.
  void NoteBodyChanged() { m_changed = true; }
  // True when a changed text waits and a second has passed since the last
  // lengths went out.
  bool Due() const;
  // Counts the text and, when its lengths differ from the last ones sent,
  // sends them under the link lock (counted again by the viewer's rules of
  // the moment). False when the viewer refused them (its tree no longer holds
  // that rebuild's headlines): a rebuild is needed. Nothing is due
  // afterwards, until the next change (or, when the link was busy, the next
  // look).
  bool SendIfChanged(const HeadingSyntax& syntax, const std::string& text, const std::string& fileId);

 private:
  bool m_changed = false;
  bool m_have = false;       // m_last is what the viewer holds
  DWORD m_sentAt = 0;        // GetTickCount() of the last lengths sent
  OutlineLengths m_last;
};
