// What the TeraPad double answers to its private query message, shared by the
// double and by the programs that drive it.
#pragma once
#include <windows.h>

// Sent to the double's main window: wParam one of the TPD_Q_ values below,
// lParam 0; the answer is the value asked for.
inline constexpr UINT TPD_QUERY = WM_APP + 900;
// Posted to the main window: the double answers nothing for wParam ms.
inline constexpr UINT TPD_HANG = WM_APP + 901;

enum TpdQuery : int {
  TPD_Q_RESET = 0,               // zeroes every count below; answers 1
  TPD_Q_GETTEXT = 1,             // WM_GETTEXT received by the editor pane, Wine's length probes not counted
  TPD_Q_CLEAR = 2,               // WM_CLEAR received by the pane (with or without a selection)
  TPD_Q_UNDO = 3,                // EM_UNDO received by the pane
  TPD_Q_TRANSFER = 4,            // WM_APP + 410 received by the main window
  TPD_Q_GOTO_LAST = 5,           // wParam of the last WM_USER + 100 (0: none since the reset)
  TPD_Q_GOTO = 6,                // WM_USER + 100 received
  TPD_Q_RESTORE = 7,             // WM_USER + 102 received
  TPD_Q_RESTORE_LAST = 8,        // wParam of the last WM_USER + 102 (-1: none)
  TPD_Q_PAGE_DOWN = 9,           // WM_KEYDOWN with VK_NEXT received by the pane
  TPD_Q_UNDO_DEPTH = 10,         // edits waiting on the pane's undo stack
  TPD_Q_SAME_AS_SNAPSHOT = 11,   // 1 when the text equals the snapshot byte for byte
  TPD_Q_GETTEXTLENGTH = 12,      // WM_GETTEXTLENGTH received by the pane
  TPD_Q_LINEINDEX = 13,          // EM_LINEINDEX received by the pane
  TPD_Q_SETSEL = 14,             // EM_SETSEL received by the pane
  TPD_Q_SEL_START = 15,          // selection start (byte offset)
  TPD_Q_SEL_END = 16,            // selection end (byte offset)
  TPD_Q_FIRST_VISIBLE = 17,      // first visible line (0-based)
  TPD_Q_CARET_LINE = 18,         // line of the caret (0-based)
  TPD_Q_TEXT_LENGTH = 19,        // bytes of text (not counted as WM_GETTEXTLENGTH)
  TPD_Q_TAKE_SNAPSHOT = 20,      // the current text becomes the snapshot; answers 1
  TPD_Q_TEXT_HASH = 21,          // 32-bit FNV-1a of the text
  TPD_Q_PAGE_LINES = 22,         // lines that one page of the pane shows
  TPD_Q_LINE_COUNT = 23,         // lines of the text
  TPD_Q_EDITOR = 24,             // the editor pane's handle (0 while there is none)
  // Wine answers a WM_GETTEXTLENGTH from another process by sending the
  // window a WM_GETTEXT for length + 1 right after it, to measure the text in
  // UTF-16; those are counted here and not as reads.
  TPD_Q_LENGTH_PROBES = 25,
  TPD_Q_REPLACESEL = 26,         // EM_REPLACESEL received by the pane (an edit as the user makes it)
  TPD_Q_TOOL_RUNS = 27,          // external tools started (ツール menu, tool keys, the viewer's start key)
  TPD_Q_COUNT
};

// Names of the queries as the double writes them into its report file.
inline const char* const TPD_QUERY_NAMES[TPD_Q_COUNT] = {
    "reset",         "gettext",     "clear",     "undo",         "transfer",      "goto_last",
    "goto",          "restore",     "restore_last", "page_down", "undo_depth",    "same_as_snapshot",
    "gettextlength", "lineindex",   "setsel",    "sel_start",    "sel_end",       "first_visible",
    "caret_line",    "text_length", "take_snapshot", "text_hash", "page_lines",   "line_count",
    "editor",        "length_probes", "replacesel", "tool_runs",
};

// Messages of TeraPad itself that the double answers.
inline constexpr UINT TPD_GOTO_LINE = WM_USER + 100;     // wParam: 1-based line
inline constexpr UINT TPD_RESTORE_VIEW = WM_USER + 102;  // wParam 1
inline constexpr UINT TPD_TEXT_TRANSFER = WM_APP + 410;  // writes the text into "TeraPad_Map_<main window>"
inline constexpr UINT TPD_FOCUSED_PANE = WM_APP + 402;   // answers the editor pane
