// Value forms of the settings file: numbers, bounded texts, and the quoting
// that lets a text with outer blanks or quotes come back unchanged.
#pragma once
#include <cstddef>
#include <cstdint>

// Decimal with an optional sign, or hexadecimal after "0x"; leading blanks
// are skipped and reading stops at the first other byte. Text without digits
// reads as 0; the empty text gives def (a key set to nothing counts as absent,
// as with the profile functions' own integer reading). Wraps at 32 bits.
int32_t ParseIniNumber(const char* text, int32_t def);

// Cuts a Shift_JIS lead byte left alone at the end of the text, as happens
// when a bounded read stops inside a double-byte character.
void TrimTrailingLeadByte(char* text);

// The profile functions drop blanks around a value and one pair of matching
// quotes; a text that would lose something that way is written in double
// quotes. out must hold srcLen + 3 bytes; returns out.
const char* QuoteIniText(const char* text, char* out, size_t outSize);
