#pragma once

#include <string>
#include <vector>

namespace quadrata {

// What one run of an outside program did.
struct ChildResult {
  bool started = false;
  bool timedOut = false;     // ended by us at the time limit
  bool outputLimit = false;  // ended by us for printing too much
  int exitStatus = -1;       // the exit code, or -1 when the program was ended by a signal
  std::string out;
  std::string err;
};

// Runs a program with an argument list (never through a shell): arguments[0] is the program, looked
// up on PATH when it holds no slash. Standard input is empty; standard output and standard error are
// collected apart. The program runs in folder (when not empty) with only the environment given, in
// a process group of its own that is killed when the time limit passes.
ChildResult RunChildProcess(const std::vector<std::string>& arguments, const std::string& folder,
                            const std::vector<std::string>& environment, int timeoutSeconds);

// The program's full path as it would be started, or empty when it is not found.
std::string FindProgram(const std::string& name);

}  // namespace quadrata
