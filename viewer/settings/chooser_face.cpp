// The font chooser's starting face. The chooser lists only the faces that
// font enumeration reports; started on any other name it falls back to its
// first entry, under Wine a vertical face at size 6.
#include "viewer/settings/chooser_face.h"

#include <cstring>

#include "common/text_rules.h"

namespace {

struct ListedFaces {
  const char* wanted[2];         // the working face, then the face drawn for it
  BYTE charset;
  bool wantedWithCharset[2];
  bool wantedAny[2];
  char firstWithCharset[LF_FACESIZE];
  char firstAny[LF_FACESIZE];
};

int CALLBACK NoteFace(const LOGFONTA* lf, const TEXTMETRICA*, DWORD, LPARAM lp) {
  ListedFaces* f = reinterpret_cast<ListedFaces*>(lp);
  const char* face = lf->lfFaceName;
  if (face[0] == '@' || face[0] == '\0') return 1;  // vertical faces are left out of the chooser
  bool sameCharset = lf->lfCharSet == f->charset;
  for (int i = 0; i < 2; ++i) {
    if (!f->wanted[i] || strcmp(face, f->wanted[i]) != 0) continue;
    f->wantedAny[i] = true;
    if (sameCharset) f->wantedWithCharset[i] = true;
  }
  if (sameCharset && f->firstWithCharset[0] == '\0') CopyBounded(f->firstWithCharset, LF_FACESIZE, face);
  if (f->firstAny[0] == '\0') CopyBounded(f->firstAny, LF_FACESIZE, face);
  return 1;
}

// The face the system draws for lf (its substitute for a name such as
// "MS Shell Dlg"), or empty.
void DrawnFace(HDC dc, const LOGFONTA& lf, char (&face)[LF_FACESIZE]) {
  face[0] = '\0';
  HFONT font = CreateFontIndirectA(&lf);
  if (!font) return;
  HGDIOBJ old = SelectObject(dc, font);
  if (!GetTextFaceA(dc, LF_FACESIZE, face)) face[0] = '\0';
  face[LF_FACESIZE - 1] = '\0';
  SelectObject(dc, old);
  DeleteObject(font);
}

}  // namespace

void SettleChooserFace(LOGFONTA* lf) {
  HDC dc = GetDC(nullptr);
  if (!dc) return;
  char drawn[LF_FACESIZE];
  DrawnFace(dc, *lf, drawn);

  ListedFaces f = {};
  f.wanted[0] = lf->lfFaceName;
  f.wanted[1] = drawn[0] != '\0' ? drawn : nullptr;
  f.charset = lf->lfCharSet;
  LOGFONTA all = {};
  all.lfCharSet = DEFAULT_CHARSET;
  EnumFontFamiliesExA(dc, &all, NoteFace, reinterpret_cast<LPARAM>(&f), 0);
  ReleaseDC(nullptr, dc);

  if (f.wantedAny[0]) return;  // listed as it is
  const char* start = nullptr;
  if (f.wantedWithCharset[1]) start = drawn;
  else if (f.firstWithCharset[0]) start = f.firstWithCharset;
  else if (f.wantedAny[1]) start = drawn;
  else if (f.firstAny[0]) start = f.firstAny;
  if (start) CopyBounded(lf->lfFaceName, LF_FACESIZE, start);
}
