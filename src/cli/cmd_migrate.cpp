// migrate FORM: converts the form from old box names to new ones and writes the rename list
// "<form reference>_map.csv" beside it; prints the list's path when one was written.
#include <cstdio>

#include "cli/cli_command.h"
#include "cli/cli_form.h"
#include "document/schema_updater.h"
#include "pdf/tam_pdf_engine.h"

namespace quadrata::cli {
namespace {

int RunMigrate(const std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError("migrate");
  CliForm form;
  if (int code = form.Open(args[0])) return code;
  std::string list;
  Status saved;
  if (!UpdateFormSchema(form.doc, TamXPdf::DefaultEngine(), "", &list, &saved)) {
    if (!saved) ReportSaveFailure(saved, args[0]);
    return kExitRefused;
  }
  if (form.doc.PageCount() == 0) return kExitRefused;  // converted, but it did not open again
  if (!list.empty()) std::printf("%s\n", list.c_str());
  return kExitOk;
}

const Registrar kRegister({"migrate", "FORM  (old box names to new; prints the rename list written)",
                           &RunMigrate});

}  // namespace
}  // namespace quadrata::cli
