// A live rebuild of a file the tree already shows, made as the changes it
// brings: the headlines are placed by rank as every rebuild places them (the
// same dummy levels and rank warning), but into a plan, which is then laid
// over the file's items. Items whose place and text stay are not touched,
// so their expanded state, their selection and the first visible row stay
// as the writer left them; a renamed heading is renamed in place (its
// branch stays open); only what was added goes in and only what went away
// goes out. New branches open to the given depth.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>
#include <vector>

#include "viewer/tree/tree_insert.h"

// lines: the headlines in arrival order; items (out): one per line, the
// item it became or null where it placed none; levels (out): as the
// insertion would have left them, for a headline that comes afterwards.
void PlaceOutlineInPlace(HWND tree, HTREEITEM fileNode, const std::vector<std::string>& lines, int expandDepth,
                         std::vector<HTREEITEM>* items, InsertionLevels* levels);
