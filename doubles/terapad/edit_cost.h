// The price a standard edit control makes a caller from another process pay,
// and what it announces. With "/editcost" every position query to the pane
// walks the whole text first, as the standard control does under Wine (2 to
// 4 ms at 1.2 MB, 32 to 67 ms at 20 MB); with "/announce" caret moves and
// text changes are announced as win events, as a standard edit with the
// system caret announces them on Windows (under Wine neither the edit
// control nor the caret announces anything). Without the switches the pane
// answers from its index and announces nothing, which hides what polling
// costs an editor.
#pragma once
#include <windows.h>

// Wraps the window procedure of a pane that exists; each call adds what it
// names.
void ChargeEditCost(HWND pane);
void AnnounceEdits(HWND pane);
