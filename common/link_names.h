// Names of the viewer's DDE service: every item, command and answer text that
// crosses between the viewer and an editor-side client.
#pragma once

// Service and topic.
inline constexpr char LINK_SERVICE[] = "Sorakane.exe";
inline constexpr char LINK_TOPIC[] = "DazaRIR";
// The viewer's main window class: one viewer runs, and the bridge finds it by this.
inline constexpr char VIEWER_WINDOW_CLASS[] = "SorakaneMDIClass";

// Requests.
inline constexpr char ITEM_REQUEST[] = "__Request__";
inline constexpr char ITEM_GETMIDASHISTR[] = "__GetMidashiStr__";
inline constexpr char ITEM_GETRANKCHAR[] = "__GetRankChar__";
inline constexpr char ITEM_GETHWND[] = "__GetHWND__";
inline constexpr char ITEM_MIDASHIJUMP[] = "__MidashiJump__";

// Answers.
inline constexpr char REQ_NOTHING[] = "__NOTHING__";
inline constexpr char REQ_RESET[] = "__ReSet__";
inline constexpr char REQ_MIDASHIJUMP[] = "__MidashiJump__";
inline constexpr char ANSWER_REGISTERED[] = "__RESISTEDFILE__";
inline constexpr char ANSWER_NOFILE[] = "__NOFILE__";

// Pokes.
inline constexpr char ITEM_FILENAME[] = "__FileName__";
inline constexpr char ITEM_HIDEHANDLE[] = "__HideHandle__";
inline constexpr char ITEM_RESETSTART[] = "__ReSetSTART__";
inline constexpr char ITEM_HEADLINE[] = "__Headline__";
inline constexpr char ITEM_RESETEND[] = "__ReSetEND__";
inline constexpr char ITEM_SELECTITEM[] = "__SelectItem__";
inline constexpr char ITEM_SETEXPANDRANK[] = "__SetExpandRank__";
inline constexpr char ITEM_EXPANDRANK[] = "__ExpandRank__";
inline constexpr char ITEM_DELETEFILE[] = "__DeleteFile__";

// Executes ("__DeleteFile__" is also one: it removes the selected file).
inline constexpr char CMD_ACTIVE[] = "__SorakaneACTIVE__";
inline constexpr char CMD_END[] = "__SorakaneEND__";
inline constexpr char CMD_REFRESHOPTION[] = "__RefreshOptionDate__";
inline constexpr char CMD_DELETEFILE[] = "__DeleteFile__";
inline constexpr char CMD_DELETEGHOSTFILE[] = "__DeleteGostFile__";
inline constexpr char CMD_GLOBALDELETEFILE[] = "__GlobalDeleteFile__";
inline constexpr char CMD_FILEUP[] = "__FileUp__";
inline constexpr char CMD_FILEDOWN[] = "__FileDown__";
inline constexpr char CMD_ALLEXPAND[] = "__AllExpand__";
inline constexpr char CMD_ALLCOLLAPSE[] = "__AllCollapse__";
inline constexpr char CMD_HELP[] = "__SorakaneHelp__";
inline constexpr char CMD_ARROWUP[] = "__ArrowUp__";
inline constexpr char CMD_ARROWDOWN[] = "__ArrowDown__";
inline constexpr char CMD_ARROWRIGHT[] = "__ArrowRight__";
inline constexpr char CMD_ARROWLEFT[] = "__ArrowLeft__";

// The viewer keeps at most this many bytes of a poked or executed text
// ("__SelectItem__" is read whole); senders cut there on a character
// boundary (CharacterPrefix), since the rest would be thrown away anyway.
inline constexpr unsigned LINK_TEXT_KEEP = 255;

// Value forms.
inline constexpr char PATH_SEPARATOR[] = "\\\\\\";  // three backslashes
inline constexpr unsigned PATH_SEPARATOR_LEN = 3;
inline constexpr char FILE_ID_MARK[] = "(ID_";
inline constexpr char PATH_DUMMY_SEGMENT[] = " ";  // a level without a heading line

// Extensions of this viewer and bridge. A bridge sends one only to a viewer
// whose answer to ITEM_EXTENSIONS (below) names it; a peer built only to the
// items above never receives one.
inline constexpr char ITEM_HEADLINEBULK[] = "__HeadlineBulk__";     // many headlines in one poke

// "__HeadlineBulk__" carries headlines in text order, each followed by one
// LF (a heading line never holds a CR or LF), then the terminating NUL;
// no headline at all is the bare NUL. Each record is cut as a single
// "__Headline__" poke is: the sender cuts it to LINK_TEXT_KEEP bytes on a
// character boundary, and the viewer keeps at most LINK_TEXT_KEEP bytes of
// each, so both items give the same tree. The viewer inserts each record
// exactly as it inserts one "__Headline__". A sender puts at most
// LINK_BULK_LIMIT bytes (NUL included) into one poke and sends a long
// outline as several, well below the size at which Wine cannot deliver a
// DDE message (about 2 MB).
inline constexpr char LINK_BULK_RECORD_END = '\n';
inline constexpr unsigned LINK_BULK_LIMIT = 256 * 1024;

// Section lengths of the headlines just sent and the file's totals, after the
// headlines and before "__ReSetEND__" (forms in common/section_lengths.h);
// each poke at most SECTION_LENGTHS_POKE_MAX bytes before its NUL.
inline constexpr char ITEM_SECTIONLENGTHS[] = "__SectionLengths__";
inline constexpr unsigned SECTION_LENGTHS_POKE_MAX = 16000;

// For a viewer that names "counting": the request below tells how it wants
// lengths counted ("<columns>x<rows> <1|0>", CountRulesText in
// common/section_lengths.h), the lengths come in their counted form, and
// "__SectionLengths__" also takes "F <file ID>" outside a rebuild: the lengths
// that follow (H pokes, then T) are for the headlines of that file's last
// rebuild, sent again when only its body changed.
inline constexpr char ITEM_COUNTING[] = "__SorakaneCounting__";

// Live mode (Tobikane /lv), sent only to a viewer known to take extensions.
// Poked right before "__FileName__": the rebuild it names keeps the file's
// expanded branches, selection and first visible row (the changes are laid
// over the file's items), shows nothing until its end (no "再構成中", drawing
// held) and does not restore a minimised viewer. "__ReSetSTART__" uses it
// up. (Poked between "__HideHandle__" and "__ReSetSTART__", as bridges
// before this one sent it, it marks the rebuild already named.)
inline constexpr char ITEM_LIVERESET[] = "__LiveReSet__";
// "__SelectItem__" that leaves a minimised viewer minimised.
inline constexpr char ITEM_SELECTQUIET[] = "__SelectItemQuiet__";
// Live mode began or ended for a file: "on " or "off " and the file ID
// (forms in common/live_state.h). Sent only to a viewer that takes
// "livestate"; the viewer says so in its status line and marks the file node
// while live mode runs.
inline constexpr char ITEM_LIVESTATE[] = "__LiveState__";
// The live bridge of a window waits on the event named by this prefix and
// the window handle in unsigned decimal: setting it ends that live mode (a
// second "/lv" does, and the viewer when the writer deletes the file).
inline constexpr char LIVE_STOP_EVENT_PREFIX[] = "Local\\Tobikane.Live.";
// Request: the number of transactions the viewer has carried out, this
// request included, in decimal (what a test counts to see that nothing was
// sent). Does not touch the pending request.
inline constexpr char ITEM_LINKCOUNT[] = "__LinkCount__";

// Request: what this viewer takes beyond the link protocol (words of
// common/link_extensions.h). No digits in the name, so a viewer built only
// to the link protocol answers it "__NOFILE__" and does nothing else. Does
// not touch the pending request.
inline constexpr char ITEM_EXTENSIONS[] = "__SorakaneExtensions__";

// Request: the whole heading syntax with the heading rules (forms in
// common/heading_rules.h, EncodeRulesAnswer), to a client whose viewer names
// the "rules" extension. No digits in the name; does not touch the pending
// request, so a bridge may ask it whenever it needs the syntax.
inline constexpr char ITEM_HEADINGRULES[] = "__SorakaneHeadingRules__";
// A property of the viewer's main window that a viewer answering the rules
// request sets: a run that transfers no outline ("/jm", a jump) asks a
// viewer without it nothing beyond the link protocol, not even its
// extensions.
inline constexpr char VIEWER_RULES_PROP[] = "Sorakane.HeadingRules";
// A manual-reset event the viewer pulses whenever the heading syntax or the
// rules may have changed (設定, "__RefreshOptionDate__"); a live bridge waits
// on it and rebuilds by the new rules.
inline constexpr char LINK_RULES_EVENT[] = "Local\\Sorakane.HeadingRulesChanged";
// Beside the event, a named shared 32-bit counter (paging-file mapping of
// LINK_RULES_COUNTER_SIZE bytes) that the viewer raises by one before it
// pulses the event: a bridge that was not waiting at that moment still sees
// the change at its next look, by the count alone.
inline constexpr char LINK_RULES_COUNTER[] = "Local\\Sorakane.HeadingRulesCount";
inline constexpr unsigned LINK_RULES_COUNTER_SIZE = 4;

// Section moves (EXT_MOVES), for a bridge that asks them by name. The
// request item is "__SectionMove__" followed by the asking client's own file
// ID: a move is handed only to the bridge of the window it was made for,
// once; "__NOTHING__" when none is pending for that window. The answer is a
// request of common/section_move.h. "__Request__" never hands out a move.
inline constexpr char ITEM_SECTIONMOVE[] = "__SectionMove__";
// Poke: a note ("注意：" form) for the viewer's status line about a move that
// was not made, after the outline it rebuilt.
inline constexpr char ITEM_SECTIONMOVENOTE[] = "__SectionMoveNote__";

// A property the viewer sets on its main window when it begins to shut down
// (its service is gone by then, its window not yet): such a window is not the
// running viewer, and a start waits for it to go instead of activating it.
inline constexpr char VIEWER_CLOSING_PROP[] = "Sorakane.Closing";
