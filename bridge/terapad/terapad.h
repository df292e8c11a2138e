// Access to one running TeraPad window: its editor pane, document path,
// version, text and caret.
#pragma once
#include <windows.h>

#include <cstdint>
#include <string>

class cls_TeraPad {
 public:
  explicit cls_TeraPad(HWND mainWindow);
  ~cls_TeraPad();
  cls_TeraPad(const cls_TeraPad&) = delete;
  cls_TeraPad& operator=(const cls_TeraPad&) = delete;

  // The whole document as a NUL-terminated buffer owned by the accessor;
  // null when there is none.
  char* GetText();
  // The text from its start through offset upTo at least (NUL-terminated,
  // owned as GetText's): the whole text where shared memory serves it
  // (*whole set), else the window-message read stopped at upTo, which edits
  // the document for a moment only when upTo lies past the first piece.
  char* GetLeadingText(LRESULT upTo, bool* whole);
  int GetTextLength();
  // The whole document into out without ever changing it (for a reader that
  // runs while the user types): through shared memory from TeraPad 0.73 on,
  // else by one window-text read. False, with out emptied, when that gave
  // no whole text; *tooLong (optional) is then set when the text is longer
  // than one window-text read carries, so that only the temporary
  // clear-and-undo read could get it.
  bool ReadTextUntouched(std::string& out, bool* tooLong);
  int GetCaretLine();
  int GoToLine(int line);

  HWND MainWindow() const { return m_mainWindow; }
  HWND EditorPane() const { return m_editorPane; }
  const char* DocumentPath() const { return m_documentPath ? m_documentPath : ""; }
  const char* ProgramPath() const { return m_programPath ? m_programPath : ""; }
  uint32_t Version() const { return m_version; }

 private:
  HANDLE m_heap;
  HWND m_mainWindow;
  uint32_t m_version;
  HWND m_editorPane;
  char* m_documentPath;
  char* m_programPath;
  int m_firstVisibleLine;
  int m_caretLine;
  unsigned char m_initialising;

  // Destroys the heap and zeroes every field.
  void Clear();
  // The text through TeraPad's shared-memory block; null when that fails.
  char* ReadSharedText();
  // The text of wnd through window messages, read in pieces when it is long
  // (each piece but the last is deleted and later undone); null when no
  // buffer could be made. A limit of 0 or more stops the read there.
  char* ReadWindowText(HWND wnd, LRESULT limit = -1);
};

// Sends count key-down/key-up pairs of vk to the window.
void PressKey(HWND wnd, UINT vk, int count);
