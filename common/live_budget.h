// How far apart live mode looks at an editor. Every look asks the editor's
// pane a few questions, and an editor may answer each by walking its text
// (a standard edit control pays milliseconds per megabyte), so looks are
// spaced by what they cost, not by the clock: while the writer works in the
// editor (its window in front, input a moment ago) often enough to follow
// the caret, spending at most half of the editor's time; otherwise so that
// the editor spends at most LIVE_IDLE_SHARE of one core on them (two fifths
// of the 1% that the editor, the bridge and the wineserver together may
// spend while nothing happens: the rest is the bridge's own wake-ups and the
// messages' way through the wineserver, measured at 0.2 to 0.4%).
#pragma once
#include <cstddef>

// Fastest looks while the writer works: the caret is followed within about
// twice this, a look and a send included.
inline constexpr unsigned LIVE_WORKING_MIN_MS = 60;
inline constexpr double LIVE_WORKING_SHARE = 0.5;
// Otherwise: a change made without input (the editor reloading its file)
// is seen within LIVE_IDLE_MS_PER_MB for every megabyte of text (a look's
// cost grows with the text, so the budget alone would space them so), at
// least LIVE_IDLE_CAP_MIN_MS and LIVE_IDLE_MAX_MS at the latest. The cap
// keeps a look that was slowed by other work (the writer's, the machine's)
// from pushing the next one far out.
inline constexpr unsigned LIVE_IDLE_MIN_MS = 250;
inline constexpr unsigned LIVE_IDLE_MAX_MS = 20000;
inline constexpr unsigned LIVE_IDLE_MS_PER_MB = 1000;
inline constexpr unsigned LIVE_IDLE_CAP_MIN_MS = 1000;
inline constexpr double LIVE_IDLE_SHARE = 0.004;
// Input this recent means the writer is working.
inline constexpr unsigned LIVE_INPUT_RECENT_MS = 5000;

// What the last few looks cost, as the time the editor took to answer them.
// Their smallest is the estimate: a look only ever takes longer than its
// cost (the editor busy with the writer's work, the machine with others'),
// never less, so the smallest is the least disturbed measure; and a look
// whose cost really grew (a longer text) raises it within a few looks.
class LookCosts {
 public:
  void Note(double ms);
  // 0 before the first look.
  double Estimate() const;

 private:
  static constexpr int KEPT = 4;
  double m_costs[KEPT] = {};
  int m_count = 0;  // looks noted, at most KEPT counted
  int m_next = 0;
};

// The pause after a look that cost lookMs, for a text of textBytes.
unsigned NextLookDelayMs(double lookMs, bool writerWorking, size_t textBytes);

// While the writer types, the text is read again at most this often, and
// so that reading (with sending what changed) takes at most
// LIVE_WORKING_SHARE of the time: the looks between reads follow the caret
// from the last copy. An edit after a quiet moment is read at once.
inline constexpr unsigned LIVE_READ_GAP_MIN_MS = 500;
// A caret that moved while the text kept its signs (typing over text keeps
// the length) is checked by one read once it has rested this long.
inline constexpr unsigned LIVE_VERIFY_REST_MS = 1000;

// The least time from the end of a read that took readMs to the next read.
unsigned NextReadGapMs(double readMs);
