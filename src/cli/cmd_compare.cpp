// compare OLD NEW: the boxes NEW added and deleted against OLD, as the comparison dialog copies them.
#include <cstdio>

#include "cli/cli_command.h"
#include "document/previous_version.h"
#include "document/program_config.h"
#include "formats/revision_compare.h"
#include "pdf/tam_pdf_engine.h"

namespace quadrata::cli {
namespace {

int RunCompare(const std::vector<std::string>& args) {
  if (args.size() != 2) return UsageError("compare");
  LoadProgramConfig();
  // The files are named by the caller and are there already: nothing to wait for.
  constexpr std::chrono::milliseconds kNoWait{0};
  PreviousVersion previous;
  PreviousVersion current;
  if (!LoadFormBoxes(args[0], previous.names, previous.references, TamXPdf::DefaultEngine(), kNoWait) ||
      !LoadFormBoxes(args[1], current.names, current.references, TamXPdf::DefaultEngine(), kNoWait))
    return kExitRefused;
  const std::string text = ComparisonCopyText(CompareBoxSets(current.names, previous.names));
  std::fwrite(text.data(), 1, text.size(), stdout);
  return kExitOk;
}

const Registrar kRegister(
    {"compare",
     "OLD NEW  (the boxes NEW added and deleted against OLD: \"Added\", then \"Deleted\", CRLF lines)",
     &RunCompare});

}  // namespace
}  // namespace quadrata::cli
