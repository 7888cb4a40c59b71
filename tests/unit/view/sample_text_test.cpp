// Box labels by label style and the field-walk samples by fill style, with made-up advances so that the
// fitting arithmetic is exact.
#include "view/sample_text.h"

#include <gtest/gtest.h>

#include <string>

namespace quadrata {
namespace {

// "X" 60, "0" 50, "," 20, anything else 30.
int32_t FakeAdvance(unsigned char c) {
  // Each character has its own advance so every case shows which characters the fit counted: an X
  // plus a comma take 80, and a 0 is narrower than an X.
  switch (c) {
    case 'X':
      return 60;
    case '0':
      return 50;
    case ',':
      return 20;
    default:
      return 30;
  }
}

struct LabelCase {
  std::string name;
  int32_t ordinal;
  int style;
  std::string label;
};

// Style 0 drops a lowercase "box" prefix, and styles 1 and 2 turn underscores into commas or
// spaces. Style 3 shows the ordinal plus one for any name. Styles 4 and -1, and a bare "box", give
// an empty label. Other names pass through styles 0 to 2 and unknown styles unchanged.
TEST(SampleTextTest, LabelsFollowTheLabelStyle) {
  const LabelCase cases[] = {
      {"box12_3", 0, 0, "12_3"}, {"box12_3", 0, 1, "12,3"}, {"box12_3", 0, 2, "12 3"},
      {"box12_3", 7, 3, "8"},    {"box12_3", 7, 4, ""},     {"box12_3", 7, -1, ""},
      {"total", 0, 0, "total"},  {"total", 0, 1, "total"},  {"total", 0, 2, "total"},
      {"total", 4, 3, "5"},      {"total", 4, 9, "total"},  {"box1_2_3", 0, 2, "1 2 3"},
      {"Box5", 0, 0, "Box5"},    {"box", 0, 0, ""},
  };
  for (const LabelCase& c : cases) {
    EXPECT_EQ(LabelText(c.name, c.ordinal, c.style), c.label) << c.name << " style " << c.style;
  }
}

// Style 3 gives an empty label for a "box" name instead of a number, while any other name is kept.
TEST(SampleTextTest, BarcodeLabelsNeverShowANumber) {
  EXPECT_EQ(BarcodeLabelText("box7_1", 0), "7_1");
  EXPECT_EQ(BarcodeLabelText("box7_1", 1), "7,1");
  EXPECT_EQ(BarcodeLabelText("box7_1", 3), "");
  EXPECT_EQ(BarcodeLabelText("scan", 3), "scan");
}

struct SampleCase {
  const char* what;
  int fillStyle;
  std::string data;
  int32_t justification;
  int32_t width;
  std::string sample;
};

TEST(SampleTextTest, SamplesFillTheBoxWidth) {
  // Commas fall every third X from the right and count against the width, so 259 fits only XXX.
  // The ".XX" of justifications 3 and 4 is added beyond the fitted width. Style 2 returns the data
  // whatever the width.
  const SampleCase cases[] = {
      {"four X and one comma fit exactly", 0, "", 0, 4 * 60 + 20, "X,XXX"},
      {"one unit short of that", 0, "", 0, 4 * 60 + 19, "XXX"},
      {"commas every third from the right", 0, "", 0, 7 * 60 + 2 * 20, "X,XXX,XXX"},
      {"six X and one comma", 0, "", 0, 6 * 60 + 20, "XXX,XXX"},
      {"style 1 has no commas", 1, "", 0, 4 * 60 + 20, "XXXX"},
      {"a negative width counts as its size", 1, "", 0, -3 * 60, "XXX"},
      {"a box narrower than one X", 0, "", 0, 59, ""},
      {"decimal ends in .XX", 0, "", 3, 4 * 60 + 20, "X,XXX.XX"},
      {"decimal without point too", 1, "", 4, 2 * 60, "XX.XX"},
      {"style 3 is zeros", 3, "", 0, 5 * 50 + 10, "00000"},
      {"style 3 decimal ends in .00", 3, "", 3, 2 * 50, "00.00"},
      {"style 2 is the data", 2, "12.50", 3, 10, "12.50"},
      {"style 2 with no data", 2, "", 0, 600, ""},
      {"unknown style", 7, "abc", 0, 600, ""},
  };
  for (const SampleCase& c : cases) {
    EXPECT_EQ(SampleText(c.fillStyle, c.data, c.justification, c.width, FakeAdvance), c.sample) << c.what;
  }
}

// With zero advances no X is fitted, so only the decimal ending remains.
TEST(SampleTextTest, AFontWithoutAdvancesGivesNoFill) {
  EXPECT_EQ(SampleText(1, "", 3, 600, [](unsigned char) { return 0; }), ".XX");
}

}  // namespace
}  // namespace quadrata
