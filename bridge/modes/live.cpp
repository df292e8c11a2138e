// Live mode: the bridge stays with one TeraPad window and keeps the viewer in
// step with it. It looks at cheap signs of change (the caret, the last line
// and where it starts), as often as their cost to TeraPad allows
// (common/live_budget.h) or at once when TeraPad announces a change
// (live_watch.h). A caret that moved over an unchanged text is followed from
// the last copy of the text, without asking TeraPad more; only a text whose
// signs changed is read again (while the writer types, spaced so that the
// looks keep their share of the time), and only when the heading lines or
// the heading at the caret changed does it talk to the viewer.
#include <windows.h>

#include <cstdio>
#include <string>

#include "bridge/modes/heading_rules_use.h"
#include "bridge/modes/lengths_refresh.h"
#include "bridge/modes/link_lock.h"
#include "bridge/modes/live_watch.h"
#include "bridge/modes/messages.h"
#include "bridge/modes/modes.h"
#include "bridge/modes/outline_transfer.h"
#include "bridge/terapad/dde_client.h"
#include "bridge/terapad/terapad.h"
#include "bridge/terapad/text_search.h"
#include "common/heading_list.h"
#include "common/link_extensions.h"
#include "common/link_names.h"
#include "common/live_budget.h"
#include "common/live_state.h"
#include "common/owned_handle.h"

namespace {

// The text length is asked at every so many looks only: under Wine a
// cross-process WM_GETTEXTLENGTH makes both programs convert the whole text
// (about 60 ms for 4 MB). It catches what the other signs miss: an edit
// inside the last line that leaves the caret where it was (Delete there).
const unsigned LENGTH_EVERY_LOOKS = 20;
const char MSG_NO_TERAPAD[] = "ライブ表示するTeraPadがありません";
const char MSG_NEEDS_073[] =
    "32,760バイトを超える文書のライブ表示にはTeraPad 0.73以降が必要です。\n"
    "(この版のTeraPadからは文書に手を加えずに全文を読めません)";

// One event per TeraPad window: a second "/lv" for the same window finds it
// and sets it, which ends the running one; so does the viewer when the
// writer deletes the file.
std::string LiveEventName(HWND wnd) {
  return LiveStopEventName(static_cast<int>(reinterpret_cast<INT_PTR>(wnd)));
}

// What one look sees. Any edit before the last line moves the last line's
// start; typing and deleting backwards move the caret.
struct Signs {
  DWORD caret = 0;           // selection start, bytes
  LRESULT lastLine = -1;
  LRESULT lastLineStart = -1;
  LRESULT length = -1;       // bytes of text, as last measured
  bool SameText(const Signs& o) const {
    return lastLine == o.lastLine && lastLineStart == o.lastLineStart && length == o.length;
  }
  bool operator==(const Signs& o) const { return caret == o.caret && SameText(o); }
};

// A TeraPad that hangs must not hang the bridge with it: a look that gets no
// answer in time counts as seeing nothing new, and the loop still hears the
// toggle and sees the window close.
const UINT LOOK_TIMEOUT_MS = 1000;

bool Ask(HWND pane, UINT msg, WPARAM wp, LPARAM lp, LRESULT* answer) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutA(pane, msg, wp, lp, SMTO_ABORTIFHUNG, LOOK_TIMEOUT_MS, &result)) return false;
  *answer = static_cast<LRESULT>(result);
  return true;
}

// False when TeraPad did not answer every question.
bool LookAt(HWND pane, bool measureLength, Signs* s) {
  LRESULT ignored = 0;
  DWORD end = 0;
  // The return value cannot carry offsets above 65,535; the pointers can.
  if (!Ask(pane, EM_GETSEL, reinterpret_cast<WPARAM>(&s->caret), reinterpret_cast<LPARAM>(&end), &ignored))
    return false;
  // Past the end of the text, as in any multi-line edit: the last line.
  if (!Ask(pane, EM_LINEFROMCHAR, static_cast<WPARAM>(0x7FFFFFFF), 0, &s->lastLine)) return false;
  if (!Ask(pane, EM_LINEINDEX, static_cast<WPARAM>(s->lastLine), 0, &s->lastLineStart)) return false;
  return !measureLength || Ask(pane, WM_GETTEXTLENGTH, 0, 0, &s->length);
}

double NowMs() {
  static LARGE_INTEGER frequency = {};
  if (!frequency.QuadPart) QueryPerformanceFrequency(&frequency);
  LARGE_INTEGER now;
  QueryPerformanceCounter(&now);
  return static_cast<double>(now.QuadPart) * 1000.0 / static_cast<double>(frequency.QuadPart);
}

class CLiveSession {
 public:
  CLiveSession(cls_TeraPad& accessor, const std::string& fileId) : m_accessor(accessor), m_fileId(fileId) {}

  // False when the session has to end (the reason has been shown). *lookMs:
  // how long TeraPad took to answer the look, what it cost TeraPad at most.
  bool Poll(double* lookMs);
  // Tells the viewer that live mode ended for this file, if it was told
  // that it began.
  void AnnounceEnd();
  // A change was seen and its read waits for the gap after the last one.
  bool ReadWaits() const { return m_readWaits; }
  // The length of the text last read.
  size_t TextBytes() const { return m_text.size(); }
  // Pulsed by the viewer when its heading syntax or rules may have changed.
  HANDLE SyntaxChangeEvent() const { return m_rulesWatch.Event(); }

 private:
  void AnnounceStart(CDdeClient& client);
  bool SendToViewer(HeadingList& list, std::string& path, int caretLine, bool transfer);
  // Reads the text the look's signs were seen with, and sends what changed.
  bool Read(Signs signs);
  // The caret moved and the text did not: its heading selected.
  void FollowCaret(DWORD caret);
  // The heading path at the caret offset from the copy, its lines and its
  // outline; false when the copy's lines are not known to be the pane's.
  bool CaretPathFromCopy(const HeadingList& outline, DWORD caret, std::string* path, size_t* line);
  std::string CurrentFileName() const;
  std::string PathAtCaret(int caretLine);

  cls_TeraPad& m_accessor;
  std::string m_fileId;
  HeadingSyntax m_syntax;    // as the viewer answered it
  bool m_haveSyntax = false;
  CRulesWatch m_rulesWatch;
  bool m_syntaxChanged = false;  // asked again at the next exchange
  bool m_sent = false;       // the outline has reached the viewer once
  bool m_announced = false;  // the viewer shows that live mode runs
  Signs m_signs;             // what the last read was made for, the caret as last followed
  Signs m_looked;            // what the last look saw
  LineBreaks m_rule{true, true};  // how the pane ends lines in the copy
  LineIndex m_lines;         // the copy's lines under that rule
  bool m_linesMatch = false; // ... and they are the pane's
  bool m_unverified = false; // the caret moved since the last read
  double m_caretMovedAt = 0;
  double m_readEnd = 0;      // NowMs() when the last read ended
  double m_readMs = 0;       // what it took, its exchange with the viewer included
  bool m_readWaits = false;
  unsigned m_looks = 0;
  HeadingList m_list;        // what the viewer shows
  std::string m_path;        // the heading path the viewer has selected
  std::string m_text;        // reused between reads
  CLengthsRefresh m_lengths; // counts sent again after body-only edits
};

bool CLiveSession::Poll(double* lookMs) {
  const bool measure = m_looks++ % LENGTH_EVERY_LOOKS == 0;
  if (m_rulesWatch.TakeChange() && m_haveSyntax) m_syntaxChanged = true;
  Signs signs = m_signs;
  const double lookStart = NowMs();
  const bool answered = LookAt(m_accessor.EditorPane(), measure, &signs);
  *lookMs = NowMs() - lookStart;
  if (!answered) return true;
  const bool atRest = signs == m_looked;
  m_looked = signs;
  const double now = NowMs();
  if (m_sent && !m_syntaxChanged && signs.SameText(m_signs)) {
    if (signs.caret != m_signs.caret) {
      // The copy is still the text: the caret alone is followed, from it.
      FollowCaret(signs.caret);
      m_caretMovedAt = now;
      m_unverified = true;
      return true;
    }
    // Typing over text (overwrite) moves the caret and keeps every other
    // sign: once the caret has come to rest, one read makes sure.
    if (!m_unverified || !atRest || now - m_caretMovedAt < LIVE_VERIFY_REST_MS) {
      // Lengths held back by the once-a-second bound go out now; a viewer
      // that refuses them gets a whole rebuild.
      if (m_lengths.Due() && !m_lengths.SendIfChanged(m_syntax, m_text, m_fileId)) m_sent = false;
      return true;
    }
  } else if (m_sent && !m_syntaxChanged && now - m_readEnd < NextReadGapMs(m_readMs)) {
    // The writer is typing: reads are spaced so that the looks, and the caret
    // they follow, get their share of the time.
    m_readWaits = true;
    return true;
  }
  m_readWaits = false;
  const bool read = Read(signs);
  m_readEnd = NowMs();
  m_readMs = m_readEnd - now;
  return read;
}

bool CLiveSession::CaretPathFromCopy(const HeadingList& outline, DWORD caret, std::string* path, size_t* line) {
  if (!m_linesMatch) return false;
  *line = m_lines.LineOf(caret);
  if (!m_haveSyntax ||
      !CopyHeadingPath(m_syntax, m_text.data(), m_text.size(), m_rule, m_lines, outline, *line, *path))
    path->clear();
  return true;
}

void CLiveSession::FollowCaret(DWORD caret) {
  if (!g_followUpSelection) {
    m_signs.caret = caret;
    return;
  }
  std::string path;
  size_t line = 0;
  if (!CaretPathFromCopy(m_list, caret, &path, &line)) {
    // The pane cuts the copy otherwise: its own lines are asked, as "/jm"
    // asks them.
    LRESULT caretLine = 0;
    if (!Ask(m_accessor.EditorPane(), EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0, &caretLine)) return;
    path = m_haveSyntax ? PathAtCaret(static_cast<int>(caretLine)) : std::string();
  }
  // A viewer that did not take the selection gets it at the next look.
  if (path != m_path && !SendToViewer(m_list, path, static_cast<int>(line), false)) return;
  m_signs.caret = caret;
}

bool CLiveSession::Read(Signs signs) {
  bool tooLong = false;
  if (!m_accessor.ReadTextUntouched(m_text, &tooLong)) {
    m_linesMatch = false;
    m_text.clear();
    if (!tooLong) return true;  // changing under the read: again at the next look
    ShowBridgeMessage(MSG_NEEDS_073, CAPTION_ERROR);
    return false;
  }
  m_unverified = false;
  HeadingList list = SyntaxOutline(m_syntax, m_text.data(), m_text.size());
  const bool transfer = !m_sent || !m_haveSyntax || m_syntaxChanged || !SameOutline(list, m_list);
  // The copy's lines are the pane's when its last line is where the look
  // just found the pane's: the caret's line and heading are then found in
  // the copy, now and at every caret move until the next read, without a
  // message to TeraPad.
  m_rule = LearnLoneBreaks(m_accessor.EditorPane(), m_text.data(), m_text.size());
  m_lines.Build(m_text.data(), m_text.size(), m_rule);
  m_linesMatch = m_lines.Lines() == static_cast<size_t>(signs.lastLine) + 1 &&
                 static_cast<LRESULT>(m_lines.Begin(m_lines.Lines() - 1)) == signs.lastLineStart;
  // The caret's line as "/jm" asks it: the heading chosen is the one "/jm"
  // would choose on this text.
  std::string path;
  size_t line = 0;
  if (!CaretPathFromCopy(list, signs.caret, &path, &line)) {
    LRESULT caretLine = 0;
    if (!Ask(m_accessor.EditorPane(), EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0, &caretLine)) return true;
    line = static_cast<size_t>(caretLine);
    path = m_haveSyntax ? PathAtCaret(static_cast<int>(caretLine)) : std::string();
  }
  // With "/nj" the outline alone is kept in step, as "/rj /nj" sends it.
  if (transfer || (g_followUpSelection && path != m_path)) {
    if (!SendToViewer(list, path, static_cast<int>(line), transfer)) {
      // Kept for the next look; the copy is not what the viewer shows.
      m_linesMatch = false;
      return true;
    }
  }
  m_list.swap(list);
  signs.length = static_cast<LRESULT>(m_text.size());
  m_signs = signs;
  if (!transfer && m_haveSyntax) {
    m_lengths.NoteBodyChanged();
    if (m_lengths.Due() && !m_lengths.SendIfChanged(m_syntax, m_text, m_fileId)) m_sent = false;
  }
  return true;
}

// The document may have been saved under a name, or another one opened in
// the window, since the session began: the name is read for every rebuild.
std::string CLiveSession::CurrentFileName() const {
  std::string path;
  HWND pathWnd = FindWindowExA(m_accessor.MainWindow(), nullptr, "TEdit", nullptr);
  const LRESULT length = pathWnd ? SendMessageA(pathWnd, WM_GETTEXTLENGTH, 0, 0) : 0;
  if (length > 0 && length < 32768) {
    path.resize(static_cast<size_t>(length) + 1);
    const LRESULT got = SendMessageA(pathWnd, WM_GETTEXT, path.size(), reinterpret_cast<LPARAM>(&path[0]));
    path.resize(got > 0 && got <= length ? static_cast<size_t>(got) : 0);
  }
  char name[260];
  DocumentFileName(path.c_str(), name, sizeof name);
  return name;
}

// The heading path at the caret, found as the current-heading selection finds
// it, over the copy just read; empty above the first heading (the file
// itself is selected).
std::string CLiveSession::PathAtCaret(int caretLine) {
  std::string path;
  if (!CurrentHeadingPath(m_accessor, m_syntax, m_text.data(), m_text.size(), true, caretLine, path)) path.clear();
  return path;
}

// The rebuild (when the headings changed) and the selection of the caret's
// heading, as one exchange under the link lock. False when the lock could not
// be had or the viewer did not answer: the next look tries again.
bool CLiveSession::SendToViewer(HeadingList& list, std::string& path, int caretLine, bool transfer) {
  CLinkLock lock;
  // Without any lock at all the update runs unserialised, as every other
  // action of the bridge then does.
  if (!lock.Held() && !lock.Unavailable()) return false;
  CDdeClient& client = ViewerClient();
  if (!client.Connect()) return false;
  if (transfer) {
    // The syntax is asked once: every request of it also drops a request the
    // user has just made in the viewer and that a woken bridge has yet to
    // fetch.
    const bool newSyntax = !m_haveSyntax || m_syntaxChanged;
    if (!m_haveSyntax) {
      m_syntax = RequestHeadingSyntax(client);
      m_haveSyntax = true;
      m_syntaxChanged = false;
    } else if (m_syntaxChanged) {
      // A change is read by the rules request alone, which drops nothing; a
      // change that could not be read is asked again at the next look.
      if (RefreshHeadingSyntax(client, m_syntax) || !(ViewerExtensions(client) & EXT_RULES)) m_syntaxChanged = false;
    }
    const std::string fileName = CurrentFileName();
    OutlineDocument document{fileName.c_str(), m_fileId.c_str(), m_text.c_str(), m_text.size()};
    // The headings and the caret's heading under the syntax just learned are
    // worked out once the transaction is open, while the viewer shows it is
    // busy.
    if (newSyntax) {
      document.readAfterStart = [&](OutlineDocument&) {
        list = SyntaxOutline(m_syntax, m_text.data(), m_text.size());
        if (!m_linesMatch) {
          path = PathAtCaret(caretLine);
        } else if (caretLine < 0 || !CopyHeadingPath(m_syntax, m_text.data(), m_text.size(), m_rule, m_lines, list,
                                                     static_cast<size_t>(caretLine), path)) {
          path.clear();
        }
      };
    }
    if (ViewerExtensions(client) & EXT_LIVE) document.beforeNameItem = ITEM_LIVERESET;
    m_lengths.NoteRebuild(TransferOutline(client, m_syntax, document));
    if (!m_announced) AnnounceStart(client);
  }
  int selected = 1;
  if (g_followUpSelection) {
    const bool quiet = ViewerExtensions(client) & EXT_LIVE;
    selected = client.Poke(quiet ? ITEM_SELECTQUIET : ITEM_SELECTITEM, path.c_str());
  }
  client.Disconnect();
  // A viewer that did not take the selection (busy with another client's
  // exchange, or ending) gets all of it again at the next look.
  if (!selected) return false;
  m_sent = true;
  m_path = path;
  return true;
}

// The viewer shows that live mode runs for the file (a note in its status
// line, a mark on the file node) when it takes the live-state item.
void CLiveSession::AnnounceStart(CDdeClient& client) {
  if (!(ViewerExtensions(client) & EXT_LIVESTATE)) return;
  m_announced = client.Poke(ITEM_LIVESTATE, LiveStateText(true, m_fileId.c_str()).c_str()) != 0;
}

void CLiveSession::AnnounceEnd() {
  if (!m_announced || !ViewerWindowExists()) return;
  // A connect waits on every top-level window: with TeraPad hung it would
  // wait as long. The viewer then sees by itself that this bridge has gone.
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutA(m_accessor.MainWindow(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 200, &answer)) return;
  CLinkLock lock;
  if (!lock.Held() && !lock.Unavailable()) return;
  CDdeClient& client = ViewerClient();
  if (!client.Connect()) return;
  client.Poke(ITEM_LIVESTATE, LiveStateText(false, m_fileId.c_str()).c_str());
  client.Disconnect();
  m_announced = false;
}

// Looks until the session ends: paused by what a look costs TeraPad, early
// when TeraPad announces a change.
void FollowTeraPad(CLiveSession& session, CLiveWatch& watch) {
  LookCosts costs;
  for (;;) {
    double lookMs = 0;
    if (!session.Poll(&lookMs)) return;
    costs.Note(lookMs);
    const double cost = costs.Estimate();
    const size_t text = session.TextBytes();
    const unsigned working = NextLookDelayMs(cost, true, text);
    // A read that waits comes at the working pace even once the writer has
    // stopped.
    const unsigned idle = session.ReadWaits() ? working : NextLookDelayMs(cost, false, text);
    const int wake = watch.WaitForLook(idle, working);
    if (wake != CLiveWatch::WAKE_LOOK && wake < CLiveWatch::WAKE_EVENT) return;
  }
}

}  // namespace

void RunLiveMode() {
  if (!g_teraPadWnd) {
    ShowBridgeMessage(MSG_NO_TERAPAD, CAPTION_ERROR);
    return;
  }
  COwnedHandle stop(CreateEventA(nullptr, FALSE, FALSE, LiveEventName(g_teraPadWnd).c_str()));
  if (!stop) return;
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    SetEvent(stop.Get());
    return;
  }
  if (!EnsureViewer()) return;
  {
    cls_TeraPad accessor(g_teraPadWnd);
    if (!accessor.EditorPane()) {
      ShowBridgeMessage(MSG_NO_TERAPAD, CAPTION_ERROR);
    } else {
      CLiveSession session(accessor, FileIdText(accessor.MainWindow()));
      CLiveWatch watch(accessor.MainWindow(), stop.Get());
      // A changed syntax in the viewer makes the next look come at once.
      if (session.SyntaxChangeEvent()) watch.AddWakeEvent(session.SyntaxChangeEvent());
      FollowTeraPad(session, watch);
      session.AnnounceEnd();
    }
  }
}
