/*
 * Checks and tidies auto-fill rules before they are stored by justification name, keeps the two
 * exclusive options from being on together, and splits and joins the "character.number" text of
 * character rules. SetRule depends on SplitCharacterRule and JoinCharacterRule to put a character
 * rule's text into one canonical form. The helpers for the character and number fields use the
 * same single-character and leading-digit rules, so the dialog and the stored text agree.
 */
#include "model/auto_fill.h"

#include <algorithm>

namespace quadrata {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Returns the run of ASCII digits at the start of text, which is empty when the first character is
// not a digit: "12a3" gives "12".
std::string_view LeadingDigits(std::string_view text) {
  size_t end = 0;
  while (end < text.size() && IsDigit(text[end])) ++end;
  return text.substr(0, end);
}

}  // namespace

bool IsAutoFillJustification(std::string_view name) {
  return std::find(kAutoFillJustifications.begin(), kAutoFillJustifications.end(), name) !=
         kAutoFillJustifications.end();
}

const AutoFillRule* AutoFillSettings::Find(std::string_view justification) const {
  auto found = rules.find(std::string(justification));
  return found == rules.end() ? nullptr : &found->second;
}

bool AutoFillSettings::SetRule(std::string_view justification, AutoFillRule rule) {
  if (!IsAutoFillJustification(justification) || rule.kind < kAutoFillCharacterRule ||
      rule.kind > kAutoFillLastRule)
    return false;
  if (rule.kind == kAutoFillCharacterRule) {
    // Splitting and joining again gives the canonical text: "x.12ab" becomes "x.12", "xy" becomes
    // "x", and "x.ab" becomes "x".
    const CharacterRuleParts parts = SplitCharacterRule(rule.text);
    rule.text = JoinCharacterRule(parts.character, parts.number);
  } else if (rule.kind != kAutoFillTextRule) {
    // Kinds 3 to 8 keep no text, so any text passed in is dropped; a text rule keeps its text as
    // given.
    rule.text.clear();
  }
  rules[std::string(justification)] = std::move(rule);
  return true;
}

void AutoFillSettings::RemoveRule(std::string_view justification) { rules.erase(std::string(justification)); }

void AutoFillSettings::SetOption(size_t index, bool on) {
  if (index >= kOptionCount) return;
  options[index] = on;
  if (!on) return;
  // Only turning an option on clears its partner; turning one off leaves the other as it was, so
  // both may be off.
  if (index == kFirstExclusiveOption) options[kSecondExclusiveOption] = false;
  if (index == kSecondExclusiveOption) options[kFirstExclusiveOption] = false;
}

CharacterRuleParts SplitCharacterRule(std::string_view text) {
  CharacterRuleParts parts;
  if (text.empty()) return parts;
  parts.character = std::string(text.substr(0, 1));
  const std::string_view rest = text.substr(1);
  // Only a "." right after the character starts a number; anything else after the character is
  // dropped.
  if (!rest.empty() && rest.front() == '.') parts.number = std::string(LeadingDigits(rest.substr(1)));
  return parts;
}

std::string JoinCharacterRule(std::string_view character, std::string_view number) {
  if (character.empty()) return {};
  // Only the first character is kept, as CharacterFieldText keeps it in the field.
  std::string text(character.substr(0, 1));
  const std::string_view digits = LeadingDigits(number);
  if (!digits.empty()) text += "." + std::string(digits);
  return text;
}

std::string_view CharacterFieldText(std::string_view typed) { return typed.substr(0, 1); }

bool CharacterTakesNumber(std::string_view character) { return !character.empty() && IsDigit(character[0]); }

}  // namespace quadrata
