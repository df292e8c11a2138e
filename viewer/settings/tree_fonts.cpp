// Tree fonts made by the settings code, deleted when the tree no longer uses them.
#include "viewer/settings/tree_fonts.h"

#include <cstring>
#include <vector>

#include "common/text_rules.h"
#include "common/ini_values.h"
#include "viewer/shell/shell.h"

namespace {

std::vector<HFONT> g_heldFonts;
HFONT g_keptFont;

HFONT CurrentTreeFont() {
  // Null without a tree; AdoptTreeFont takes no null, so then only keep and the kept font are
  // spared.
  return g_hTree ? reinterpret_cast<HFONT>(SendMessageA(g_hTree, WM_GETFONT, 0, 0)) : nullptr;
}

}  // namespace

void AdoptTreeFont(HFONT font) {
  if (font) g_heldFonts.push_back(font);
}

void SetTreeFont(HFONT font) {
  if (!g_hTree || !font) return;
  SendMessageA(g_hTree, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
  // Must follow WM_SETFONT: before it, the replaced font would still count as in use.
  ReleaseUnusedTreeFonts(nullptr);
}

void ReleaseUnusedTreeFonts(HFONT keep) {
  HFONT inUse = CurrentTreeFont();
  // Erasing moves the next font into slot i, so i advances only past a spared one: with A, B, C
  // and B in use, A goes at 0, B stays at 0, C goes at 1.
  for (size_t i = 0; i < g_heldFonts.size();) {
    HFONT f = g_heldFonts[i];
    if (f != inUse && f != keep && f != g_keptFont) {
      DeleteObject(f);
      g_heldFonts.erase(g_heldFonts.begin() + static_cast<long>(i));
    } else {
      ++i;
    }
  }
}

void KeepTreeFont(HFONT font) { g_keptFont = font; }

void CopyFaceName(char (&faceName)[LF_FACESIZE], const char* name) {
  CopyBounded(faceName, sizeof faceName, name);
  TrimTrailingLeadByte(faceName);
}
