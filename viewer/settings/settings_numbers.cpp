/*
 * Numbers are kept as text: reading fetches the string and leaves parsing to ParseIniNumber,
 * writing formats into a local buffer first.
 */
#include "viewer/settings/settings_numbers.h"

#include <windows.h>

#include <cstdio>

#include "common/ini_values.h"
#include "viewer/shell/shell.h"

int32_t ReadSettingsNumber(const char* section, const char* key, int32_t def) {
  char buf[64];
  // An absent key yields an empty string, so def is ParseIniNumber's to apply.
  GetPrivateProfileStringA(section, key, "", buf, sizeof buf, g_settingsPath);
  return ParseIniNumber(buf, def);
}

void WriteSettingsNumber(const char* section, const char* key, long value, const char* format) {
  char buf[32];
  snprintf(buf, sizeof buf, format, value);
  WritePrivateProfileStringA(section, key, buf, g_settingsPath);
}
