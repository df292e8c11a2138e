/*
 * Reads the text, caret position and paths of a running TeraPad window through window messages,
 * and moves its caret. The constructor waits for the editor pane, then records the paths, the
 * version and the view to return to; if it fails, the pane stays null and the public calls answer
 * null, false or 0. Text comes through a shared-memory block where the version allows it,
 * otherwise through WM_GETTEXT, which for long text deletes pieces and undoes that afterwards.
 * Buffers lie on a private heap and die with the object.
 */
#include "bridge/terapad/terapad.h"

#include <cstdio>
#include <cstring>

#include "bridge/terapad/get_version.h"
#include "common/owned_handle.h"
#include "common/text_rules.h"

namespace {

constexpr char kEditorClass[] = "TEditor";
constexpr char kPathClass[] = "TEdit";
constexpr char kExeNameClass[] = "TTeraPadExeName";
constexpr char kMapPrefix[] = "TeraPad_Map_";
constexpr char kDefaultProgram[] = "TeraPad.exe";

constexpr UINT kGoToLineMessage = WM_USER + 100;
constexpr UINT kRestoreViewMessage = WM_USER + 102;
constexpr UINT kTextTransferMessage = WM_APP + 410;

// With 50 ms between tries, the constructor can block its thread for about 2.5 seconds.
constexpr int kEditorSearchTries = 50;
constexpr DWORD kEditorSearchPauseMs = 50;
constexpr DWORD kProgramPathSize = 262;
// Largest piece one WM_GETTEXT is asked for.
constexpr LRESULT kChunk = 32760;
// TeraPad hands its text over through shared memory from this version on.
constexpr uint32_t kSharedMemoryVersion = (0u << 24) | (73u << 16) | (0u << 8) | 1u;  // 0.73.0.1

LRESULT SelectionStart(HWND pane) {
  DWORD start = 0;
  SendMessageA(pane, EM_GETSEL, reinterpret_cast<WPARAM>(&start), 0);
  return static_cast<LRESULT>(start);
}

LRESULT SelectionLength(HWND pane) {
  DWORD start = 0;
  DWORD end = 0;
  // The return value cannot carry offsets above 65,535; the pointers can.
  SendMessageA(pane, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
  return static_cast<LRESULT>(end) - static_cast<LRESULT>(start);
}

// Equal start and end select nothing, so this only places the caret and drops any selection there
// was.
void SetCaret(HWND pane, LRESULT position) {
  SendMessageA(pane, EM_SETSEL, static_cast<WPARAM>(position), static_cast<LPARAM>(position));
}

}  // namespace

// The strokes are sent, not posted: each has been handled before the next goes out and before the
// call returns.
void PressKey(HWND wnd, UINT vk, int count) {
  for (int i = 0; i < count; ++i) {
    SendMessageA(wnd, WM_KEYDOWN, vk, 1);
    SendMessageA(wnd, WM_KEYUP, vk, 1);
  }
}

cls_TeraPad::cls_TeraPad(HWND mainWindow)
    : m_heap(nullptr), m_mainWindow(nullptr), m_version(0), m_editorPane(nullptr), m_documentPath(nullptr),
      m_programPath(nullptr), m_firstVisibleLine(0), m_caretLine(0), m_initialising(1) {
  if (!mainWindow) return;
  m_heap = HeapCreate(0, 0, 0);
  if (!m_heap) return;

  HWND editor = nullptr;
  for (int attempt = 0; attempt < kEditorSearchTries; ++attempt) {
    editor = FindWindowExA(mainWindow, nullptr, kEditorClass, nullptr);
    if (editor) break;
    Sleep(kEditorSearchPauseMs);
  }
  if (!editor) {
    Clear();
    return;
  }

  // Set only once the editor is found, so a failed construction reports no main window.
  m_mainWindow = mainWindow;

  m_documentPath = ReadWindowText(FindWindowExA(mainWindow, nullptr, kPathClass, nullptr));
  // The fallback is a literal outside the heap: it may be read but not written to or freed. Clear
  // just drops the pointer.
  if (!m_documentPath) m_documentPath = const_cast<char*>("");

  HWND exeName = FindWindowExA(mainWindow, nullptr, kExeNameClass, nullptr);
  if (exeName) {
    // The program path has three sources in falling order: the text of TeraPad's own child window,
    // the image path of the process, and the bare default name.
    m_programPath = ReadWindowText(exeName);
  } else {
    m_programPath = static_cast<char*>(HeapAlloc(m_heap, HEAP_ZERO_MEMORY, kProgramPathSize));
    if (m_programPath && !GetProcessImagePath(mainWindow, m_programPath, kProgramPathSize)) {
      CopyBounded(m_programPath, kProgramPathSize, kDefaultProgram);
    }
  }
  if (!m_programPath) m_programPath = const_cast<char*>(kDefaultProgram);

  {
    cls_GetVersion reader(m_programPath);
    m_version = PackVersion(reader.GetString(3));
  }

  m_editorPane = FindWindowExA(mainWindow, nullptr, kEditorClass, nullptr);
  // This top line and the caret line below are what GoToLine(-1) goes back to; they are not
  // updated later.
  m_firstVisibleLine = static_cast<int>(SendMessageA(m_editorPane, EM_GETFIRSTVISIBLELINE, 0, 0));
  m_caretLine = static_cast<int>(SendMessageA(m_editorPane, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0));
  m_initialising = 0;
}

cls_TeraPad::~cls_TeraPad() { Clear(); }

void cls_TeraPad::Clear() {
  // Frees every buffer still on the heap at once, so pointers from GetText, GetLeadingText,
  // DocumentPath and ProgramPath must not be used after this.
  if (m_heap) HeapDestroy(m_heap);
  m_heap = nullptr;
  m_mainWindow = nullptr;
  m_version = 0;
  m_editorPane = nullptr;
  m_documentPath = nullptr;
  m_programPath = nullptr;
  m_firstVisibleLine = 0;
  m_caretLine = 0;
  m_initialising = 0;
}

// Each call makes a new buffer that stays on the heap until Clear, so repeated calls add up. A
// failed shared-memory read falls through to the window messages.
char* cls_TeraPad::GetText() {
  if (!m_editorPane || !m_heap) return nullptr;
  if (m_initialising == 0 && m_version >= kSharedMemoryVersion) {
    char* text = ReadSharedText();
    if (text) return text;
  }
  return ReadWindowText(m_editorPane);
}

char* cls_TeraPad::GetLeadingText(LRESULT upTo, bool* whole) {
  if (whole) *whole = false;
  if (!m_editorPane || !m_heap) return nullptr;
  if (m_initialising == 0 && m_version >= kSharedMemoryVersion) {
    char* text = ReadSharedText();
    if (text) {
      if (whole) *whole = true;
      return text;
    }
  }
  const LRESULT length = SendMessageA(m_editorPane, WM_GETTEXTLENGTH, 0, 0);
  if (whole) *whole = upTo < 0 || upTo >= length;
  // -1 lifts the limit. With 2,000 bytes in the pane, upTo 500 reads 500 and leaves *whole false,
  // while upTo 2,000 reads everything and sets it.
  return ReadWindowText(m_editorPane, upTo < 0 || upTo >= length ? -1 : upTo);
}

char* cls_TeraPad::ReadSharedText() {
  const LRESULT length = SendMessageA(m_editorPane, WM_GETTEXTLENGTH, 0, 0);
  if (length < 0) return nullptr;
  const size_t n = static_cast<size_t>(length);
  const unsigned long long mappingSize = static_cast<unsigned long long>(n) + 1 + 256;
  // The size is passed in the low 32 bits alone, with the high part 0, so a larger one would be
  // cut off.
  if (mappingSize > 0xFFFFFFFFull) return nullptr;

  char name[sizeof(kMapPrefix) + 16];
  snprintf(name, sizeof(name), "%s%u", kMapPrefix,
           static_cast<unsigned>(reinterpret_cast<UINT_PTR>(m_mainWindow)));
  // The block must exist before the message below is sent, since TeraPad puts the text into it
  // while handling that message. The window handle in the name keeps two TeraPad windows apart.
  COwnedHandle mapping(CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                          static_cast<DWORD>(mappingSize), name));
  if (!mapping) return nullptr;

  if (SendMessageA(m_mainWindow, kTextTransferMessage, 0, 0) == 0) return nullptr;

  // The zeroed extra byte is the terminator: at most n bytes are copied over the buffer.
  char* buffer = static_cast<char*>(HeapAlloc(m_heap, HEAP_ZERO_MEMORY, n + 1));
  const void* view = buffer ? MapViewOfFile(mapping.Get(), FILE_MAP_READ, 0, 0, 0) : nullptr;
  if (!view) {
    if (buffer) HeapFree(m_heap, 0, buffer);
    return nullptr;
  }
  // A mapping of that name made earlier by someone else may be smaller than
  // asked for: never read past the view.
  MEMORY_BASIC_INFORMATION region;
  size_t available = n;
  if (VirtualQuery(view, &region, sizeof(region)) == sizeof(region) && region.RegionSize < available) {
    available = region.RegionSize;
  }
  memcpy(buffer, view, available);
  UnmapViewOfFile(view);
  return buffer;
}

char* cls_TeraPad::ReadWindowText(HWND wnd, LRESULT limit) {
  if (!m_heap) return nullptr;
  // Taken before anything is read, because deleting pieces below moves the selection.
  const LRESULT selStart = SelectionStart(wnd);
  const LRESULT selLength = SelectionLength(wnd);

  LRESULT n = SendMessageA(wnd, WM_GETTEXTLENGTH, 0, 0);
  if (n < 0) n = 0;
  if (limit >= 0 && limit < n) n = limit;
  LRESULT got = n < kChunk ? n : kChunk;

  char* buffer = static_cast<char*>(HeapAlloc(m_heap, HEAP_ZERO_MEMORY, static_cast<size_t>(n) + 1));
  if (!buffer) return nullptr;

  // The size passed counts the terminating NUL, the returned length does not. From here on got is
  // the length of the last piece copied, which is exactly what the loop deletes next.
  got = SendMessageA(wnd, WM_GETTEXT, static_cast<WPARAM>(got + 1), reinterpret_cast<LPARAM>(buffer));
  if (got < 0) got = 0;
  // Both clamps keep pos within n, so the terminator written at the end stays inside the n + 1
  // bytes.
  if (got > n) got = n;
  LRESULT pos = got;
  int deletions = 0;
  // For 70,000 bytes the pieces are 32,760, 32,760 and 4,480, with two deletions between them. The
  // last piece stays in the editor, and a read that returns nothing ends the loop.
  while (pos < n && got > 0) {
    // What was just copied leaves the editor, so the next unread part
    // starts at position 0 again.
    SendMessageA(wnd, EM_SETSEL, 0, static_cast<LPARAM>(got));
    SendMessageA(wnd, WM_CLEAR, 0, 0);
    ++deletions;
    if (pos + got > n) got = n - pos;
    got = SendMessageA(wnd, WM_GETTEXT, static_cast<WPARAM>(got + 1), reinterpret_cast<LPARAM>(buffer + pos));
    if (got < 0) got = 0;
    if (got > n - pos) got = n - pos;
    pos += got;
  }
  buffer[pos] = '\0';

  if (deletions > 0) {
    // One undo is sent for each deletion. The selection goes back only afterwards, when its
    // offsets refer to the full text again; a text read in one piece never lost it.
    for (int i = 0; i < deletions; ++i) SendMessageA(wnd, EM_UNDO, 0, 0);
    SendMessageA(wnd, EM_SETSEL, static_cast<WPARAM>(selStart), static_cast<LPARAM>(selStart + selLength));
  }
  return buffer;
}

bool cls_TeraPad::ReadTextUntouched(std::string& out, bool* tooLong) {
  out.clear();
  if (tooLong) *tooLong = false;
  if (!m_editorPane || !m_heap) return false;
  if (m_version >= kSharedMemoryVersion) {
    char* text = ReadSharedText();
    if (text) {
      out.assign(text);
      // Freed at once, unlike GetText's buffer, so that repeated reads don't fill the heap.
      HeapFree(m_heap, 0, text);
      return true;
    }
  }
  const LRESULT length = SendMessageA(m_editorPane, WM_GETTEXTLENGTH, 0, 0);
  if (length < 0) return false;
  if (length > kChunk) {
    if (tooLong) *tooLong = true;
    return false;
  }
  out.resize(static_cast<size_t>(kChunk) + 1);
  // Asks for a full piece and not for length + 1: text that grew since the length message then
  // shows as a larger count and is refused below, instead of being cut to a length that seems to
  // match.
  LRESULT got = SendMessageA(m_editorPane, WM_GETTEXT, static_cast<WPARAM>(kChunk + 1),
                             reinterpret_cast<LPARAM>(&out[0]));
  if (got < 0) got = 0;
  if (got > kChunk) got = kChunk;
  out.resize(static_cast<size_t>(got));
  // Typing between the two messages changes the length: the read is then
  // not the whole text of any moment, and the caller tries again later.
  if (got != length) {
    out.clear();
    return false;
  }
  return true;
}

int cls_TeraPad::GetTextLength() {
  if (!m_editorPane) return 0;
  return static_cast<int>(SendMessageA(m_editorPane, WM_GETTEXTLENGTH, 0, 0));
}

int cls_TeraPad::GetCaretLine() {
  if (!m_editorPane) return 0;
  // -1 asks for the line of the caret, or of the selection's start when text is selected. Lines
  // count from 0.
  return static_cast<int>(SendMessageA(m_editorPane, EM_LINEFROMCHAR, static_cast<WPARAM>(-1), 0));
}

// Takes a line counted from 0, or -1 for the view of construction time. The 1 returned says that
// the messages were sent, not that the line exists.
int cls_TeraPad::GoToLine(int line) {
  if (!m_editorPane || !m_mainWindow) return 0;
  if (line != -1) {
    // TeraPad counts lines from 1.
    SendMessageA(m_mainWindow, kGoToLineMessage, static_cast<WPARAM>(line + 1), 0);
    return 1;
  }
  // Put back the view of construction time: move below it first, so that
  // going up to the old top line leaves that line at the top of the window.
  SendMessageA(m_mainWindow, kRestoreViewMessage, 1, 0);
  PressKey(m_editorPane, VK_NEXT, 1);
  const LRESULT top = SendMessageA(m_editorPane, EM_LINEINDEX, static_cast<WPARAM>(m_firstVisibleLine), 0);
  // EM_LINEINDEX answers -1 for a line the document no longer has; the caret then stays where it
  // is.
  if (top >= 0) SetCaret(m_editorPane, top);
  const LRESULT caret = SendMessageA(m_editorPane, EM_LINEINDEX, static_cast<WPARAM>(m_caretLine), 0);
  // Only the line was recorded, so the caret lands at its start and not in its old column.
  if (caret >= 0) SetCaret(m_editorPane, caret);
  return 1;
}
