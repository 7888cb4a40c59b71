// script FORM --ruby|--js [--full]: the Ruby or JavaScript script built from the form, exactly as it
// would be stored (or, with --full, as it is run: every box's value, all profile classes for Ruby, the
// calc-controlled line for JavaScript).
#include <cstdio>

#include "cli/cli_command.h"
#include "cli/cli_form.h"
#include "document/script_conversion.h"
#include "scripts/ruby/cid_blocks.h"
#include "scripts/ruby/ruby_script.h"

namespace quadrata::cli {
namespace {

int RunScript(const std::vector<std::string>& args) {
  std::string path;
  bool ruby = false, js = false, full = false;
  for (const std::string& a : args) {
    if (a == "--ruby")
      ruby = true;
    else if (a == "--js")
      js = true;
    else if (a == "--full")
      full = true;
    else if (path.empty() && !a.empty() && a[0] != '-')
      path = a;
    else
      return UsageError("script");
  }
  if (path.empty() || ruby == js) return UsageError("script");
  CliForm form;
  if (int code = form.Open(path)) return code;
  if (ruby) PrepareForRubyBuild(form.doc);
  std::string script = ruby ? BuildRubyScript(form.doc, full) : BuildFormJsScript(form.doc, full);
  std::fwrite(script.data(), 1, script.size(), stdout);
  return kExitOk;
}

const Registrar kRegister({"script", "FORM --ruby|--js [--full]  (the built script; --full with box data)",
                           &RunScript});

}  // namespace
}  // namespace quadrata::cli
