// The viewer's side of section moves: which files were registered by a
// bridge that takes extensions (the only ones a move is offered for), the one
// pending move and the bridge that may take it, and the bridge's note.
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
bool FileTakesMoves(int32_t fileId);

// A move the user made, for the bridge of the file's window; a later one, or
// any rebuild or jump command, replaces it.
void SetPendingSectionMove(int32_t fileId, const std::string& request);
void ForgetPendingSectionMove();
bool HasPendingSectionMove();

// The request ITEM_SECTIONMOVE + file ID (false when item is another one).
bool AnswerSectionMoveRequest(const char* item, std::string* answer);
// The poke ITEM_SECTIONMOVENOTE (false when item is another one).
bool CarryOutSectionMoveNote(const char* item, const char* data);
