// Where the font chooser starts: on a face that it lists.
#pragma once
#include <windows.h>

// Replaces lf's face name, when the chooser would not list it (a substitute
// name such as "MS Shell Dlg", or a face that is not installed), by a
// horizontal face that it lists: the face the system really draws for lf,
// else the first listed face of lf's character set; a face of another
// character set only when none is listed with lf's.
// Vertical ("@") faces are never chosen. Height and character set stay.
void SettleChooserFace(LOGFONTA* lf);
