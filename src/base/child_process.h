#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace quadrata {

// How an outside program is run.
struct ChildOptions {
  std::string folder;                    // its working folder; empty: ours
  std::vector<std::string> environment;  // its whole environment ("NAME=value" entries)
  int timeoutSeconds = 10;               // it and its process group are killed after this
  std::string_view input;                // written to its standard input while its output is read
  bool joinErrorToOutput = false;        // standard error into `out` as it comes, not into `err`
};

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
// up on PATH when it holds no slash. The program runs in a process group of its own, with no file
// of ours open but its standard streams. Its input is written while its output is read, so neither
// side can fill a pipe and wait for the other.
ChildResult RunChildProcess(const std::vector<std::string>& arguments, const ChildOptions& options);

// The program's full path as it would be started, or empty when it is not found.
std::string FindProgram(const std::string& name);

}  // namespace quadrata
