// The user's settings store: names, types and defaults, and what a stored value reads as.
#include "app/app_settings.h"

#include <gtest/gtest.h>

#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace quadrata {
namespace {

// Members are built in declaration order, so the temporary folder exists before the settings
// object, and SetUp then points every INI path of QSettings into that folder.
class AppSettingsTest : public testing::Test {
 protected:
  // Test mode keeps QStandardPaths away from the real user's locations, and the system scope gets
  // its own file inside the folder, so machine-wide settings never reach a read.
  void SetUp() override {
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(folder.Path()));
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope,
                       QString::fromStdString(folder.File("system")));
  }

  // The store's file under the user-scope path: a folder for the organisation holding an INI file
  // named after the application.
  std::string IniPath() const { return folder.File("Tam Services Corporation/Quadrata v4.0.ini"); }

  // Stands for a file left by an earlier session, or edited by hand.
  void WriteIni(const std::string& body) {
    // A fresh temporary folder has no organisation folder yet, so it is made before the file is
    // written.
    std::filesystem::create_directories(std::filesystem::path(IniPath()).parent_path());
    // Each body goes under [General], the section QSettings uses for keys outside any group, so
    // the keys read as top-level settings.
    ASSERT_TRUE(test::WriteFile(IniPath(), "[General]\n" + body));
  }

  test::TempFolder folder;
  AppSettings settings;
};

// One row of the expected table: number is read for Dword and SignedDword rows, text only for
// String rows, and a StringList row uses neither because its default is having no list.
struct Expected {
  const char* name;
  SettingType type;
  int64_t number;
  const char* text;
};

// Rows are looked up by name, so their order need not follow the table; the size check in the
// first test makes sure no definition is left without a row.
const Expected kDefaults[] = {
    {"Units", SettingType::Dword, 1001, nullptr},
    {"Grid Characters", SettingType::Dword, 10, nullptr},
    {"Grid Lines", SettingType::Dword, 6, nullptr},
    {"Grid Offset", SettingType::SignedDword, 0, nullptr},
    {"PrintAsImage", SettingType::Dword, 0, nullptr},
    {"HonorDropColorFlag", SettingType::Dword, 0, nullptr},
    {"NotifyAutoSave", SettingType::Dword, 1, nullptr},
    {"TextAlign ExtendType", SettingType::Dword, 2, nullptr},
    {"TextAlign Characters", SettingType::Dword, 1, nullptr},
    {"ViewFieldIdState", SettingType::Dword, 0, nullptr},
    {"LockFields", SettingType::Dword, 0, nullptr},
    {"FieldRenderType", SettingType::Dword, 8107, nullptr},
    {"FillFields", SettingType::Dword, 1, nullptr},
    {"FillColor", SettingType::Dword, 0xFF0000, nullptr},
    {"OutlineColor", SettingType::Dword, 0, nullptr},
    {"TextColor", SettingType::Dword, 0, nullptr},
    {"PenWidth", SettingType::String, 0, "0.1"},
    {"Calc Editor Path", SettingType::String, 0, ""},
    {"Converter Setting", SettingType::Dword, 0, nullptr},
    {"Grid Columns", SettingType::StringList, 0, nullptr},
};

// Besides each default, the test checks that each name is found with its type and that reads alone
// never create the INI file.
TEST_F(AppSettingsTest, EverySettingReadsItsDefaultFromAnEmptyStore) {
  for (const Expected& e : kDefaults) {
    SCOPED_TRACE(e.name);
    const SettingDefinition* definition = FindSetting(e.name);
    ASSERT_NE(definition, nullptr);
    EXPECT_EQ(definition->type, e.type);
    switch (e.type) {
      case SettingType::Dword:
        // Dword expectations are kept as int64_t in the table and cast to the 32-bit unsigned type
        // the reader returns.
        EXPECT_EQ(settings.ReadDword(e.name), static_cast<uint32_t>(e.number));
        break;
      case SettingType::SignedDword:
        EXPECT_EQ(settings.ReadSignedDword(e.name), e.number);
        break;
      case SettingType::String:
        EXPECT_EQ(settings.ReadString(e.name), e.text);
        break;
      case SettingType::StringList:
        // The default of Grid Columns is no list at all, which differs from an empty list (see
        // GridColumnsMissingDiffersFromEmpty).
        EXPECT_FALSE(settings.ReadStringList(e.name).has_value());
        break;
    }
  }
  // All twenty rows found plus equal sizes means the table holds exactly these names and no more.
  EXPECT_EQ(SettingDefinitions().size(), std::size(kDefaults));
  EXPECT_FALSE(std::filesystem::exists(IniPath()));
}

TEST_F(AppSettingsTest, WrittenValuesReadBack) {
  // Each Dword setting gets its own value, 100, 101 and so on in table order, so a read that
  // landed on another key would show up as a mismatch.
  uint32_t next = 100;
  for (const SettingDefinition& d : SettingDefinitions()) {
    if (d.type == SettingType::Dword) {
      ASSERT_TRUE(settings.WriteDword(d.name, next++)) << d.name;
    }
  }
  ASSERT_TRUE(settings.WriteSignedDword("Grid Offset", -6));
  ASSERT_TRUE(settings.WriteString("PenWidth", "0.7"));
  // Blanks, a comma, a semicolon, an equals sign, quotes and a lone 0xE9 byte, which is not valid
  // UTF-8, are all characters that INI quoting or list splitting could alter.
  const std::string editor = "/opt/my tools, v2/sc;ite=\"x\" \xe9";
  ASSERT_TRUE(settings.WriteString("Calc Editor Path", editor));
  // A comma inside an item, blanks around one and a leading @ check that the list is stored item
  // by item rather than as one joined text.
  const std::vector<std::string> columns = {"Name", "Field, Type", " Page ", "@x"};
  ASSERT_TRUE(settings.WriteStringList("Grid Columns", columns));

  // Same order as the writes, so the expected values are counted up from 100 again.
  next = 100;
  for (const SettingDefinition& d : SettingDefinitions()) {
    if (d.type == SettingType::Dword) {
      EXPECT_EQ(settings.ReadDword(d.name), next++) << d.name;
    }
  }
  EXPECT_EQ(settings.ReadSignedDword("Grid Offset"), -6);
  EXPECT_EQ(settings.ReadString("PenWidth"), "0.7");
  EXPECT_EQ(settings.ReadString("Calc Editor Path"), editor);
  EXPECT_EQ(settings.ReadStringList("Grid Columns"), columns);
}

// Pins the form on disk: the INI format of QSettings writes a blank in a key as %20, so "Grid
// Lines" appears as Grid%20Lines.
TEST_F(AppSettingsTest, StoreIsAnIniFileOfTheOrganisationAndApplication) {
  ASSERT_TRUE(settings.WriteDword("Grid Lines", 8));
  const std::string text = test::ReadFile(IniPath());
  EXPECT_NE(text.find("Grid%20Lines=8"), std::string::npos) << text;
}

// In hand-written INI text, unquoted text with a comma reads as a list (Grid Columns), while
// quotes keep a comma string whole (Calc Editor Path).
TEST_F(AppSettingsTest, FileOfAnEarlierSessionIsRead) {
  WriteIni(
      "Grid%20Characters=12\n"
      "Grid%20Offset=-6\n"
      "TextAlign%20ExtendType=15\n"
      "TextColor=4294967295\n"
      "OutlineColor=-1\n"
      "PenWidth=1.0\n"
      "Calc%20Editor%20Path=\"/opt/a, b/scite\"\n"
      "Grid%20Columns=Name, Page\n");
  EXPECT_EQ(settings.ReadDword("Grid Characters"), 12u);
  EXPECT_EQ(settings.ReadSignedDword("Grid Offset"), -6);
  EXPECT_EQ(settings.ReadDword("TextAlign ExtendType"), 15u);
  // 4294967295 is the largest unsigned 32-bit value, and -1 for OutlineColor is taken as its
  // two's-complement bits, so both read as 0xFFFFFFFF.
  EXPECT_EQ(settings.ReadDword("TextColor"), 0xFFFFFFFFu);
  EXPECT_EQ(settings.ReadDword("OutlineColor"), 0xFFFFFFFFu);
  EXPECT_EQ(settings.ReadString("PenWidth"), "1.0");
  EXPECT_EQ(settings.ReadString("Calc Editor Path"), "/opt/a, b/scite");
  EXPECT_EQ(settings.ReadStringList("Grid Columns"), (std::vector<std::string>{"Name", "Page"}));
  // A key absent from the file still reads as its default.
  EXPECT_EQ(settings.ReadDword("Units"), 1001u);
}

// Each value is refused and its default kept: text or trailing text, 4294967296 one past the
// unsigned 32-bit range, -2147483649 one below the signed range, a list where a number or plain
// string is due, an invalid variant, an empty value, an overlong string and a byte array where a
// list is due.
TEST_F(AppSettingsTest, ValueOfAnotherTypeLeavesTheDefault) {
  WriteIni(
      "Units=abc\n"
      "Grid%20Characters=12abc\n"
      "Grid%20Lines=4294967296\n"
      "Grid%20Offset=-2147483649\n"
      "FillColor=1, 2\n"
      "NotifyAutoSave=@Invalid()\n"
      "FieldRenderType=\n"
      "PenWidth=0.10000000\n"
      "Calc%20Editor%20Path=a, b\n"
      "Grid%20Columns=@ByteArray(Name)\n");
  EXPECT_EQ(settings.ReadDword("Units"), 1001u);
  EXPECT_EQ(settings.ReadDword("Grid Characters"), 10u);
  EXPECT_EQ(settings.ReadDword("Grid Lines"), 6u);
  EXPECT_EQ(settings.ReadSignedDword("Grid Offset"), 0);
  EXPECT_EQ(settings.ReadDword("FillColor"), 0xFF0000u);
  EXPECT_EQ(settings.ReadDword("NotifyAutoSave"), 1u);
  EXPECT_EQ(settings.ReadDword("FieldRenderType"), 8107u);
  EXPECT_EQ(settings.ReadString("PenWidth"), "0.1");  // ten bytes do not fit its buffer of ten
  EXPECT_EQ(settings.ReadString("Calc Editor Path"), "");
  EXPECT_FALSE(settings.ReadStringList("Grid Columns").has_value());
}

// 259 characters plus the terminator fill the path's buffer exactly and read back; one character
// more is refused and reads as the empty default.
TEST_F(AppSettingsTest, StringOfExactlyItsBufferLessOneIsRead) {
  const std::string path(259, 'p');
  ASSERT_TRUE(settings.WriteString("Calc Editor Path", path));
  EXPECT_EQ(settings.ReadString("Calc Editor Path"), path);
  ASSERT_TRUE(settings.WriteString("Calc Editor Path", path + "q"));
  EXPECT_EQ(settings.ReadString("Calc Editor Path"), "");
}

// No entry reads as nullopt, a written empty list as an empty vector, and a one-item list comes
// back unchanged.
TEST_F(AppSettingsTest, GridColumnsMissingDiffersFromEmpty) {
  EXPECT_FALSE(settings.ReadStringList("Grid Columns").has_value());
  ASSERT_TRUE(settings.WriteStringList("Grid Columns", {}));
  auto empty = settings.ReadStringList("Grid Columns");
  ASSERT_TRUE(empty.has_value());
  EXPECT_TRUE(empty->empty());
  ASSERT_TRUE(settings.WriteStringList("Grid Columns", {"Name"}));
  EXPECT_EQ(settings.ReadStringList("Grid Columns"), std::vector<std::string>{"Name"});
}

// Each misuse trips a debug assertion naming the settings table; where EXPECT_DEBUG_DEATH only
// runs the statement, the inner checks pin the fallback: zero, empty text or a failed write.
// Reading the signed Grid Offset as a Dword counts as the wrong type.
TEST_F(AppSettingsTest, NameOutsideTheTableOrOfAnotherTypeIsRefused) {
  EXPECT_DEBUG_DEATH(EXPECT_EQ(settings.ReadDword("No Such Value"), 0u), "settings table");
  EXPECT_DEBUG_DEATH(EXPECT_EQ(settings.ReadString("Units"), ""), "settings table");
  EXPECT_DEBUG_DEATH(EXPECT_EQ(settings.ReadDword("Grid Offset"), 0u), "settings table");
  EXPECT_DEBUG_DEATH(EXPECT_FALSE(settings.WriteDword("No Such Value", 5)), "settings table");
  EXPECT_DEBUG_DEATH(EXPECT_FALSE(settings.WriteString("Units", "5")), "settings table");
  // Refused writes leave no file behind.
  EXPECT_FALSE(std::filesystem::exists(IniPath()));
}

// The text keeps one decimal and stays within 0.1 to 1.0: 0.34 rounds down to 0.3, 0.05 and
// anything below read as 0.1, 1.04 and above read as 1.0, NaN reads as the minimum, and 0.1 + 0.2,
// slightly above 0.3 as a double, still gives 0.3.
TEST(PenWidthText, ClampsToTheSpinnerRangeWithOneDecimal) {
  const struct {
    double width;
    const char* text;
  } kCases[] = {{0.1, "0.1"},  {0.7, "0.7"}, {0.34, "0.3"}, {0.36, "0.4"},     {1.0, "1.0"},
                {0.05, "0.1"}, {0.0, "0.1"}, {-3.0, "0.1"}, {1.04, "1.0"},     {1.5, "1.0"},
                {1e9, "1.0"},  {NAN, "0.1"}, {0.96, "1.0"}, {0.1 + 0.2, "0.3"}};
  for (const auto& c : kCases) EXPECT_EQ(PenWidthText(c.width), c.text) << c.width;
}

}  // namespace
}  // namespace quadrata
