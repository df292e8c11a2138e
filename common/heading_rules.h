// Heading rules: headings recognised without the marker syntax, in
// manuscripts that carry Markdown headings, Aozora Bunko heading
// annotations, chapter lines (第一章) or a symbol at a line's start. The viewer
// keeps which rules are on and answers them; the bridge classifies its text's
// lines by them. Window-free; every match is made on whole Shift_JIS
// characters and never reads past a length.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

inline constexpr size_t MAX_RULE_SYMBOLS = 8;
// Characters of the next line that title a scene break.
inline constexpr size_t SCENE_TITLE_CHARACTERS = 20;

struct HeadingRules {
  bool markdown = false;
  bool aozora = false;
  bool chapters = false;
  std::string symbols;  // double-byte characters, outermost first; empty: off
};
inline bool operator==(const HeadingRules& a, const HeadingRules& b) {
  return a.markdown == b.markdown && a.aozora == b.aozora && a.chapters == b.chapters && a.symbols == b.symbols;
}
bool AnyHeadingRule(const HeadingRules& rules);

// The rule a heading was found by, in the order in which they are tried.
enum RuleFamily { RULE_MARKDOWN = 0, RULE_AOZORA = 1, RULE_CHAPTER = 2, RULE_SYMBOL = 3 };

struct RuleHeading {
  size_t lineBegin;   // first byte of the heading's line
  int family;         // RuleFamily
  int kind;           // Markdown 1-6 ("#" count), Aozora 1-3 (大中小), chapter 1-3 (部章節), symbol 1-8
  unsigned level;     // the kind's place among the kinds of the text (1 outermost)
  std::string title;
};

// Every line that a rule on makes a heading, in text order. Lines end at
// CR LF, a lone CR or a lone LF. Where several rules match a line, the first
// in RuleFamily order takes it. Levels: within each of Markdown, Aozora and
// chapter lines the kinds present are numbered from 1 (a text that uses only
// 中見出し has them at level 1); symbol levels follow below the deepest of
// those, so scene breaks sit under the chapters they divide.
std::vector<RuleHeading> FindRuleHeadings(const char* text, size_t len, const HeadingRules& rules);

// What is wrong with a symbol list typed by the writer.
enum class SymbolsProblem {
  kNone,
  kTooMany,        // more than MAX_RULE_SYMBOLS characters
  kControl,        // a control character
  kHalfWidth,      // a single-byte character (half-width katakana too)
  kSpace,          // the full-width space, which a line's start skips
  kRepeated,       // the same symbol twice
  kHeadingString,  // a character of the heading string
};
// *at (optional) gets the byte offset of the offending character.
SymbolsProblem CheckRuleSymbols(const char* symbols, size_t len, const char* headingString, size_t headingLen,
                                size_t* at);

// The answer of the heading-rules request: heading string, rank character,
// the words of the rules on ("markdown", "aozora", "chapters"), the symbols,
// each on a line of its own (ending in LF, the last one too).
std::string EncodeRulesAnswer(const std::string& headingString, const std::string& rankChars,
                              const HeadingRules& rules);
// False for anything that is not of that form ("__NOFILE__", an empty
// answer). Unknown words are passed over; symbols that CheckRuleSymbols
// refuses read as no symbols.
bool ParseRulesAnswer(const char* answer, size_t len, std::string* headingString, std::string* rankChars,
                      HeadingRules* rules);
