// The count part of the status line: a child of the status bar on its right
// that shows the selected item's count ("第三章　22,778字　57枚", a file's
// totals) and the file's target progress. The bar's own text (the status
// line of the viewer's messages) stays where it is, in the simple part; the count part covers
// only the bar's right end and hides while there is nothing to show.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>

void CreateCountPart(HWND status);
// After the status bar has been sized.
void PlaceCountPart();
// The selection changed, or the target or the counting settings did.
void UpdateCountPart();
// Lengths came or went for the file (its items).
void CountPartLengthsChanged(HTREEITEM file);
void CountPartItemRemoved(HTREEITEM item);
HWND CountPartWindow();  // null before creation

// The texts of the part and of an item's tip, for the item (empty when it
// has no lengths).
std::string CountPartTextOf(HWND tree, HTREEITEM item);
std::string CountTipTextOf(HWND tree, HTREEITEM item);
