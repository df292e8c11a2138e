// TeraPad test double: a stand-in for the TeraPad editor that answers what the
// bridge relies on, and counts what it received.
//
// Command line (every argument optional, in any order):
//   /doc:<file>        loads the file's bytes as the document (no conversion)
//   /path:<text>       text of the "TEdit" child (the document path); without
//                      it the child holds the full path of /doc, or nothing
//                      when there is no /doc (an untitled document)
//   /exename:<text>    adds a "TTeraPadExeName" child holding <text>
//   /map0              answers WM_APP+410 with 0 and writes nothing
//   /editordelay:<ms>  creates the "TEditor" pane only after <ms> milliseconds
//   /noeditor          never creates the "TEditor" pane
//   /report:<file>     on exit writes every count of double_protocol.h into
//                      <file>, one "name=value" line each
//   /lifetime:<ms>     closes itself after <ms> milliseconds (a safety net for
//                      test runs that die half-way)
//   /size:<w>x<h>      size of the main window in pixels (default 640x480)
//   /editcost          every position query costs a walk over the text, as
//                      with a standard edit control (edit_cost.h)
//   /announce          caret moves and edits are announced as win events, as
//                      a standard edit with the system caret does on Windows
//   /menu              shows the menu bar (ファイル: 開く, 上書き保存; ツール:
//                      TeraPad's four external tools for the bridge) and runs
//                      the tools on their function keys, also when the viewer
//                      posts its start key
//   /toolkeys:<rebuild>,<current>,<live>,<call>
//                      function keys of the tools (1 to 12, 0 for none;
//                      default 5,6,7,1)
//   /tobikane:<path>   the tools' program (default: Tobikane.exe beside the double)
//   /viewer:<path>     the viewer path the tools pass with /mp (default:
//                      Sorakane.exe beside the double)
//   /replace:ignore, /replace:wrong, /replace:stuck  EM_REPLACESEL ignored,
//                      or applied with its last byte dropped, or that and kept
//                      out of the undo stack (replace_faults.h)
//
// Windows: main window "TTeraPadMainForm" (caption "<name> - TeraPadDouble"),
// children "TEdit" (path, top strip), "TEditor" (the pane), optionally
// "TTeraPadExeName" (hidden).
// Messages to the main window: WM_USER+100 (wParam: 1-based line) puts the
// caret at the start of that line; WM_USER+102 with wParam 1 puts the caret
// at the end of the text (and is counted); WM_APP+410 opens
// the mapping "TeraPad_Map_<main window as unsigned decimal>", writes the
// whole text into it (with a NUL when there is room; never past the mapping)
// and answers 1; WM_APP+402 answers the pane; TPD_QUERY (WM_APP+900) answers
// the counts and states listed in double_protocol.h.
// Two programs are built from this source: TeraPadDouble.exe (FileVersion
// 0.73.0.1) and TeraPadDouble072.exe (FileVersion 0.72); both answer
// WM_APP+410, the version only tells the bridge whether to ask.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "doubles/terapad/double_protocol.h"
#include "doubles/terapad/edit_cost.h"
#include "doubles/terapad/editor_pane.h"
#include "doubles/terapad/file_menu.h"
#include "doubles/terapad/tools_menu.h"
#include "doubles/terapad/replace_faults.h"

namespace {

constexpr char kMainClass[] = "TTeraPadMainForm";
constexpr char kPathClass[] = "TEdit";
constexpr char kExeNameClass[] = "TTeraPadExeName";
constexpr char kMapPrefix[] = "TeraPad_Map_";
constexpr UINT_PTR kEditorTimer = 1;
constexpr UINT_PTR kLifetimeTimer = 2;
constexpr int kPathStripHeight = 22;

struct Options {
  std::string document;
  bool hasDocument = false;
  std::string path;
  bool hasPath = false;
  std::string exeName;
  bool hasExeName = false;
  bool refuseTransfer = false;
  bool noEditor = false;
  UINT editorDelayMs = 0;
  std::string reportFile;
  UINT lifetimeMs = 0;
  int width = 640;
  int height = 480;
  bool editCost = false;
  bool announce = false;
  bool menu = false;
  ToolSettings tools;
};

Options g_options;
HINSTANCE g_instance = nullptr;
HWND g_main = nullptr;
HWND g_pane = nullptr;
std::string g_documentText;  // as loaded, given to the pane when it is made
std::string g_snapshot;
long g_transfers = 0;
long g_gotos = 0;
long g_lastGoto = 0;
long g_restores = 0;
long g_lastRestore = -1;
long g_toolRuns = 0;
HWND g_pathChild = nullptr;

bool TakeValue(const char* arg, const char* name, std::string* value) {
  const size_t n = strlen(name);
  if (_strnicmp(arg, name, n) != 0) return false;
  *value = arg + n;
  return true;
}

void ParseCommandLine(int argc, char** argv) {
  std::string v;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (TakeValue(a, "/doc:", &v)) {
      g_options.document = v;
      g_options.hasDocument = true;
    } else if (TakeValue(a, "/path:", &v)) {
      g_options.path = v;
      g_options.hasPath = true;
    } else if (TakeValue(a, "/exename:", &v)) {
      g_options.exeName = v;
      g_options.hasExeName = true;
    } else if (TakeReplaceFaultArgument(a)) {
    } else if (_stricmp(a, "/map0") == 0) {
      g_options.refuseTransfer = true;
    } else if (_stricmp(a, "/editcost") == 0) {
      g_options.editCost = true;
    } else if (_stricmp(a, "/announce") == 0) {
      g_options.announce = true;
    } else if (_stricmp(a, "/noeditor") == 0) {
      g_options.noEditor = true;
    } else if (TakeValue(a, "/editordelay:", &v)) {
      g_options.editorDelayMs = static_cast<UINT>(strtoul(v.c_str(), nullptr, 10));
    } else if (TakeValue(a, "/report:", &v)) {
      g_options.reportFile = v;
    } else if (TakeValue(a, "/lifetime:", &v)) {
      g_options.lifetimeMs = static_cast<UINT>(strtoul(v.c_str(), nullptr, 10));
    } else if (_stricmp(a, "/menu") == 0) {
      g_options.menu = true;
    } else if (TakeValue(a, "/toolkeys:", &v)) {
      ParseToolKeys(v.c_str(), &g_options.tools);
    } else if (TakeValue(a, "/tobikane:", &v)) {
      g_options.tools.tobikane = v;
    } else if (TakeValue(a, "/viewer:", &v)) {
      g_options.tools.viewer = v;
    } else if (TakeValue(a, "/size:", &v)) {
      int w = 0, h = 0;
      if (sscanf(v.c_str(), "%dx%d", &w, &h) == 2 && w > 100 && h > 100) {
        g_options.width = w;
        g_options.height = h;
      }
    }
  }
}

// "TEdit" and "TTeraPadExeName": a window text kept byte for byte.
LRESULT CALLBACK TextChildProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  std::string* text = reinterpret_cast<std::string*>(GetWindowLongPtrA(wnd, GWLP_USERDATA));
  switch (msg) {
    case WM_CREATE:
      SetWindowLongPtrA(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(new std::string));
      return 0;
    case WM_SETTEXT:
      if (text) *text = lp ? reinterpret_cast<const char*>(lp) : "";
      InvalidateRect(wnd, nullptr, TRUE);
      return TRUE;
    case WM_GETTEXTLENGTH:
      return text ? static_cast<LRESULT>(text->size()) : 0;
    case WM_GETTEXT: {
      char* out = reinterpret_cast<char*>(lp);
      if (!text || !out || wp == 0) return 0;
      const size_t n = text->size() < wp - 1 ? text->size() : wp - 1;
      memcpy(out, text->data(), n);
      out[n] = '\0';
      return static_cast<LRESULT>(n);
    }
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(wnd, &ps);
      HGDIOBJ old = SelectObject(dc, GetStockObject(DEFAULT_GUI_FONT));
      if (text) TextOutA(dc, 4, 3, text->data(), static_cast<int>(text->size()));
      SelectObject(dc, old);
      EndPaint(wnd, &ps);
      return 0;
    }
    case WM_NCDESTROY:
      SetWindowLongPtrA(wnd, GWLP_USERDATA, 0);
      delete text;
      return DefWindowProcA(wnd, msg, wp, lp);
    default:
      return DefWindowProcA(wnd, msg, wp, lp);
  }
}

HWND MakeTextChild(const char* cls, const std::string& text, bool visible, const RECT& place) {
  HWND child = CreateWindowExA(0, cls, nullptr, WS_CHILD | (visible ? WS_VISIBLE : 0), place.left, place.top,
                               place.right - place.left, place.bottom - place.top, g_main, nullptr, g_instance,
                               nullptr);
  if (child) SendMessageA(child, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
  return child;
}

RECT PaneRect() {
  RECT rc;
  GetClientRect(g_main, &rc);
  rc.top += kPathStripHeight;
  return rc;
}

void MakePane() {
  if (g_pane) return;
  const RECT place = PaneRect();
  g_pane = CreateEditorPane(g_main, g_instance, g_documentText, place);
  if (g_options.editCost) ChargeEditCost(g_pane);
  if (g_options.announce) AnnounceEdits(g_pane);
}

// WM_APP+410: the whole text into the caller's mapping, never past its end.
LRESULT OnTextTransfer() {
  ++g_transfers;
  if (g_options.refuseTransfer) return 0;
  const std::string* text = EditorPaneText(g_pane);
  if (!text) return 0;
  char name[sizeof(kMapPrefix) + 16];
  snprintf(name, sizeof(name), "%s%u", kMapPrefix, static_cast<unsigned>(reinterpret_cast<UINT_PTR>(g_main)));
  HANDLE mapping = OpenFileMappingA(FILE_MAP_WRITE, FALSE, name);
  if (!mapping) return 0;
  void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0);
  if (!view) {
    CloseHandle(mapping);
    return 0;
  }
  MEMORY_BASIC_INFORMATION region;
  size_t room = 0;
  if (VirtualQuery(view, &region, sizeof(region)) == sizeof(region)) room = region.RegionSize;
  const size_t n = text->size() < room ? text->size() : room;
  memcpy(view, text->data(), n);
  if (n < room) static_cast<char*>(view)[n] = '\0';
  UnmapViewOfFile(view);
  CloseHandle(mapping);
  return 1;
}

LRESULT OnQuery(WPARAM query) {
  const int q = static_cast<int>(query);
  switch (q) {
    case TPD_Q_RESET:
      g_transfers = g_gotos = g_lastGoto = g_restores = g_toolRuns = 0;
      g_lastRestore = -1;
      EditorPaneQuery(g_pane, TPD_Q_RESET);
      return 1;
    case TPD_Q_TRANSFER:
      return g_transfers;
    case TPD_Q_GOTO_LAST:
      return g_lastGoto;
    case TPD_Q_GOTO:
      return g_gotos;
    case TPD_Q_RESTORE:
      return g_restores;
    case TPD_Q_RESTORE_LAST:
      return g_lastRestore;
    case TPD_Q_TOOL_RUNS:
      return g_toolRuns;
    case TPD_Q_SAME_AS_SNAPSHOT: {
      const std::string* text = EditorPaneText(g_pane);
      return text && *text == g_snapshot ? 1 : 0;
    }
    case TPD_Q_TAKE_SNAPSHOT: {
      const std::string* text = EditorPaneText(g_pane);
      g_snapshot = text ? *text : std::string();
      return 1;
    }
    default:
      return EditorPaneQuery(g_pane, q);
  }
}

void WriteReport() {
  if (g_options.reportFile.empty()) return;
  FILE* f = fopen(g_options.reportFile.c_str(), "w");
  if (!f) return;
  for (int q = 1; q < TPD_Q_COUNT; ++q) {
    if (q == TPD_Q_TAKE_SNAPSHOT || q == TPD_Q_EDITOR) continue;
    fprintf(f, "%s=%ld\n", TPD_QUERY_NAMES[q], static_cast<long>(OnQuery(q)));
  }
  fclose(f);
}

void StartTool(int tool) {
  if (tool < 0) return;
  ++g_toolRuns;
  if (!RunTool(g_options.tools, tool, g_main)) {
    MessageBoxA(g_main, ("起動できません：" + g_options.tools.tobikane).c_str(), "TeraPadDouble", MB_OK);
  }
}

LRESULT OnCommand(WPARAM id) {
  switch (LOWORD(id)) {
    case IDM_DOUBLE_OPEN:
      OpenDocumentByDialog(g_main, g_pane, g_pathChild);
      return 0;
    case IDM_DOUBLE_SAVE:
      SaveDocument(g_main, g_pane, g_pathChild);
      return 0;
    case IDM_DOUBLE_EXIT:
      PostMessageA(g_main, WM_CLOSE, 0, 0);
      return 0;
    default:
      if (LOWORD(id) >= IDM_TOOL_FIRST && LOWORD(id) < IDM_TOOL_FIRST + kToolCount) {
        StartTool(LOWORD(id) - IDM_TOOL_FIRST);
      }
      return 0;
  }
}

LRESULT CALLBACK MainProc(HWND wnd, UINT msg, WPARAM wp, LPARAM lp) {
  switch (msg) {
    case WM_KEYDOWN:
      // The tools' keys, typed or posted by the viewer as its start key.
      if (g_options.menu) StartTool(ToolForKey(g_options.tools, wp));
      return 0;
    case WM_COMMAND:
      return OnCommand(wp);
    case WM_SETFOCUS:
      if (g_pane) SetFocus(g_pane);
      return 0;
    case TPD_GOTO_LINE:
      ++g_gotos;
      g_lastGoto = static_cast<long>(wp);
      EditorPaneGoToLine(g_pane, static_cast<long>(wp) - 1);
      return 1;
    case TPD_RESTORE_VIEW:
      // What TeraPad itself does here is not known. The double puts the
      // caret at the end, below any view, so that the bridge's next steps
      // (Page Down, caret to the old top line, caret to the old caret line)
      // give back the old view from wherever the window was scrolled.
      ++g_restores;
      g_lastRestore = static_cast<long>(wp);
      if (wp == 1) EditorPaneCaretToEnd(g_pane);
      return 0;
    case TPD_TEXT_TRANSFER: {
      const LRESULT done = OnTextTransfer();
      EditIfArmed(g_pane);
      return done;
    }
    case TPD_EDIT_ON_READ:
      ArmEditOnRead();
      return 1;
    case TPD_FOCUSED_PANE:
      return reinterpret_cast<LRESULT>(g_pane);
    case TPD_QUERY:
      return OnQuery(wp);
    case TPD_HANG:
      // A TeraPad busy with a long job: no message is answered meanwhile.
      Sleep(static_cast<DWORD>(wp));
      return 0;
    case WM_TIMER:
      if (wp == kEditorTimer) {
        KillTimer(wnd, kEditorTimer);
        MakePane();
      } else if (wp == kLifetimeTimer) {
        PostMessageA(wnd, WM_CLOSE, 0, 0);
      }
      return 0;
    case WM_SIZE:
      if (g_pane) {
        const RECT rc = PaneRect();
        MoveWindow(g_pane, rc.left, rc.top, rc.right - rc.left, rc.bottom - rc.top, TRUE);
      }
      return 0;
    case WM_CLOSE:
      WriteReport();
      DestroyWindow(wnd);
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(wnd, msg, wp, lp);
  }
}

bool RegisterClasses() {
  WNDCLASSA wc = {};
  wc.lpfnWndProc = MainProc;
  wc.hInstance = g_instance;
  wc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  wc.hIcon = LoadIcon(nullptr, IDI_APPLICATION);
  wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  wc.lpszClassName = kMainClass;
  if (!RegisterClassA(&wc)) return false;
  WNDCLASSA tc = {};
  tc.lpfnWndProc = TextChildProc;
  tc.hInstance = g_instance;
  tc.hCursor = LoadCursor(nullptr, IDC_ARROW);
  tc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
  tc.lpszClassName = kPathClass;
  if (!RegisterClassA(&tc)) return false;
  tc.lpszClassName = kExeNameClass;
  if (!RegisterClassA(&tc)) return false;
  return RegisterEditorPaneClass(g_instance);
}

std::string ProgramFolder() {
  char path[MAX_PATH];
  const DWORD n = GetModuleFileNameA(nullptr, path, sizeof(path));
  if (n == 0 || n >= sizeof(path)) return ".";
  std::string dir(path, n);
  const size_t slash = dir.find_last_of("\\/");
  return slash == std::string::npos ? "." : dir.substr(0, slash);
}

std::string FullPath(const std::string& file) {
  char full[MAX_PATH];
  const DWORD n = GetFullPathNameA(file.c_str(), sizeof(full), full, nullptr);
  return n > 0 && n < sizeof(full) ? std::string(full, n) : file;
}

}  // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int) {
  g_instance = instance;
  ParseCommandLine(__argc, __argv);
  if (g_options.hasDocument && !LoadFileBytes(g_options.document, &g_documentText)) {
    MessageBoxA(nullptr, ("cannot read " + g_options.document).c_str(), "TeraPadDouble", MB_OK);
    return 2;
  }
  g_snapshot = g_documentText;
  if (!RegisterClasses()) return 3;

  const std::string path =
      g_options.hasPath ? g_options.path : (g_options.hasDocument ? FullPath(g_options.document) : std::string());
  const std::string caption = CaptionFor(path);
  if (g_options.tools.tobikane.empty()) g_options.tools.tobikane = ProgramFolder() + "\\Tobikane.exe";
  if (g_options.tools.viewer.empty()) g_options.tools.viewer = ProgramFolder() + "\\Sorakane.exe";
  HMENU menu = g_options.menu ? MakeDoubleMenu(g_options.tools) : nullptr;
  g_main = CreateWindowExA(0, kMainClass, caption.c_str(), WS_OVERLAPPEDWINDOW, 40, 40, g_options.width,
                           g_options.height, nullptr, menu, instance, nullptr);
  if (!g_main) {
    if (menu) DestroyMenu(menu);
    return 4;
  }

  RECT strip;
  GetClientRect(g_main, &strip);
  strip.bottom = kPathStripHeight;
  g_pathChild = MakeTextChild(kPathClass, path, true, strip);
  if (g_options.hasExeName) MakeTextChild(kExeNameClass, g_options.exeName, false, strip);
  if (!g_options.noEditor) {
    if (g_options.editorDelayMs > 0) {
      SetTimer(g_main, kEditorTimer, g_options.editorDelayMs, nullptr);
    } else {
      MakePane();
    }
  }
  if (g_options.lifetimeMs > 0) SetTimer(g_main, kLifetimeTimer, g_options.lifetimeMs, nullptr);

  ShowWindow(g_main, SW_SHOWNOACTIVATE);
  UpdateWindow(g_main);

  // Ctrl+O and Ctrl+S of the ファイル menu.
  ACCEL keys[] = {{FVIRTKEY | FCONTROL, 'O', IDM_DOUBLE_OPEN}, {FVIRTKEY | FCONTROL, 'S', IDM_DOUBLE_SAVE}};
  HACCEL accel = g_options.menu ? CreateAcceleratorTableA(keys, 2) : nullptr;
  MSG msg;
  for (;;) {
    const BOOL got = GetMessageA(&msg, nullptr, 0, 0);
    if (got == 0) break;
    if (got == -1) continue;  // a message that could not be taken, not the end
    if (accel && TranslateAcceleratorA(g_main, accel, &msg)) continue;
    TranslateMessage(&msg);
    DispatchMessageA(&msg);
  }
  if (accel) DestroyAcceleratorTable(accel);
  return 0;
}
