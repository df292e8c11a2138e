// Opens the viewer's window with a rebuilt outline of three levels, a level
// without a heading line and Japanese titles, expanded to depth 2, and keeps it
// open for a few seconds so that the display can be photographed.
#include <windows.h>

#include <cstdlib>

#include "common/text_rules.h"
#include "viewer/link/link.h"
#include "viewer/settings/settings.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/tree.h"

namespace {

void CALLBACK Quit(HWND, UINT, UINT_PTR, DWORD) { PostQuitMessage(0); }

void Rebuild(const char* name, const char* id, const char* const* lines) {
  SetOutlineFileId(id);
  BeginOutlineTransfer(name);
  StartOutlineFile();
  for (; *lines; ++lines) AddOutlineHeadline(*lines);
  EndOutlineTransfer();
}

}  // namespace

int WINAPI WinMain(HINSTANCE inst, HINSTANCE, LPSTR cmd, int) {
  HWND main = StartViewerWindow(inst, SW_SHOWNORMAL);
  if (!main) return 1;
  MoveWindow(main, 10, 10, 300, 420, TRUE);
  g_settings.autoExpandDepth = 2;
  static const char* const novel[] = {
      "//.第一章　旅立ち", "//..出発の朝", "//...荷造り", "//..港にて",
      "//.第二章　海へ",   "//...嵐の夜",  "//..船上の日々", "//.終章",
      nullptr};
  static const char* const memo[] = {"//.表示の設定", "//..ソフトの準備", nullptr};
  Rebuild("メモ.txt", "2222", memo);
  Rebuild("小説.txt", "1111", novel);
  int seconds = cmd && *cmd ? atoi(cmd) : 10;
  SetTimer(nullptr, 0, static_cast<UINT>(seconds) * 1000, Quit);
  return RunMessageLoop(main);
}
