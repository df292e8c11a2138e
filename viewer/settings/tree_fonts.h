// Tree fonts made by the settings code: the one ApplySettings creates and the
// ones chosen in the options dialog. Each is deleted as soon as the tree no
// longer uses it (the start-up font belongs to the shell and is not held here).
#pragma once
#include <windows.h>

// Takes ownership of a font made for the tree.
void AdoptTreeFont(HFONT font);
// Makes font the tree's font with redraw, then releases the fonts it replaced.
void SetTreeFont(HFONT font);
// Deletes every held font that is neither the tree's current font, nor keep,
// nor the font kept by KeepTreeFont.
void ReleaseUnusedTreeFonts(HFONT keep);
// Spares font (null: none) from deletion until it is let go: the options
// dialog's chosen font while the dialog is open and may still put it into
// the tree, also when "__RefreshOptionDate__" replaces the tree's font.
void KeepTreeFont(HFONT font);
// Copies a face name into a font description's 32-byte field without
// splitting a double-byte character.
void CopyFaceName(char (&faceName)[LF_FACESIZE], const char* name);
