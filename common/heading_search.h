// The text match of the viewer's heading search. Window-free.
#pragma once
#include <cstddef>

// True when needle occurs in text at a Shift_JIS character boundary, byte
// for byte and case-sensitive: a double-byte character's second byte and the
// next character never make a match of their own. An empty needle matches
// nothing.
bool HeadingTextContains(const char* text, size_t textLength, const char* needle, size_t needleLength);
