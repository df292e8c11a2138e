// How the viewer wants lengths counted (format, ruby and annotations) and
// the writers' targets, each in a section of Sorakane.ini of its own.
#pragma once
#include <windows.h>
#include <commctrl.h>

#include <string>

#include "common/count_target.h"

// [数え方]: read at start, written when the target dialog changes them.
extern CountRules g_countRules;
void LoadCountingSettings();
void SaveCountingSettings();

// [目標]: one key per file name as the bridge sends it (the file node's text
// without its ID); a value that is no target reads as none.
CountTarget LoadTarget(const char* fileName);
// No target removes the key.
void SaveTarget(const char* fileName, const CountTarget& target);
// The file node's name part: its text up to the last "(ID_".
std::string FileNameOfNode(HWND tree, HTREEITEM file);
