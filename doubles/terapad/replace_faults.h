// The double's ways of getting a replace wrong, so that the bridge's safety
// paths around a section move can be tried: a pane that ignores
// EM_REPLACESEL, one that applies it with its last byte dropped, and a
// writer who types between the bridge's read and its write.
//
// Command line: /replace:ignore, /replace:wrong, /replace:stuck (wrong, and
// kept out of the undo stack, so that no undo gives the text back).
// TPD_EDIT_ON_READ (WM_APP+902, sent to the main window): the next text
// transfer (WM_APP+410), right after handing out the text, types one
// character at the end of the text, as the writer could at that moment.
#pragma once
#include <windows.h>

#include <string>

inline constexpr UINT TPD_EDIT_ON_READ = WM_APP + 902;

enum class ReplaceFault { kNone, kIgnore, kWrong, kStuck };

// True when arg was one of the command line's replace switches.
bool TakeReplaceFaultArgument(const char* arg);
ReplaceFault CurrentReplaceFault();
// The bytes an EM_REPLACESEL of text puts into the pane; false when it is
// ignored altogether.
bool ReplacementAsApplied(const char* text, std::string* out);
// Whether a replace that asked for undo goes on the undo stack.
bool ReplacementRecorded(bool undoAsked);

void ArmEditOnRead();
// Called after every text transfer: types the armed character into pane.
void EditIfArmed(HWND pane);
