// ファイル → 開く and 上書き保存: the document's bytes (Shift_JIS stays
// Shift_JIS) to and from a file; the path shows in the "TEdit" child and the
// caption, as TeraPad shows it.
#pragma once
#include <windows.h>

#include <string>

bool LoadFileBytes(const std::string& file, std::string* bytes);
bool SaveFileBytes(const std::string& file, const std::string& bytes);
// Asks for a file and loads it into the pane; false when nothing was opened.
bool OpenDocumentByDialog(HWND main, HWND pane, HWND pathChild);
// Writes the pane's text to the path in pathChild (asking for one when the
// document is untitled); a message box says when it could not.
bool SaveDocument(HWND main, HWND pane, HWND pathChild);
// "<name> - TeraPadDouble" for the path ("無題" when it is empty).
std::string CaptionFor(const std::string& path);
