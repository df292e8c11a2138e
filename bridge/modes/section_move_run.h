// A section move the viewer asked for, carried out on TeraPad's text as one
// undoable edit and checked by reading it back.
#pragma once
#include <string>

class CDdeClient;

// The move pending in the viewer for this bridge's window, asked on an open
// conversation with a viewer that takes moves; empty when there is none.
std::string TakePendingSectionMove(CDdeClient& client, const std::string& fileId);
// Carries out a move request (the viewer's text); every outcome is shown to
// the user, in the viewer's status line or in a box.
void RunSectionMove(const std::string& request);
