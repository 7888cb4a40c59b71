/*
 * Tests AutoFillSettings. It covers which justification names and kinds SetRule accepts, how much
 * text each kind keeps, how character-rule text is split into a character and a number and joined
 * back, how options 2 and 3 exclude each other, and that a FormDocument's auto-fill settings are
 * reset by Clear without the document becoming dirty.
 */
#include "model/auto_fill.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/form_document.h"

namespace quadrata {
namespace {

// Names are matched exactly, so case, spaces or an empty name are refused; kinds outside 1 to 8
// are refused too.
TEST(AutoFillRulesTest, RulesAreKeptOnlyUnderTheFiveJustificationsAndKinds1To8) {
  AutoFillSettings settings;
  for (const char* name : kAutoFillJustifications)
    EXPECT_TRUE(settings.SetRule(name, {8, "", false})) << name;
  EXPECT_EQ(settings.rules.size(), 5u);
  for (const char* refused : {"Decimal (NP)", "left", "", "Justify"})
    EXPECT_FALSE(settings.SetRule(refused, {2, "x", false})) << refused;
  EXPECT_FALSE(settings.SetRule("Left", {0, "", false}));
  EXPECT_FALSE(settings.SetRule("Left", {9, "", false}));
  EXPECT_EQ(settings.Find("Left")->kind, 8) << "a refused rule leaves the one there";
  EXPECT_EQ(settings.rules.size(), 5u);

  settings.RemoveRule("Right");
  EXPECT_EQ(settings.Find("Right"), nullptr);
  // Removing a rule that is already gone changes nothing.
  settings.RemoveRule("Right");
  EXPECT_EQ(settings.rules.size(), 4u);
}

// Kind 1 keeps one character plus an optional dot and digits ("9.3a" keeps "9.3", "XY" keeps "X"),
// kind 2 keeps the text whole, and kinds 3 and 8 keep none; the flag is kept in every case.
TEST(AutoFillRulesTest, EachKindKeepsOnlyTheTextItCarries) {
  struct Case {
    int32_t kind;
    std::string text;
    std::string kept;
  };
  const std::vector<Case> cases = {
      {1, "X", "X"},      {1, "9.12", "9.12"}, {1, "9.x", "9"},     {1, "XY", "X"},
      {1, "9.3a", "9.3"}, {1, "", ""},         {1, "..5", "..5"},   {2, "Sample text", "Sample text"},
      {2, "", ""},        {3, "leftover", ""}, {8, "leftover", ""},
  };
  for (const Case& c : cases) {
    AutoFillSettings settings;
    ASSERT_TRUE(settings.SetRule("Decimal_NP", {c.kind, c.text, true}));
    EXPECT_EQ(settings.Find("Decimal_NP")->text, c.kept) << c.kind << " " << c.text;
    EXPECT_TRUE(settings.Find("Decimal_NP")->flag);
  }
}

TEST(AutoFillRulesTest, CharacterRuleTextSplitsAndJoins) {
  struct Case {
    std::string text, character, number;
  };
  // The first character is always the character, even a dot, as in "..5"; a number is read only
  // after a following dot and from a leading digit, so "9.x1" and "#12" give none.
  const std::vector<Case> split = {
      {"", "", ""},         {"X", "X", ""},   {"9.12", "9", "12"}, {"9.x1", "9", ""},
      {"9.07b", "9", "07"}, {"#12", "#", ""}, {"..5", ".", "5"},   {"Z.", "Z", ""},
  };
  for (const Case& c : split) {
    const CharacterRuleParts parts = SplitCharacterRule(c.text);
    EXPECT_EQ(parts.character, c.character) << c.text;
    EXPECT_EQ(parts.number, c.number) << c.text;
  }
  // Joining keeps one character and the number's leading digits; a number that starts with a
  // non-digit, or an empty character, drops the number.
  EXPECT_EQ(JoinCharacterRule("7", "25"), "7.25");
  EXPECT_EQ(JoinCharacterRule("7", "x25"), "7") << "a number must begin with a digit";
  EXPECT_EQ(JoinCharacterRule("7", "25x"), "7.25");
  EXPECT_EQ(JoinCharacterRule("XY", ""), "X");
  EXPECT_EQ(JoinCharacterRule("", "25"), "");
}

TEST(AutoFillRulesTest, TheCharacterFieldKeepsOneCharacterAndOnlyADigitTakesANumber) {
  EXPECT_EQ(CharacterFieldText("ABC"), "A");
  EXPECT_EQ(CharacterFieldText(""), "");
  EXPECT_TRUE(CharacterTakesNumber("0"));
  EXPECT_TRUE(CharacterTakesNumber("9"));
  for (const char* other : {"", "X", " ", "/", ":"}) EXPECT_FALSE(CharacterTakesNumber(other)) << other;
}

// Turning on option 3 clears option 2 and the other way round, while indexes past 3, like 7, are
// ignored.
TEST(AutoFillOptionsTest, TheLastTwoOptionsExcludeEachOther) {
  AutoFillSettings settings;
  settings.SetOption(0, true);
  settings.SetOption(1, true);
  settings.SetOption(2, true);
  EXPECT_EQ(settings.options, (std::array<bool, 4>{true, true, true, false}));
  settings.SetOption(3, true);
  EXPECT_EQ(settings.options, (std::array<bool, 4>{true, true, false, true}));
  settings.SetOption(2, false);
  EXPECT_TRUE(settings.options[3]) << "turning one off leaves the other";
  settings.SetOption(1, false);
  settings.SetOption(7, true);
  EXPECT_EQ(settings.options, (std::array<bool, 4>{true, false, false, true}));
}

TEST(AutoFillDocumentTest, TheFormKeepsItsRulesUntilItIsClosed) {
  FormDocument doc;
  ASSERT_TRUE(doc.autoFill.SetRule("Center", {2, "N/A", false}));
  doc.autoFill.exceptions.push_back({"box1_3", "123"});
  doc.autoFill.SetOption(0, true);
  // Auto-fill changes made directly on the settings do not mark the document dirty.
  EXPECT_FALSE(doc.IsDirty());
  doc.Clear();
  EXPECT_EQ(doc.autoFill, AutoFillSettings{});
}

}  // namespace
}  // namespace quadrata
