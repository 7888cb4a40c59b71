// What the option pages keep: Windows colour values, the pen-width text, and which calculation editor
// may be chosen.
#include "app/options_sheet.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/app_settings.h"
#include "framework/tam_dc.h"
#include "support/temp_folder.h"

namespace quadrata {
namespace {

// Red sits in the low byte, green in the middle one and blue in bits 16 to 23, so 0x123456 gives
// red 0x56, green 0x34 and blue 0x12. The round trip is compared under a mask because the top
// byte, 0x02 in the last case, is not kept.
TEST(ColorRef, ReadsBlueInTheHighByteAndRedInTheLow) {
  const struct {
    uint32_t value;
    int red, green, blue;
  } kCases[] = {
      {0xFF0000, 0, 0, 255},  // the fill colour's default, blue
      {0x0000FF, 255, 0, 0}, {0x123456, 0x56, 0x34, 0x12},
      {0x00000000, 0, 0, 0}, {0x02FF0000, 0, 0, 255},  // the top byte is no part of the colour
  };
  for (const auto& c : kCases) {
    const QColor color = ColorFromColorRef(c.value);
    EXPECT_EQ(color.red(), c.red) << std::hex << c.value;
    EXPECT_EQ(color.green(), c.green) << std::hex << c.value;
    EXPECT_EQ(color.blue(), c.blue) << std::hex << c.value;
    EXPECT_EQ(ColorRefFromColor(color), c.value & 0xFFFFFF) << std::hex << c.value;
  }
}

TEST(ColorRef, KeepsNeitherAlphaNorTheColourModel) {
  // Alpha 100 is dropped, so (1, 2, 3, 100) gives 0x030201, and a colour built from HSV is still
  // written by its RGB values.
  EXPECT_EQ(ColorRefFromColor(QColor(1, 2, 3, 100)), 0x030201u);
  EXPECT_EQ(ColorRefFromColor(QColor::fromHsv(120, 255, 255)), 0x00FF00u) << "pure green given as HSV";
}

// Widths round to one decimal and are held to 0.1–1.0: 0.55 gives 0.6, 0.04 and 0 give 0.1, and
// 2.5 gives 1.0. Text without a leading number, and nan or inf, gives 0.1, while a trailing unit
// such as "mm" is ignored.
TEST(PenWidthFromText, TakesTheLeadingNumberRoundedAndHeldToTheSpinnerRange) {
  const struct {
    const char* text;
    double width;
  } kCases[] = {
      {"0.1", 0.1}, {"0.7", 0.7}, {"1.0", 1.0},  {"0.55", 0.6},  {"0.04", 0.1}, {"0", 0.1},
      {"-3", 0.1},  {"2.5", 1.0}, {" 0.3", 0.3}, {"0.3mm", 0.3}, {"", 0.1},     {"wide", 0.1},
      {"nan", 0.1}, {"inf", 0.1}, {"1e-1", 0.1}, {".5", 0.5},
  };
  for (const auto& c : kCases) EXPECT_DOUBLE_EQ(PenWidthFromText(c.text), c.width) << '"' << c.text << '"';
}

TEST(PenWidthFromText, ReadsBackWhatPenWidthTextWrites) {
  // Each tenth from 0.1 to 1.0 must survive PenWidthText followed by PenWidthFromText unchanged.
  for (int tenths = 1; tenths <= 10; ++tenths) {
    const double width = tenths / 10.0;
    EXPECT_DOUBLE_EQ(PenWidthFromText(PenWidthText(width)), width) << PenWidthText(width);
  }
}

class CheckCalcEditorTest : public testing::Test {
 protected:
  // A file at `path`, which the user may run or not; folders on the way are made.
  static std::string MakeFile(const std::string& path, bool executable) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    EXPECT_TRUE(test::WriteFile(path, "#!/bin/sh\n"));
    using std::filesystem::perms;
    // Without owner execute permission the file counts as one the user may not run.
    std::filesystem::permissions(path,
                                 executable ? perms::owner_all : perms::owner_read | perms::owner_write);
    return path;
  }
  // A program whose whole path is `length` bytes long.
  std::string ProgramOfLength(size_t length) const {
    std::string path = folder.Path();
    while (path.size() + 1 + 200 < length) path += "/" + std::string(199, 'd');
    return MakeFile(path + "/" + std::string(length - path.size() - 1, 'e'), true);
  }
  test::TempFolder folder;
};

TEST_F(CheckCalcEditorTest, AnyProgramPassesWhenNoVersionIsRequired) {
  const CalcEditorCheck check = CheckCalcEditor(MakeFile(folder.File("scite"), true), "");
  EXPECT_TRUE(check.accepted) << check.message;
  EXPECT_EQ(check.message, "");
}

TEST_F(CheckCalcEditorTest, ARequiredVersionRefusesEveryProgramSinceNoneCarriesOne) {
  // An empty required version skips the version check, but any non-empty one refuses the program,
  // with caption "Wrong Version" and a message that starts with the editor name.
  const CalcEditorCheck check = CheckCalcEditor(MakeFile(folder.File("scite"), true), "3.7.5");
  EXPECT_FALSE(check.accepted);
  EXPECT_EQ(check.caption, "Wrong Version");
  EXPECT_EQ(check.message.rfind("Invalid version for Scite Editor.", 0), 0u) << check.message;
  EXPECT_NE(check.message.find("3.7.5"), std::string::npos) << "names the version wanted";
}

// A file without the right to run it, a folder, an absent path and an empty path must all fail
// alike: caption "Error" and a message saying "not a program".
TEST_F(CheckCalcEditorTest, RefusesWhatCannotBeRun) {
  std::filesystem::create_directories(folder.File("folder"));
  const struct {
    const char* what;
    std::string path;
  } kCases[] = {
      {"a file without the right to run it", MakeFile(folder.File("notes.txt"), false)},
      {"a folder", folder.File("folder")},
      {"a missing file", folder.File("missing")},
      {"nothing", ""},
  };
  for (const auto& c : kCases) {
    const CalcEditorCheck check = CheckCalcEditor(c.path, "");
    EXPECT_FALSE(check.accepted) << c.what;
    EXPECT_EQ(check.caption, "Error") << c.what;
    EXPECT_NE(check.message.find("not a program"), std::string::npos) << c.what << ": " << check.message;
  }
}

TEST_F(CheckCalcEditorTest, RefusesAPathTheSettingCannotHold) {
  // "Calc Editor Path" is read into 260 bytes, its terminating zero included; a longer text would read
  // back as no editor at all.
  EXPECT_TRUE(CheckCalcEditor(ProgramOfLength(259), "").accepted);
  // 259 is the longest path accepted, and 260 is refused with a "too long" message instead of a
  // "not a program" one.
  const CalcEditorCheck check = CheckCalcEditor(ProgramOfLength(260), "");
  EXPECT_FALSE(check.accepted);
  EXPECT_NE(check.message.find("too long"), std::string::npos) << check.message;
}

}  // namespace
}  // namespace quadrata
