/*
 * Keeps the counting rules and the writers' targets in the settings file at g_settingsPath. The
 * rules are read into the shared g_countRules and written back from it, so a load replaces
 * whatever was changed there and not saved. Targets have no copy in memory: each load or save goes
 * to the file, under a key made from the file name. FileNameOfNode gets such a name from a file's
 * tree node.
 */
#include "viewer/settings/counting_settings.h"

#include <windows.h>
#include <commctrl.h>

#include <cstring>

#include "common/ini_values.h"
#include "common/link_names.h"
#include "viewer/settings/settings_numbers.h"
#include "viewer/shell/shell.h"
#include "viewer/tree/tree_item.h"

CountRules g_countRules;

namespace {

const char SEC_COUNTING[] = "数え方";
const char SEC_TARGETS[] = "目標";
const char KEY_COLUMNS[] = "列数";
const char KEY_ROWS[] = "行数";
const char KEY_SKIPRUBY[] = "ルビと注記を数えない";

}  // namespace

void LoadCountingSettings() {
  CountRules rules;
  // A negative number would turn into a huge one in this cast, -1 into 4294967295, so the rules go
  // through SaneCountRules before they are shared.
  rules.columns = static_cast<uint32_t>(ReadSettingsNumber(SEC_COUNTING, KEY_COLUMNS, 20));
  rules.rows = static_cast<uint32_t>(ReadSettingsNumber(SEC_COUNTING, KEY_ROWS, 20));
  // Only a plain 0 turns the option off: it is on unless the writer said so.
  char skip[16] = "";
  // Read as text, not as a number, so that an empty value or "00" still leaves the option on.
  GetPrivateProfileStringA(SEC_COUNTING, KEY_SKIPRUBY, "1", skip, sizeof skip, g_settingsPath);
  rules.skipRuby = strcmp(skip, "0") != 0;
  g_countRules = SaneCountRules(rules);
}

void SaveCountingSettings() {
  WriteSettingsNumber(SEC_COUNTING, KEY_COLUMNS, static_cast<long>(g_countRules.columns));
  WriteSettingsNumber(SEC_COUNTING, KEY_ROWS, static_cast<long>(g_countRules.rows));
  WriteSettingsNumber(SEC_COUNTING, KEY_SKIPRUBY, g_countRules.skipRuby ? 1 : 0);
}

CountTarget LoadTarget(const char* fileName) {
  const std::string key = TargetKeyOfName(fileName);
  if (key.empty()) return CountTarget();
  // Holds 63 characters and the NUL; a longer value is cut before it is parsed.
  char value[64] = "";
  GetPrivateProfileStringA(SEC_TARGETS, key.c_str(), "", value, sizeof value, g_settingsPath);
  return ParseTargetValue(value);
}

void SaveTarget(const char* fileName, const CountTarget& target) {
  const std::string key = TargetKeyOfName(fileName);
  if (key.empty()) return;
  const std::string value = TargetValueText(target);
  // A null value makes Windows delete the key, where an empty string would leave the key behind
  // with nothing after it.
  WritePrivateProfileStringA(SEC_TARGETS, key.c_str(), value.empty() ? nullptr : value.c_str(), g_settingsPath);
}

std::string FileNameOfNode(HWND tree, HTREEITEM file) {
  TreeItem item;
  if (!file || !ReadTreeItem(tree, file, ITEM_TEXT, &item)) return std::string();
  std::string text = item.text;
  // The search runs from the end because a name may contain the mark itself: "a(ID_b.txt(ID_5)"
  // gives "a(ID_b.txt". Text without the mark is returned whole.
  const size_t mark = text.rfind(FILE_ID_MARK);
  if (mark != std::string::npos) text.resize(mark);
  return text;
}
