#pragma once

#include <string>
#include <vector>

namespace quadrata::cli {

// Exit codes of every subcommand.
inline constexpr int kExitOk = 0;
inline constexpr int kExitRefused = 1;  // the input was refused (bad file, failed run)
inline constexpr int kExitUsage = 2;

using CommandFn = int (*)(const std::vector<std::string>& args);

struct Command {
  const char* name;
  const char* usage;  // one line: arguments and what the subcommand prints
  CommandFn run;
};

// Each subcommand file registers itself with a static Registrar, so adding a subcommand touches
// no other file.
std::vector<Command>& Commands();

struct Registrar {
  explicit Registrar(Command c) { Commands().push_back(c); }
};

// Prints "usage: quadrata-cli <name> <usage>" to stderr and returns kExitUsage.
int UsageError(const char* name);

}  // namespace quadrata::cli
