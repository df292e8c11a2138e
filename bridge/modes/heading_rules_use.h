// The heading rules in the bridge's actions: asked of a viewer that names
// them, and applied the same way by the rebuild, the jump, "/jm", live mode
// and the section lengths, so that a heading the viewer shows is found again
// in the text. With no rule on, none of this is used and every action is
// what it was without rules.
#pragma once
#include <windows.h>

#include <cstddef>
#include <string>

#include "bridge/modes/modes.h"
#include "common/heading_list.h"

class CDdeClient;

// Asks the rules of a viewer that takes them; other viewers leave
// syntax.rules all off (the marker syntax alone).
void AskHeadingRules(CDdeClient& client, HeadingSyntax& syntax);
// The whole syntax from the rules request alone, which, unlike the link
// protocol's two syntax requests, leaves the viewer's pending request alone.
// False (syntax untouched) when the viewer does not answer it.
bool RefreshHeadingSyntax(CDdeClient& client, HeadingSyntax& syntax);

bool RulesOn(const HeadingSyntax& syntax);
// Every heading of the text as it is sent: marker headlines and rule
// headlines, in text order (exactly the marker list with no rule on).
HeadingList SyntaxOutline(const HeadingSyntax& syntax, const char* text, size_t len);

// The jump: each segment of the path found in the outline after the one
// before it (equal headings told apart by their ancestors). *lineStart gets
// the line of the last one; false when a segment is not found.
bool FindPathInOutline(const HeadingList& outline, const std::string& path, size_t* lineStart);
// The heading path at or above the line that ends before bound (the start of
// the line after the caret's): the nearest heading, then for each rank above
// it the nearest heading of a smaller rank, as "/jm" climbs marker headings.
// False when no heading lies above bound.
bool OutlinePathAbove(const HeadingList& outline, size_t bound, std::string& path);
// The same for TeraPad's caret line, over the whole text.
bool RuleHeadingPath(HWND pane, const HeadingSyntax& syntax, const char* text, size_t length, int caretLine,
                     std::string& path);

// The viewer's signs of a changed syntax, as a live bridge sees them: the
// change counter tells whether something changed since the last look; the
// event, which the viewer pulses, only wakes the bridge early.
class CRulesWatch {
 public:
  CRulesWatch();
  ~CRulesWatch();
  CRulesWatch(const CRulesWatch&) = delete;
  CRulesWatch& operator=(const CRulesWatch&) = delete;
  // What to wait on beside the stop event (null when it could not be made).
  HANDLE Event() const { return m_event; }
  // True once for each change the viewer counted since the last call.
  bool TakeChange();

 private:
  LONG Count() const { return m_count ? *m_count : 0; }

  HANDLE m_event;
  HANDLE m_mapping;
  volatile LONG* m_count;
  LONG m_seen;
};
