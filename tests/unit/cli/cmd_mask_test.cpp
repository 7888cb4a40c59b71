/*
 * Runs the CLI's mask command as a child process and checks the exit code and output: 0 and one
 * mask for a valid pattern, 1 when any argument has no mask, and 2 with usage text when none is
 * given.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_program.h"

namespace quadrata {
namespace {

test::ProgramResult Mask(const std::vector<std::string>& patterns) {
  std::vector<std::string> arguments{QUADRATA_CLI_PATH, "mask"};
  arguments.insert(arguments.end(), patterns.begin(), patterns.end());
  return test::RunProgram(arguments);
}

TEST(CliMask, PrintsTheMask) {
  test::ProgramResult result = Mask({"[0-9]{3}-[0-9]{2}-[0-9]{4}"});
  EXPECT_EQ(0, result.exitCode);
  EXPECT_EQ("###-##-####\n", result.output);
}

TEST(CliMask, OneLinePerArgumentAndRefusedWhenOneHasNoMask) {
  test::ProgramResult result = Mask({"(AB|12)", "[0-9]+", "a#b", "", "\\d"});
  EXPECT_EQ(1, result.exitCode);
  // Five patterns give five lines; a pattern without a mask still gets its own empty line, and the
  // exit code is 1.
  EXPECT_EQ("AA\n\n?\\#?\n\n\n", result.output);
}

TEST(CliMask, NoArgumentIsAUsageError) {
  test::ProgramResult result = Mask({});
  EXPECT_EQ(2, result.exitCode);
  EXPECT_NE(std::string::npos, result.output.find("usage: quadrata-cli mask"));
}

}  // namespace
}  // namespace quadrata
