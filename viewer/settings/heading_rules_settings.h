// The heading rules of the viewer: kept in their own section of the settings
// file, chosen in their own dialog, answered to bridges that ask for them.
#pragma once
#include <windows.h>

#include <string>

#include "common/heading_rules.h"

extern HeadingRules g_headingRules;      // what the bridges are answered
extern bool g_ruleSymbolsOn;             // the symbol rule's check box
extern char g_ruleSymbolsText[64];       // its symbols, kept while it is off

// Reads the section; what cannot be read is off. A file without the
// section has every rule off.
void LoadHeadingRules();
// Writes the section (only the dialog does: a file that never had it keeps
// not having it).
void SaveHeadingRules();
// The answer of ITEM_HEADINGRULES.
std::string HeadingRulesAnswer();
// Sets the named event of live bridges for a short while.
void SignalHeadingRulesChanged();

INT_PTR CALLBACK HeadingRulesDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam);
