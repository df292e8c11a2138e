// The double's "TEditor" pane: a multi-line edit whose positions are byte
// offsets into the text that WM_GETTEXT delivers, with an undo stack that
// takes back one WM_CLEAR per EM_UNDO, most recent first.
#pragma once
#include <windows.h>

#include <string>

inline constexpr char EDITOR_PANE_CLASS[] = "TEditor";

bool RegisterEditorPaneClass(HINSTANCE instance);
HWND CreateEditorPane(HWND parent, HINSTANCE instance, const std::string& text, const RECT& place);

// In-process access for the main window of the double (null-safe).
const std::string* EditorPaneText(HWND pane);
// Caret to the start of a 0-based line (clamped), scrolled into view.
void EditorPaneGoToLine(HWND pane, long line);
// Caret to the end of the text, scrolled into view.
void EditorPaneCaretToEnd(HWND pane);
// Answers the pane's part of the private query (double_protocol.h); -1 for
// a query the pane does not know.
LRESULT EditorPaneQuery(HWND pane, int query);
