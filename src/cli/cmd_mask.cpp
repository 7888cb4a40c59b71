// quadrata-cli mask REGEX...: the input mask of each validation pattern, one line each.
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_command.h"
#include "masks/regex_mask.h"

namespace quadrata::cli {

namespace {

// A pattern without a fixed-length mask prints an empty line, so line n always answers argument n.
int RunMask(const std::vector<std::string>& args) {
  if (args.empty()) return UsageError("mask");
  bool allMasked = true;
  for (const std::string& regex : args) {
    std::string mask;
    if (!RegexToMask(regex, mask)) allMasked = false;
    std::fwrite(mask.data(), 1, mask.size(), stdout);
    std::fputc('\n', stdout);
  }
  return allMasked ? kExitOk : kExitRefused;
}

const Registrar kRegistrar({"mask", "REGEX...  (prints the input mask of each pattern, or an empty line)",
                            RunMask});

}  // namespace

}  // namespace quadrata::cli
