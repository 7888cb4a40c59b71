/*
 * Checks two things. First, CommandAllowed refuses a command exactly when one of its condition
 * bits fails for the given CommandContext. Second, the command table, the palettes and the menu
 * bar agree: each id used by a palette button, a menu entry or a submenu item finds a row through
 * FindCommand, each row has a text, and no id sits in two rows.
 */
#include "app/command_table.h"

#include <gtest/gtest.h>

#include <set>

#include "app/palettes.h"

namespace quadrata {
namespace {

TEST(CommandTable, ConditionsRefuseWhatTheyName) {
  struct Case {
    uint32_t conditions;
    CommandContext context;
    bool allowed;
  };
  // design is an open document with default fields, and each later context changes one field of
  // it, so a case that flips points at that field (closed alone keeps every default).
  CommandContext design;
  design.documentOpen = true;
  CommandContext walk = design;
  walk.displayMode = 1;
  CommandContext locked = design;
  locked.locked = true;
  CommandContext closed;
  CommandContext one = design;
  one.selectedCount = 1;
  CommandContext two = design;
  two.selectedCount = 2;
  // This context differs from two only in the current tool, and kOneSelected must still refuse it.
  CommandContext twoWithBoxTool = two;
  twoWithBoxTool.selectToolCurrent = false;
  const Case cases[] = {
      {kNoCondition, walk, true},
      {kDesignOnly, design, true},
      {kDesignOnly, walk, false},
      {kUnlocked, locked, false},
      {kDesignOnly | kUnlocked, design, true},
      {kNeedsDocument, closed, false},
      {kNeedsDocument, design, true},
      {kOneSelected, design, false},
      {kOneSelected, one, true},
      {kTwoSelected, one, false},
      {kTwoSelected, two, true},
      {kOneSelected, twoWithBoxTool, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CommandAllowed(c.conditions, c.context), c.allowed)
        << "conditions " << c.conditions << " mode " << c.context.displayMode;
}

// Every number a menu or palette shows reaches exactly one row, and every row shows a text.
TEST(CommandTable, MenusAndPalettesReachOneRowEach) {
  std::set<int> seen;
  for (const CommandSpec& spec : CommandTable()) {
    EXPECT_NE(std::string(spec.text), "");
    for (int id : spec.ids) EXPECT_TRUE(seen.insert(id).second) << id << " is in two rows";
  }
  // The palette count is pinned at 20, so adding or removing a palette means changing this number
  // too.
  EXPECT_EQ(Palettes().size(), 20u);
  for (const PaletteSpec& palette : Palettes()) {
    for (int button : palette.buttons)
      EXPECT_NE(FindCommand(button), nullptr) << palette.id << ": " << button;
  }
  for (const MenuSpec& menu : MenuBar()) {
    for (const MenuEntry& entry : menu.entries) {
      if (entry.command != kSeparator) {
        EXPECT_NE(FindCommand(entry.command), nullptr) << entry.command;
      }
      for (int item : entry.items) EXPECT_NE(FindCommand(item), nullptr) << item;
    }
  }
  // 1000 and 100 must find the same spec, while 7 must find none.
  EXPECT_EQ(FindCommand(1000), FindCommand(100));
  EXPECT_EQ(FindCommand(7), nullptr);
}

}  // namespace
}  // namespace quadrata
