// The heading rules' section of the settings file, their answer to the
// bridges, and the event that tells live bridges to read them again.
#include "viewer/settings/heading_rules_settings.h"

#include <cstring>

#include "common/link_names.h"
#include "common/text_rules.h"
#include "viewer/settings/settings.h"
#include "viewer/shell/shell.h"

HeadingRules g_headingRules;
bool g_ruleSymbolsOn;
char g_ruleSymbolsText[64];

namespace {

const char SEC_RULES[] = "見出しの形式";
const char KEY_MARKDOWN[] = "Markdownの見出し";
const char KEY_AOZORA[] = "青空文庫の見出し注記";
const char KEY_CHAPTERS[] = "章立ての行";
const char KEY_SYMBOLS_ON[] = "行頭の記号を使う";
const char KEY_SYMBOLS[] = "行頭の記号";

// Only "1" (blanks around it allowed) is on; anything else is off.
bool ReadFlag(const char* key) {
  char buf[16];
  GetPrivateProfileStringA(SEC_RULES, key, "", buf, sizeof buf, g_settingsPath);
  const char* p = buf;
  while (*p == ' ' || *p == '\t') ++p;
  if (*p != '1') return false;
  ++p;
  while (*p == ' ' || *p == '\t') ++p;
  return *p == '\0';
}

void WriteFlag(const char* key, bool on) { WritePrivateProfileStringA(SEC_RULES, key, on ? "1" : "0", g_settingsPath); }

// The change counter, kept for the viewer's life once made: bridges that
// start later read the count it has reached.
HANDLE g_counterMapping;
volatile LONG* g_counter;

void RaiseChangeCount() {
  if (!g_counterMapping) {
    g_counterMapping =
        CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, LINK_RULES_COUNTER_SIZE, LINK_RULES_COUNTER);
    if (!g_counterMapping) return;
    g_counter = static_cast<volatile LONG*>(
        MapViewOfFile(g_counterMapping, FILE_MAP_WRITE, 0, 0, LINK_RULES_COUNTER_SIZE));
  }
  if (g_counter) InterlockedIncrement(g_counter);
}

}  // namespace

void LoadHeadingRules() {
  HeadingRules r;
  r.markdown = ReadFlag(KEY_MARKDOWN);
  r.aozora = ReadFlag(KEY_AOZORA);
  r.chapters = ReadFlag(KEY_CHAPTERS);
  char symbols[sizeof g_ruleSymbolsText];
  GetPrivateProfileStringA(SEC_RULES, KEY_SYMBOLS, "", symbols, sizeof symbols, g_settingsPath);
  const size_t len = strlen(symbols);
  const bool readable = CheckRuleSymbols(symbols, len, g_settings.headingString, strlen(g_settings.headingString),
                                         nullptr) == SymbolsProblem::kNone;
  CopyBounded(g_ruleSymbolsText, sizeof g_ruleSymbolsText, readable ? symbols : "");
  g_ruleSymbolsOn = readable && ReadFlag(KEY_SYMBOLS_ON);
  if (g_ruleSymbolsOn) r.symbols = g_ruleSymbolsText;
  g_headingRules = r;
  // The window carries the mark for as long as it exists (the platform drops
  // it with the window).
  if (g_hMainWnd) SetPropA(g_hMainWnd, VIEWER_RULES_PROP, reinterpret_cast<HANDLE>(1));
}

void SaveHeadingRules() {
  WriteFlag(KEY_MARKDOWN, g_headingRules.markdown);
  WriteFlag(KEY_AOZORA, g_headingRules.aozora);
  WriteFlag(KEY_CHAPTERS, g_headingRules.chapters);
  WriteFlag(KEY_SYMBOLS_ON, g_ruleSymbolsOn);
  WritePrivateProfileStringA(SEC_RULES, KEY_SYMBOLS, g_ruleSymbolsText, g_settingsPath);
}

std::string HeadingRulesAnswer() { return EncodeRulesAnswer(g_settings.headingString, g_settings.rankChar, g_headingRules); }

void SignalHeadingRulesChanged() {
  RaiseChangeCount();
  // Pulsed, not left set: every bridge waiting now wakes once, and one that
  // was busy sees the count at its next look.
  HANDLE changed = CreateEventA(nullptr, TRUE, FALSE, LINK_RULES_EVENT);
  if (!changed) return;
  PulseEvent(changed);
  CloseHandle(changed);
}
