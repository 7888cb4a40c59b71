// The designer's command line: run-mode switches and the file named after the program.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quadrata {
namespace {

// One row: a whole command line and the mode and file expected when the program name is
// "quadrata".
struct LineCase {
  const char* what;
  std::string line;
  RunMode mode;
  std::string file;
};

std::ostream& operator<<(std::ostream& out, const LineCase& c) { return out << c.what; }

class ParseLine : public testing::TestWithParam<LineCase> {};

TEST_P(ParseLine, GivesModeAndFile) {
  const LineCase& c = GetParam();
  // The second argument is the program name looked for in the line; the file is taken from the
  // text after it.
  StartupCommand command = ParseCommandLine(c.line, "quadrata");
  EXPECT_EQ(command.mode, c.mode);
  EXPECT_EQ(command.fileArgument, c.file);
}

// Among the rows: blanks and quotes around the file are trimmed and a file of one character is
// dropped; a line that starts with a quote loses its first and last character; a switch counts
// only as a whole word; debug wins over sandbox and sandbox over train; and a switch after the
// program name takes everything after it away, a file or another switch included.
const LineCase kLines[] = {
    {"no arguments", "/usr/bin/quadrata ", RunMode::Normal, ""},
    {"program only, no blank", "/usr/bin/quadrata", RunMode::Normal, ""},
    {"file", "/usr/bin/quadrata /f/a.zip", RunMode::Normal, "/f/a.zip"},
    {"file with blanks kept whole", "/usr/bin/quadrata /f/my form.zip", RunMode::Normal, "/f/my form.zip"},
    {"quoted file with trailing blanks", "/usr/bin/quadrata \"/f/a.zip\"   ", RunMode::Normal, "/f/a.zip"},
    {"leading blanks and quotes", "/usr/bin/quadrata  \" \"/f/a.zip", RunMode::Normal, "/f/a.zip"},
    {"one character is no file", "/usr/bin/quadrata x", RunMode::Normal, ""},
    {"one character in quotes is no file", "/usr/bin/quadrata \"x\" ", RunMode::Normal, ""},
    {"two characters are a file", "/usr/bin/quadrata xy", RunMode::Normal, "xy"},
    {"program name inside a folder name", "/work/quadrata-main/quadrata /f/a.zip", RunMode::Normal,
     "/f/a.zip"},
    {"program name as a folder", "/opt/quadrata/quadrata /f/a.zip", RunMode::Normal, "/f/a.zip"},
    {"program name not on the line", "/usr/bin/designer /f/a.zip", RunMode::Normal, ""},
    {"first occurrence of the name wins", "/usr/bin/quadrata quadrata a.zip", RunMode::Normal,
     "quadrata a.zip"},
    {"quoted line loses its first and last character", "\"/usr/bin/quadrata\" /f/a.zip", RunMode::Normal,
     "/f/a.zi"},
    {"quoted line with quoted file", "\"/usr/bin/quadrata\" \"/f/a.zip\"", RunMode::Normal, "/f/a.zip"},
    {"debug", "/usr/bin/quadrata /debug", RunMode::Debug, ""},
    {"sandbox", "/usr/bin/quadrata /sandbox", RunMode::Sandbox, ""},
    {"train", "/usr/bin/quadrata /train", RunMode::Train, ""},
    // Only the switch found is taken out; another one stays and reads as the file.
    {"sandbox and debug select debug", "/usr/bin/quadrata /sandbox /debug", RunMode::Debug, "/sandbox"},
    {"train and sandbox select sandbox", "/usr/bin/quadrata /train /sandbox", RunMode::Sandbox, "/train"},
    {"switch after the file cuts it off", "/usr/bin/quadrata /f/a.zip /train", RunMode::Train, "/f/a.zip"},
    {"switch before the file cuts the file away", "/usr/bin/quadrata /debug /f/a.zip", RunMode::Debug, ""},
    {"switch at the very start leaves the line whole", "/debug /usr/bin/quadrata /f/a.zip", RunMode::Debug,
     "/f/a.zip"},
    {"switch cut removes a second switch too", "/usr/bin/quadrata /f/a.zip /debug /sandbox", RunMode::Debug,
     "/f/a.zip"},
    {"switch text inside a path is no switch", "/usr/bin/quadrata /home/me/training/a.zip", RunMode::Normal,
     "/home/me/training/a.zip"},
    {"switch name as a folder is no switch", "/usr/bin/quadrata /debug/a.zip", RunMode::Normal,
     "/debug/a.zip"},
    {"switch longer than its name is no switch", "/usr/bin/quadrata /debugger", RunMode::Normal, "/debugger"},
    {"switch ending in a quote", "/usr/bin/quadrata \"/sandbox\"", RunMode::Sandbox, ""},
    {"empty line", "", RunMode::Normal, ""},
};

INSTANTIATE_TEST_SUITE_P(CommandLine, ParseLine, testing::ValuesIn(kLines));

// Arguments are joined with blanks and no quotes, so a program without arguments still ends in one
// blank, like the first row of the parse table.
TEST(CommandLine, BuiltLineJoinsProgramAndArgumentsWithBlanks) {
  EXPECT_EQ(BuildCommandLine("/usr/bin/quadrata", {}), "/usr/bin/quadrata ");
  EXPECT_EQ(BuildCommandLine("/usr/bin/quadrata", {"/f/my form.zip", "/debug"}),
            "/usr/bin/quadrata /f/my form.zip /debug");
}

// The program path holds a blank and the name inside a folder name, and the round trip still gives
// the file, and the switch as the mode.
TEST(CommandLine, BuiltLineParsesBackToTheArguments) {
  const std::string program = "/home/a b/quadrata-main/build/quadrata";
  EXPECT_EQ(ParseCommandLine(BuildCommandLine(program, {"/f/my form.zip"}), "quadrata").fileArgument,
            "/f/my form.zip");
  StartupCommand command = ParseCommandLine(BuildCommandLine(program, {"/f/a.zip", "/sandbox"}), "quadrata");
  EXPECT_EQ(command.mode, RunMode::Sandbox);
  EXPECT_EQ(command.fileArgument, "/f/a.zip");
  EXPECT_EQ(ParseCommandLine(BuildCommandLine(program, {}), "quadrata").fileArgument, "");
}

// Each folder is the root, then "quadrata" with the lower-case mode name (none for Normal), then a
// slash; the root is cleared at the end so later tests do not see it.
TEST(CommandLine, EachRunModeHasItsOwnWorkFolderUnderTheTempRoot) {
  SetTempRoot("/tmp/qroot/");
  EXPECT_EQ(RunModeWorkFolder(RunMode::Normal), "/tmp/qroot/quadrata/");
  EXPECT_EQ(RunModeWorkFolder(RunMode::Debug), "/tmp/qroot/quadratadebug/");
  EXPECT_EQ(RunModeWorkFolder(RunMode::Sandbox), "/tmp/qroot/quadratasandbox/");
  EXPECT_EQ(RunModeWorkFolder(RunMode::Train), "/tmp/qroot/quadratatrain/");
  SetTempRoot("");
}

}  // namespace
}  // namespace quadrata
