// previous FORM: where the designer looks for the form file of FORM's previous revision.
#include <cstdio>

#include "cli/cli_command.h"
#include "cli/cli_form.h"
#include "document/previous_version.h"

namespace quadrata::cli {
namespace {

int RunPrevious(const std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError("previous");
  // Opening reads the previous revision too; a batch run has no outside tool to wait for.
  SetPreviousVersionWait(std::chrono::milliseconds{0});
  CliForm form;
  if (int code = form.Open(args[0])) return code;
  // The form reference, as opening settled it, names the revision, not the file name.
  const std::string path = FindPreviousVersionFile(form.doc.formRef);
  if (!path.empty()) std::printf("%s\n", path.c_str());
  return kExitOk;
}

const Registrar kRegister({"previous",
                           "FORM  (the path of the previous revision's form file in the work folder, by the "
                           "form reference; nothing when the reference has no previous revision)",
                           &RunPrevious});

}  // namespace
}  // namespace quadrata::cli
