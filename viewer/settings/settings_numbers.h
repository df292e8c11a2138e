// Number keys of the settings file, read and written alike by every group
// of settings that keeps them there.
#pragma once
#include <cstdint>

// def when the key is absent or holds no number.
int32_t ReadSettingsNumber(const char* section, const char* key, int32_t def);
// format: a printf format of one long ("%ld", or "%#lx" for colours).
void WriteSettingsNumber(const char* section, const char* key, long value, const char* format = "%ld");
