// script FORM --ruby [--full]: the Ruby script built from the form, exactly as it would be stored
// (or, with --full, as it is run: every box's value and all profile classes).
#include <cstdio>

#include "cli/cli_command.h"
#include "cli/cli_form.h"
#include "scripts/ruby_script.h"

namespace quadrata::cli {
namespace {

int RunScript(const std::vector<std::string>& args) {
  std::string path;
  bool ruby = false, full = false;
  for (const std::string& a : args) {
    if (a == "--ruby")
      ruby = true;
    else if (a == "--full")
      full = true;
    else if (path.empty() && !a.empty() && a[0] != '-')
      path = a;
    else
      return UsageError("script");
  }
  if (path.empty() || !ruby) return UsageError("script");
  CliForm form;
  if (int code = form.Open(path)) return code;
  std::string script = BuildRubyScript(form.doc, full);
  std::fwrite(script.data(), 1, script.size(), stdout);
  return kExitOk;
}

const Registrar kRegister({"script", "FORM --ruby [--full]  (the built Ruby script; --full with box data)",
                           &RunScript});

}  // namespace
}  // namespace quadrata::cli
