// convert PDF: makes a form file of a plain PDF beside it and prints its path.
#include <cstdio>

#include "cli/cli_command.h"
#include "document/form_file.h"
#include "document/program_config.h"

namespace quadrata::cli {
namespace {

int RunConvert(const std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError("convert");
  LoadProgramConfig();
  std::string formPath;
  if (!ConvertPdfToFormFile(args[0], formPath)) {
    std::fprintf(stderr, "Error Opening File: %s\n(ERROR)\n", args[0].c_str());
    return kExitRefused;
  }
  std::printf("%s\n", formPath.c_str());
  return kExitOk;
}

const Registrar kRegister({"convert", "PDF  (makes NAME.zip beside the PDF and prints its path)",
                           &RunConvert});

}  // namespace
}  // namespace quadrata::cli
