/*
 * Checks how the find and go-to-page dialogs read what is typed: a box number is accepted only in
 * the shape the form's box names take, mapped to the full box name, and a page entry must be a
 * whole number from 1 to the page count.
 */
#include "dialogs/find_dialogs.h"

#include <gtest/gtest.h>

namespace quadrata {
namespace {

TEST(FindBox, NumbersAreTakenTheWayTheFormNumbersItsBoxes) {
  const struct {
    const char* text;
    bool simple;     // accepted on a form with "box%i" names
    bool qualified;  // accepted on a form with "box%i_%i" names
  } cases[] = {
      {"12", true, false},      {"box12", true, false},  {"3_12", false, true},   {"box3_12", false, true},
      {"", false, false},       {"box", false, false},   {"bo12", false, false},  {"12_", false, false},
      {"box 12", false, false}, {"Box12", false, false}, {"1_2_3", false, false},
  };
  for (const auto& c : cases) {
    // The second argument selects the "box%i_%i" shape. A lowercase "box" prefix is optional, and
    // spaces, other capitalisation or a third number are refused.
    EXPECT_EQ(FindTextAcceptable(c.text, false), c.simple) << c.text;
    EXPECT_EQ(FindTextAcceptable(c.text, true), c.qualified) << c.text;
  }
  EXPECT_EQ(FindBoxName("12"), "box12");
  EXPECT_EQ(FindBoxName("box12"), "box12") << "with or without box, the same box";
  EXPECT_EQ(FindBoxName("3_12"), "box3_12");
}

TEST(GotoPage, OnlyPagesOfTheFormAreTaken) {
  EXPECT_EQ(PageFromEntry("1", 5), 1);
  EXPECT_EQ(PageFromEntry("5", 5), 5);
  // Zero, numbers past the count of 5, signs, trailing letters and long entries all give no value.
  for (const char* bad : {"0", "6", "abc", "", "-1", "2a", "123456", "99999"})
    EXPECT_FALSE(PageFromEntry(bad, 5).has_value()) << bad;
}

}  // namespace
}  // namespace quadrata
