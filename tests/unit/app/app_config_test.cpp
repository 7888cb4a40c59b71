// The configuration record read from config.ini.
#include "app/app_config.h"

#include <gtest/gtest.h>

#include <string>

namespace quadrata {
namespace {

// The trailing slash shows in the expected paths: the resolved remainder is joined directly, e.g.
// "./x.txt" gives "/opt/quadrata/x.xml".
const std::string kProgramFolder = "/opt/quadrata/";

// A search-path lookup that finds nothing, so rubyCommand stays empty in every test not about
// Ruby.
std::string NoRuby(const std::string&) { return {}; }

// Parses INI text directly, with the fixed program folder and no Ruby found.
AppConfig Read(const std::string& iniText) { return ReadAppConfig(IniFile(iniText), kProgramFolder, NoRuby); }

// One table row: a label, the INI text, a pointer to the string member of AppConfig to check, and
// its expected value. The member pointer lets one parameterized test check any string field.
struct FieldCase {
  const char* what;
  std::string ini;
  std::string AppConfig::*field;
  std::string expected;
};

// gtest prints a parameter with operator<<, so a failing row is reported by its label rather than
// by raw bytes.
std::ostream& operator<<(std::ostream& out, const FieldCase& c) { return out << c.what; }

class ConfigField : public testing::TestWithParam<FieldCase> {};

TEST_P(ConfigField, IsReadByTheRules) {
  const FieldCase& c = GetParam();
  // `.*` applies the row's member pointer to the config just read.
  EXPECT_EQ(Read(c.ini).*c.field, c.expected);
}

// Strings exactly at each length limit. An over-long row appends bytes past the limit and expects
// the limit-length string back, e.g. 259 'u' + "xyz" gives 259 'u'.
const std::string k259(259, 'u');
const std::string k1999(1999, 'u');
const std::string k1023(1023, 'u');

// Tag paths that are bare or start with "./" or "../" keep only the file name, resolved against
// the program folder with the extension forced to .xml. For example, "./v1.2/tags" gives
// "/opt/quadrata/tags.xml". The launcher instead keeps its folder and extension, e.g. "./bin/l"
// gives "/opt/quadrata/bin/l". A viewer value ending in "/" gets a fixed program name appended.
// Param is read only when the runtime key is non-empty.
const FieldCase kFields[] = {
    // Tag content paths.
    {"bare tag name", "[TAGGING]\nTagPath=tags\n", &AppConfig::tagPath, "/opt/quadrata/tags.xml"},
    {"bare tag name with extension", "[TAGGING]\nTagPath=tags.txt\n", &AppConfig::tagPath,
     "/opt/quadrata/tags.xml"},
    {"tag folder with a dot", "[TAGGING]\nTagPath=./x.txt\n", &AppConfig::tagPath, "/opt/quadrata/x.xml"},
    {"tag folder with two dots loses the folder", "[TAGGING]\nTagPath=../up/x.txt\n", &AppConfig::tagPath,
     "/opt/quadrata/x.xml"},
    {"absolute tag path unchanged", "[TAGGING]\nTagPath=/srv/tags/x.txt\n", &AppConfig::tagPath,
     "/srv/tags/x.txt"},
    {"relative tag folder without a dot unchanged", "[TAGGING]\nTagPath=sub/x.txt\n", &AppConfig::tagPath,
     "sub/x.txt"},
    {"empty tag path stays empty", "[TAGGING]\nTagPath=\n", &AppConfig::tagPath, ""},
    {"auto-tag path by the same rule", "[TAGGING]\nAutoTagPath=./auto.dat\n", &AppConfig::autoTagPath,
     "/opt/quadrata/auto.xml"},
    {"the last dot starts the extension", "[TAGGING]\nTagPath=a.b.c\n", &AppConfig::tagPath,
     "/opt/quadrata/a.b.xml"},
    {"a dot in a folder is no extension", "[TAGGING]\nTagPath=./v1.2/tags\n", &AppConfig::tagPath,
     "/opt/quadrata/tags.xml"},
    // Interactive-forms launcher.
    {"launcher in a dot folder", "[InteractiveForms]\nLaunchIF=./bin/l\n",
     &AppConfig::interactiveFormsLauncher, "/opt/quadrata/bin/l"},
    {"launcher in the dot folder itself", "[InteractiveForms]\nLaunchIF=./launch.sh\n",
     &AppConfig::interactiveFormsLauncher, "/opt/quadrata/launch.sh"},
    {"bare launcher keeps its extension", "[InteractiveForms]\nLaunchIF=launch.sh\n",
     &AppConfig::interactiveFormsLauncher, "/opt/quadrata/launch.sh"},
    {"absolute launcher unchanged", "[InteractiveForms]\nLaunchIF=/usr/bin/launch\n",
     &AppConfig::interactiveFormsLauncher, "/usr/bin/launch"},
    // PDF viewer.
    {"quoted viewer folder", "[ADOBE]\nRegKey=\"/opt/viewer/\"\n", &AppConfig::pdfViewerPath,
     "/opt/viewer/Acrobat.exe"},
    {"viewer program unchanged", "[ADOBE]\nRegKey=/usr/bin/okular\n", &AppConfig::pdfViewerPath,
     "/usr/bin/okular"},
    {"quoted viewer program unquoted", "[ADOBE]\nRegKey=\"/usr/bin/okular\"\n", &AppConfig::pdfViewerPath,
     "/usr/bin/okular"},
    {"only one quote each side removed", "[ADOBE]\nRegKey=\"\"/v\"\"\n", &AppConfig::pdfViewerPath, "\"/v\""},
    {"no viewer", "[OTHER]\nRegKey=/x/\n", &AppConfig::pdfViewerPath, ""},
    // Forms runtime.
    {"runtime path is the key's value", "[OSTRELLO]\nRegKey=/opt/runtime/run\nParam=-q\n",
     &AppConfig::formsRuntimePath, "/opt/runtime/run"},
    {"param read with a runtime", "[OSTRELLO]\nRegKey=/opt/runtime/run\nParam=-q -v\n",
     &AppConfig::formsRuntimeParams, "-q -v"},
    {"param ignored without a runtime", "[OSTRELLO]\nParam=-q\n", &AppConfig::formsRuntimeParams, ""},
    {"param ignored with an empty runtime", "[OSTRELLO]\nRegKey=\nParam=-q\n", &AppConfig::formsRuntimeParams,
     ""},
    // Values as they stand.
    {"validation list as it stands", "[VALIDATIONS]\nPath=\"./v list.txt\"\n", &AppConfig::validationListPath,
     "\"./v list.txt\""},
    {"sections and keys without regard to case", "[interactiveforms]\nURL=https://e.org/a?b=c\n",
     &AppConfig::interactiveFormsUrl, "https://e.org/a?b=c"},
    {"mixed-case section and key", "[tagging]\ntagpath=/t/x.xml\n", &AppConfig::tagPath, "/t/x.xml"},
    {"empty user name passed on", "[InteractiveForms]\nUsername=\nPassword=p w\n",
     &AppConfig::interactiveFormsUsername, ""},
    {"password as it stands", "[InteractiveForms]\nPassword=p;w=\"x\"\n",
     &AppConfig::interactiveFormsPassword, "p;w=\"x\""},
    {"editor version", "[SCITE]\nVersion=3.7.05.0\n", &AppConfig::sciteVersion, "3.7.05.0"},
    // The original's buffers.
    {"over-long path cut to 259 bytes", "[VALIDATIONS]\nPath=" + k259 + "xyz\n",
     &AppConfig::validationListPath, k259},
    {"path of 259 bytes kept", "[VALIDATIONS]\nPath=" + k259 + "\n", &AppConfig::validationListPath, k259},
    {"over-long URL cut to 1999 bytes", "[InteractiveForms]\nUrl=" + k1999 + "x\n",
     &AppConfig::interactiveFormsUrl, k1999},
    {"over-long user name cut to 1023 bytes", "[InteractiveForms]\nUsername=" + k1023 + "x\n",
     &AppConfig::interactiveFormsUsername, k1023},
    {"over-long password cut to 1023 bytes", "[InteractiveForms]\nPassword=" + k1023 + "x\n",
     &AppConfig::interactiveFormsPassword, k1023},
};

// Each row becomes its own test instance, and its label appears in failure messages.
INSTANTIATE_TEST_SUITE_P(AppConfig, ConfigField, testing::ValuesIn(kFields));

// Reading an empty INI must leave every string field empty, including rubyCommand, because NoRuby
// finds nothing.
TEST(AppConfig, EmptyFileLeavesEveryFieldEmpty) {
  const AppConfig config = Read("");
  // Only the fields listed here are checked; a string field added to AppConfig is not covered
  // unless it is added to this list.
  for (const std::string* field :
       {&config.formsRuntimePath, &config.formsRuntimeParams, &config.validationListPath, &config.tagPath,
        &config.autoTagPath, &config.interactiveFormsUrl, &config.interactiveFormsLauncher,
        &config.interactiveFormsUsername, &config.interactiveFormsPassword, &config.pdfViewerPath,
        &config.rubyCommand, &config.sciteVersion}) {
    EXPECT_EQ(*field, "");
  }
}

// The lookup receives the bare name "ruby" even with no INI entries, and its answer is stored
// unchanged as rubyCommand.
TEST(AppConfig, RubyIsLookedUpOnTheSearchPath) {
  std::string askedFor;
  const AppConfig config = ReadAppConfig(IniFile(""), kProgramFolder, [&](const std::string& name) {
    askedFor = name;
    return std::string("/usr/local/bin/ruby");
  });
  EXPECT_EQ(askedFor, "ruby");
  EXPECT_EQ(config.rubyCommand, "/usr/local/bin/ruby");
}

}  // namespace
}  // namespace quadrata
