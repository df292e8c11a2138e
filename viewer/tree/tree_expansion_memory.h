// What the user had opened in a file's outline, kept across one rebuild of
// that file: the branches that were expanded or collapsed and the selected
// heading, found again afterwards by their heading paths.
#pragma once
#include <cstdint>

// Takes note of the file's branches and of the selection, before the file is
// emptied. Nothing is noted when the file is not in the tree.
void RememberExpansion(int32_t fileId);
// Drops what was noted.
void ForgetExpansion();
// After the rebuild has expanded the file to the configured depth: every
// branch noted that exists again (the same heading path) gets its state
// back, new branches keep the depth's; the selection returns to the heading
// noted when it still exists. Then drops the note.
void RestoreExpansion();
