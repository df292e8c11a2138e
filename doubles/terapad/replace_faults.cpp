/*
 * Holds the chosen fault and a one-shot flag as process-wide state. The two Replacement functions
 * turn the fault into what a replace inserts and whether it can be undone, while EditIfArmed
 * suspends it for its own edit.
 */
#include "doubles/terapad/replace_faults.h"

#include <cstring>

namespace {

ReplaceFault g_fault = ReplaceFault::kNone;
bool g_editOnRead = false;

}  // namespace

bool TakeReplaceFaultArgument(const char* arg) {
  if (_stricmp(arg, "/replace:ignore") == 0) {
    g_fault = ReplaceFault::kIgnore;
  } else if (_stricmp(arg, "/replace:wrong") == 0) {
    g_fault = ReplaceFault::kWrong;
  } else if (_stricmp(arg, "/replace:stuck") == 0) {
    g_fault = ReplaceFault::kStuck;
  } else {
    return false;
  }
  return true;
}

ReplaceFault CurrentReplaceFault() { return g_fault; }

bool ReplacementAsApplied(const char* text, std::string* out) {
  if (g_fault == ReplaceFault::kIgnore) return false;
  out->assign(text ? text : "");
  // "abc" goes in as "ab"; an empty replacement stays empty, as pop_back needs at least one byte.
  if ((g_fault == ReplaceFault::kWrong || g_fault == ReplaceFault::kStuck) && !out->empty()) out->pop_back();
  return true;
}

bool ReplacementRecorded(bool undoAsked) { return undoAsked && g_fault != ReplaceFault::kStuck; }

void ArmEditOnRead() { g_editOnRead = true; }

void EditIfArmed(HWND pane) {
  if (!g_editOnRead || !pane) return;
  // Disarmed before any message goes out, so one arming gives one edit.
  g_editOnRead = false;
  // As the writer types: caret to the end, one character, undoable. The
  // replace switches are for the bridge's edit, not for this one.
  const ReplaceFault fault = g_fault;
  g_fault = ReplaceFault::kNone;
  SendMessageA(pane, EM_SETSEL, static_cast<WPARAM>(-2), -1);
  const LRESULT len = SendMessageA(pane, WM_GETTEXTLENGTH, 0, 0);
  // Both ends at the text length make an empty selection, so the "x" is appended and replaces
  // nothing.
  SendMessageA(pane, EM_SETSEL, static_cast<WPARAM>(len), len);
  SendMessageA(pane, EM_REPLACESEL, TRUE, reinterpret_cast<LPARAM>("x"));
  g_fault = fault;
}
