// quadrata-cli: the batch tool. Each subcommand prints its result on stdout, errors on stderr, and
// exits 0 on success, 1 on a refused input and 2 on a usage error.
#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cli/cli_command.h"

namespace quadrata::cli {

std::vector<Command>& Commands() {
  static std::vector<Command> commands;
  return commands;
}

int UsageError(const char* name) {
  for (const Command& c : Commands())
    if (std::strcmp(c.name, name) == 0) std::fprintf(stderr, "usage: quadrata-cli %s %s\n", c.name, c.usage);
  return kExitUsage;
}

namespace {
void PrintHelp(FILE* to) {
  std::vector<Command> sorted = Commands();
  std::sort(sorted.begin(), sorted.end(),
            [](const Command& a, const Command& b) { return std::strcmp(a.name, b.name) < 0; });
  std::fprintf(to, "usage: quadrata-cli <command> [arguments]\n\ncommands:\n");
  for (const Command& c : sorted) std::fprintf(to, "  %s %s\n", c.name, c.usage);
}
}  // namespace

}  // namespace quadrata::cli

int main(int argc, char** argv) {
  using namespace quadrata::cli;
  if (argc < 2) {
    PrintHelp(stderr);
    return kExitUsage;
  }
  std::string name = argv[1];
  if (name == "--help" || name == "-h" || name == "help") {
    PrintHelp(stdout);
    return kExitOk;
  }
  for (const Command& c : Commands()) {
    if (name == c.name) return c.run(std::vector<std::string>(argv + 2, argv + argc));
  }
  std::fprintf(stderr, "quadrata-cli: unknown command '%s'\n", name.c_str());
  PrintHelp(stderr);
  return kExitUsage;
}
