// A writer's target for one file: so many sheets or so many characters, how
// it is kept in the settings file, how the target dialog reads what was
// typed, and the progress texts of the status line and the file's tip.
// Window-free; Shift_JIS texts.
#pragma once
#include <cstdint>
#include <string>

#include "common/section_lengths.h"

inline constexpr uint32_t TARGET_MAX_SHEETS = 100000;
// The same bound for characters: 100,000 sheets of 400 squares.
inline constexpr uint32_t TARGET_MAX_CHARACTERS = 40000000;

struct CountTarget {
  enum Unit { NONE, SHEETS, CHARACTERS };
  Unit unit = NONE;
  uint32_t amount = 0;  // 1 to the unit's bound
};
inline bool operator==(const CountTarget& a, const CountTarget& b) { return a.unit == b.unit && a.amount == b.amount; }

// The settings value "sheets 30" or "characters 120000"; anything else, an
// amount out of bounds included, reads as no target.
CountTarget ParseTargetValue(const char* text);
std::string TargetValueText(const CountTarget& target);  // "" for none

// A file's name as a settings key: the profile functions split a line at
// its first "=", drop blanks around a key and take a line starting with ";"
// or "[" for no key, so those bytes (and "%") are written as %XX. Shift_JIS
// second bytes are never touched.
std::string TargetKeyOfName(const char* name);

// What the dialog's amount field holds, for the unit chosen: decimal digits,
// commas between them allowed, blanks around. Empty when it is a target (its
// amount then in *amount), else the message that refuses it.
std::string CheckTargetInput(const char* typed, CountTarget::Unit unit, uint32_t* amount);

// "28.5 / 30枚 (95%)" for sheets (tenths of the format's sheets, rounded
// up), "12,345 / 100,000字 (12%)" for characters. "" without a target.
std::string TargetProgressText(const SectionLength& total, const CountRules& rules, const CountTarget& target);
// "超過 1.2枚" or "超過 345字" past the target, "" up to it.
std::string TargetExcessText(const SectionLength& total, const CountRules& rules, const CountTarget& target);

// The status line's count part: "第三章　22,778字　57枚" (the format before
// the sheets when it is not 20 x 20), then the target's progress and excess
// when there is one ("…　28.5 / 30枚 (95%)", "…　31.2 / 30枚 (104%)　超過 1.2枚").
std::string CountPartText(const char* itemText, const SectionLength& length, const CountRules& rules,
                          const CountTarget& target);
