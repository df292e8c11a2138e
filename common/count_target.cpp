/*
 * Converts a writing target between its settings text, the dialog's input and the struct, and
 * builds the status texts that compare it with a measured length. ReadAmount holds the range rule
 * for both the settings value and the typed amount. Sheets are worked out in rows, so that
 * percentage and excess come from exact counts, and only the sheet figures shown are rounded.
 * CountPartText joins the pieces, taking an empty string from the others to mean there is nothing
 * to add.
 */
#include "common/count_target.h"

#include <cstring>

namespace {

// Shift_JIS bytes written out (see section_lengths.cpp).
const char kSheetWord[] = "\x96\x87";            // "枚"
const char kCharacterWord[] = "\x8e\x9a";        // "字"
const char kExcessWord[] = "\x92\xb4\x89\xdf ";  // "超過 "
const char kNeedNumber[] =
    "\x96\xda\x95\x57\x82\xc9\x82\xcd\x90\x94\x8e\x9a\x82\xf0\x93\xfc\x82\xea\x82\xc4\x82\xad\x82\xbe\x82\xb3"
    "\x82\xa2\x81\x42";  // "目標には数字を入れてください。"
const char kNeedPositive[] =
    "\x96\xda\x95\x57\x82\xcd\x31\x88\xc8\x8f\xe3\x82\xc9\x82\xb5\x82\xc4\x82\xad\x82\xbe\x82\xb3\x82\xa2\x81\x42";
    // "目標は1以上にしてください。"
const char kTooLargeSheets[] =
    "\x96\xda\x95\x57\x82\xcd\x31\x30\x30\x2c\x30\x30\x30\x96\x87\x82\xdc\x82\xc5\x82\xc5\x82\xb7\x81\x42";
    // "目標は100,000枚までです。"
const char kTooLargeCharacters[] =
    "\x96\xda\x95\x57\x82\xcd\x34\x30\x2c\x30\x30\x30\x2c\x30\x30\x30\x8e\x9a\x82\xdc\x82\xc5\x82\xc5\x82\xb7"
    "\x81\x42";  // "目標は40,000,000字までです。"

const char kWide[] = "\x81\x40";  // U+3000
// The blank belongs to the prefix: "sheets30" is no target. Reading and writing share these words,
// so changing one makes values already saved unreadable.
const char kSheetsValue[] = "sheets ";
const char kCharactersValue[] = "characters ";

// Any unit but SHEETS gets the character bound, so callers rule out NONE first.
uint32_t Bound(CountTarget::Unit unit) { return unit == CountTarget::SHEETS ? TARGET_MAX_SHEETS : TARGET_MAX_CHARACTERS; }

// Digits only, at most the bound; false for anything else.
bool ReadAmount(const char* s, CountTarget::Unit unit, uint32_t* out) {
  uint64_t v = 0;
  size_t n = 0;
  for (; s[n]; ++n) {
    if (s[n] < '0' || s[n] > '9') return false;
    v = v * 10 + static_cast<uint64_t>(s[n] - '0');
    // Tested after each digit, so v stops growing long before it could overflow: "100001" sheets
    // is refused at its sixth digit.
    if (v > Bound(unit)) return false;
  }
  // An empty string and zero are no amount. Leading zeros pass: "0030" reads as 30.
  if (n == 0 || v == 0) return false;
  *out = static_cast<uint32_t>(v);
  return true;
}

std::string Tenths(uint32_t tenths) {
  // 285 becomes "28.5".
  return FormatThousands(tenths / 10) + '.' + static_cast<char>('0' + tenths % 10);
}

// Rounds down, so 100 appears only once the target is reached: 599 rows of 600 give 99. The
// product is formed in 64 bits, and a want of 0 gives 0 instead of a division by zero.
uint32_t Percent(uint64_t have, uint64_t want) { return want ? static_cast<uint32_t>(have * 100 / want) : 0; }

}  // namespace

CountTarget ParseTargetValue(const char* text) {
  CountTarget target;
  if (!text) return target;
  CountTarget::Unit unit = CountTarget::NONE;
  const char* rest = nullptr;
  if (strncmp(text, kSheetsValue, sizeof kSheetsValue - 1) == 0) {
    unit = CountTarget::SHEETS;
    rest = text + sizeof kSheetsValue - 1;
  } else if (strncmp(text, kCharactersValue, sizeof kCharactersValue - 1) == 0) {
    unit = CountTarget::CHARACTERS;
    rest = text + sizeof kCharactersValue - 1;
  } else {
    return target;
  }
  uint32_t amount = 0;
  if (!ReadAmount(rest, unit, &amount)) return target;
  // Unit and amount are set together after both have been read, so a bad value never leaves a unit
  // without an amount.
  target.unit = unit;
  target.amount = amount;
  return target;
}

std::string TargetValueText(const CountTarget& target) {
  // An amount that ParseTargetValue would refuse is not written either.
  if (target.unit == CountTarget::NONE || target.amount == 0 || target.amount > Bound(target.unit)) return std::string();
  return (target.unit == CountTarget::SHEETS ? kSheetsValue : kCharactersValue) + std::to_string(target.amount);
}

std::string TargetKeyOfName(const char* name) {
  std::string key;
  if (!name) return key;
  const size_t len = strlen(name);
  for (size_t i = 0; i < len; ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    const bool lead = (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC);
    if (lead && i + 1 < len) {
      // Both bytes of a character are taken in one step. Otherwise a second byte in the lead range
      // would be paired with the byte after it, and an "=" there would go through unescaped.
      key += name[i];
      key += name[++i];
      continue;
    }
    const bool edge = i == 0 || i + 1 == len;
    // "%" is escaped too, so that a name containing "%3D" and one containing "=" get different
    // keys. Blanks need it only at the ends: " a=b" becomes "%20a%3Db".
    if (c == '=' || c == '%' || c < 0x20 || (i == 0 && (c == ';' || c == '[')) || (edge && (c == ' ' || c == '\t'))) {
      static const char hex[] = "0123456789ABCDEF";
      key += '%';
      key += hex[c >> 4];
      key += hex[c & 15];
    } else {
      key += name[i];
    }
  }
  return key;
}

// Checks in the order blanks, sign, digits, trailing rest, zero, size; the first that fails picks
// the message. *amount is written only on success.
std::string CheckTargetInput(const char* typed, CountTarget::Unit unit, uint32_t* amount) {
  if (unit == CountTarget::NONE) return std::string();
  std::string digits;
  const char* p = typed ? typed : "";
  while (*p == ' ' || *p == '\t') ++p;
  // A minus before digits is a number, only not one that can be a target.
  if (*p == '-' && p[1] >= '0' && p[1] <= '9') return kNeedPositive;
  bool digitBefore = false;
  for (; *p; ++p) {
    if (*p >= '0' && *p <= '9') {
      digits += *p;
      digitBefore = true;
    } else if (*p == ',' && digitBefore && p[1] >= '0' && p[1] <= '9') {
      // Commas need a digit on both sides but no groups of three: "1,2,3" reads as 123, while
      // "1,,2" stops at the first comma and is refused as no number.
      continue;
    } else {
      break;
    }
  }
  while (*p == ' ' || *p == '\t') ++p;
  if (*p || digits.empty()) return kNeedNumber;
  // Leading zeros say nothing; a number that long is too large anyway.
  size_t first = digits.find_first_not_of('0');
  if (first == std::string::npos) return kNeedPositive;
  digits.erase(0, first);
  // Ten digits exceed either bound, so the conversion can be skipped.
  if (digits.size() > 9) return unit == CountTarget::SHEETS ? kTooLargeSheets : kTooLargeCharacters;
  uint32_t v = 0;
  // The digits are neither empty nor all zeros here, so a refusal can only mean that the amount is
  // too large.
  if (!ReadAmount(digits.c_str(), unit, &v)) return unit == CountTarget::SHEETS ? kTooLargeSheets : kTooLargeCharacters;
  if (amount) *amount = v;
  return std::string();
}

std::string TargetProgressText(const SectionLength& total, const CountRules& rules, const CountTarget& target) {
  if (target.unit == CountTarget::NONE || target.amount == 0) return std::string();
  if (target.unit == CountTarget::CHARACTERS) {
    return FormatThousands(total.characters) + " / " + FormatThousands(target.amount) + kCharacterWord + " (" +
           std::to_string(Percent(total.characters, target.amount)) + "%)";
  }
  // A format without a row count is taken as 20 rows to the sheet, here and in TargetExcessText
  // alike.
  const uint32_t rowsPerSheet = rules.rows ? rules.rows : 20;
  // 570 rows at 20 to the sheet against 30 sheets give 28.5 and, from 570 of 600 rows, 95%.
  return Tenths(SheetTenthsOfRows(total.rows, rowsPerSheet)) + " / " +
         FormatThousands(target.amount) + kSheetWord + " (" +
         std::to_string(Percent(total.rows, static_cast<uint64_t>(target.amount) * rowsPerSheet)) + "%)";
}

std::string TargetExcessText(const SectionLength& total, const CountRules& rules, const CountTarget& target) {
  if (target.unit == CountTarget::NONE || target.amount == 0) return std::string();
  if (target.unit == CountTarget::CHARACTERS) {
    // Leaving here up to and including the target also keeps the subtraction below from going
    // under zero.
    if (total.characters <= target.amount) return std::string();
    return kExcessWord + FormatThousands(total.characters - target.amount) + kCharacterWord;
  }
  const uint32_t rowsPerSheet = rules.rows ? rules.rows : 20;
  const uint64_t allowed = static_cast<uint64_t>(target.amount) * rowsPerSheet;
  if (total.rows <= allowed) return std::string();
  // The surplus is taken in rows before it is turned into sheets: 624 rows against 30 sheets of 20
  // leave 24, which is 1.2 sheets.
  return kExcessWord + Tenths(SheetTenthsOfRows(static_cast<uint32_t>(total.rows - allowed), rowsPerSheet)) + kSheetWord;
}

std::string CountPartText(const char* itemText, const SectionLength& length, const CountRules& rules,
                          const CountTarget& target) {
  std::string out = itemText ? itemText : "";
  out += kWide;
  out += CharacterCountText(length.characters);
  out += kWide;
  out += SheetsText(length.rows, rules);
  const std::string progress = TargetProgressText(length, rules, target);
  // Empty progress means no target, so there can be no excess either.
  if (progress.empty()) return out;
  out += kWide + progress;
  const std::string excess = TargetExcessText(length, rules, target);
  if (!excess.empty()) out += kWide + excess;
  return out;
}
