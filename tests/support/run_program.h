#pragma once

#include <string>
#include <vector>

namespace quadrata::test {

// What an outside program did: exit code (-1 when it could not run or was killed) and its output.
struct ProgramResult {
  int exitCode = -1;
  std::string output;  // stdout and stderr together
};

// Runs a program found on PATH with an argument list (no shell), stdin from /dev/null.
ProgramResult RunProgram(const std::vector<std::string>& arguments);

// Whether a program is found on PATH, so interop tests can skip cleanly without it.
bool HaveProgram(const std::string& name);

}  // namespace quadrata::test
