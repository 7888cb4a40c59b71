// run-js FORM: runs the form's full JavaScript script under node and prints "name=value" per box.
#include <cstdio>

#include "cli/cli_command.h"
#include "cli/cli_form.h"
#include "document/script_conversion.h"
#include "runners/js_harness.h"

namespace quadrata::cli {
namespace {

// Tells on stderr why a run gave no values. False when the run is usable.
bool ReportFailedJsRun(const JsRunReport& report) {
  if (!report.started) {
    std::fprintf(stderr, "run-js: node could not be started (\"%s\")\n", CurrentNodeConfig().command.c_str());
  } else if (report.timedOut) {
    std::fprintf(stderr, "run-js: the script was stopped after %d seconds\n",
                 CurrentNodeConfig().timeoutSeconds);
  } else if (!report.dumped || !report.done || report.exitStatus != 0) {
    std::fprintf(stderr, "run-js: the script did not run to its end (exit %d)\n%s", report.exitStatus,
                 report.err.c_str());
  } else {
    return false;
  }
  return true;
}

int RunRunJs(const std::vector<std::string>& args) {
  if (args.size() != 1) return UsageError("run-js");
  CliForm form;
  if (int code = form.Open(args[0])) return code;
  JsRunReport report;
  RunJsScript(form.doc, BuildFormJsScript(form.doc, true), &report);
  if (ReportFailedJsRun(report)) return kExitRefused;
  if (report.unrepresentable > 0) {
    std::fprintf(stderr, "run-js: %d characters outside ISO-8859-1 were stored as \"?\"\n",
                 report.unrepresentable);
  }
  for (const auto& [name, value] : report.values) {
    if (form.doc.FindBox(name)) std::printf("%s=%s\n", name.c_str(), value.c_str());
  }
  return kExitOk;
}

const Registrar kRegister({"run-js", "FORM  (runs the full JavaScript script under node; name=value per box)",
                           &RunRunJs});

}  // namespace
}  // namespace quadrata::cli
