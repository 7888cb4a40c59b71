// template FORM OUT.pdf: writes the boxing template, the form's PDF with every box outlined and named.
#include <cstdio>

#include "cli/cli_command.h"
#include "cli/cli_form.h"
#include "exchange/pdf_form_fields.h"

namespace quadrata::cli {
namespace {

int RunTemplate(const std::vector<std::string>& args) {
  if (args.size() != 2 || args[0].empty() || args[1].empty() || args[0][0] == '-' || args[1][0] == '-') {
    return UsageError("template");
  }
  const std::string& out = args[1];
  CliForm opened;
  if (int code = opened.Open(args[0])) return code;
  if (!WriteBoxingTemplate(opened.doc, nullptr, out)) {
    std::fprintf(stderr, "Error writing file: %s\n", out.c_str());
    return kExitRefused;
  }
  return kExitOk;
}

const Registrar kRegister(
    {"template", "FORM OUT.pdf  (the form's PDF with every box drawn as an outlined, named rectangle)",
     &RunTemplate});

}  // namespace
}  // namespace quadrata::cli
