#pragma once

#include <string>
#include <vector>

#include "base/work_files.h"

namespace quadrata {

// What the designer's command line asks for: the run mode and the file to open ("" for none).
struct StartupCommand {
  RunMode mode = RunMode::Normal;
  std::string fileArgument;
};

// The one text the start-up rules read: the program path, then each argument, joined by blanks.
// The arguments come already unquoted from the shell and are not quoted again, so a file name with
// blanks reaches the file-argument rule whole.
std::string BuildCommandLine(const std::string& argv0, const std::vector<std::string>& args);

// Applies the start-up rules to `line`. `programName` is the program's own file name (no folder);
// it marks where the file argument begins.
StartupCommand ParseCommandLine(std::string line, const std::string& programName);

}  // namespace quadrata
