// The link side of section moves: which clients registered a file after
// asking for extensions (the only files a move is offered for), the request
// that hands the pending move to its own window's bridge, and the bridge's note.
#pragma once
#include <windows.h>
#include <ddeml.h>

#include <cstdint>
#include <string>

// The DDE frame names the conversation of every transaction, and says when
// one ends, so that what a client did earlier in it can be told.
void NoteLinkConversation(HCONV conversation);
void ForgetLinkConversation(HCONV conversation);

// Link events that say what the client of the current conversation speaks.
void NoteExtensionsAsked();
void NoteOutlineFileStarted(int32_t fileId);  // "__ReSetSTART__"
void NoteBulkHeadlines();                     // "__HeadlineBulk__"
// (Which files take moves, and the pending move, are kept with the tree's
// move commands, viewer/tree/section_move.h.)

// The request ITEM_SECTIONMOVE + file ID (false when item is another one).
bool AnswerSectionMoveRequest(const char* item, std::string* answer);
// The poke ITEM_SECTIONMOVENOTE (false when item is another one).
bool CarryOutSectionMoveNote(const char* item, const char* data);
