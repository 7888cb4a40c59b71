#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace quadrata {

// The form's auto-fill rules: for each justification of text boxes, how sample content is made.
// Kind 1 repeats a character (its text is the character, optionally followed by "." and a number),
// kind 2 uses a text as it stands, kinds 3 to 8 carry no text.
struct AutoFillRule {
  int32_t kind = 0;
  std::string text;
  bool flag = false;
  bool operator==(const AutoFillRule&) const = default;
};

inline constexpr int32_t kAutoFillCharacterRule = 1;
inline constexpr int32_t kAutoFillTextRule = 2;
inline constexpr int32_t kAutoFillLastRule = 8;

// The justification names the rules are kept under, in the order the dialog lists them.
inline constexpr std::array<const char*, 5> kAutoFillJustifications = {"Left", "Right", "Center", "Decimal",
                                                                       "Decimal_NP"};
bool IsAutoFillJustification(std::string_view name);

// Data to use for one box instead of its justification's rule.
struct AutoFillException {
  std::string reference;
  std::string data;
  bool operator==(const AutoFillException&) const = default;
};

// Everything the auto-fill dialog edits: the rules by justification name, four options of which the
// last two exclude each other, and the exceptions.
struct AutoFillSettings {
  static constexpr size_t kOptionCount = 4;
  static constexpr size_t kFirstExclusiveOption = 2;
  static constexpr size_t kSecondExclusiveOption = 3;

  std::map<std::string, AutoFillRule> rules;
  std::array<bool, kOptionCount> options{};
  std::vector<AutoFillException> exceptions;

  // The justification's rule, or nullptr when it has none.
  const AutoFillRule* Find(std::string_view justification) const;
  // Stores the rule under a known justification name, its text tidied for the kind (see AutoFillRule);
  // false, nothing changed, for another name or a kind outside 1..8.
  bool SetRule(std::string_view justification, AutoFillRule rule);
  // The justification has no rule afterwards.
  void RemoveRule(std::string_view justification);
  // Sets one option; turning on one of the exclusive pair turns the other off. An index past the last
  // option is ignored.
  void SetOption(size_t index, bool on);

  bool operator==(const AutoFillSettings&) const = default;
};

// A character rule's text taken apart: the character and the number, which is kept only when what
// follows the "." begins with a digit (then its leading digits).
struct CharacterRuleParts {
  std::string character;
  std::string number;
};
CharacterRuleParts SplitCharacterRule(std::string_view text);
// The text of a character rule from its fields: the first character, then "." and the number's leading
// digits when the number begins with a digit. Empty without a character.
std::string JoinCharacterRule(std::string_view character, std::string_view number);
// The character field keeps only its first character.
std::string_view CharacterFieldText(std::string_view typed);
// The number field is open only while the character is a digit.
bool CharacterTakesNumber(std::string_view character);

}  // namespace quadrata
