// test-data save FORM OUT.dat: runs the calculations and writes the test-data file.
// test-data load FORM IN.dat: sets box data from name=value lines and saves the form.
#include <cstdio>

#include "cli/cli_command.h"
#include "cli/cli_form.h"
#include "cli/cli_ruby.h"
#include "document/form_file.h"
#include "document/test_data_files.h"
#include "runners/ruby_runner.h"

namespace quadrata::cli {

namespace {

int RunTestData(const std::vector<std::string>& args) {
  if (args.size() != 3 || (args[0] != "save" && args[0] != "load")) return UsageError("test-data");
  CliForm form;
  if (int code = form.Open(args[1])) return code;
  if (args[0] == "save") {
    RubyRunReport report;
    if (!SaveTestData(form.doc, args[2], &report)) {
      std::fprintf(stderr, "Error writing file: %s\n", args[2].c_str());
      return kExitRefused;
    }
    // The file is written either way, as the designer writes it; a run that failed still fails here.
    if (report.runs > 0 && ReportFailedRubyRun(report)) return kExitRefused;
    return kExitOk;
  }
  if (!LoadTestData(form.doc, args[2])) {
    std::fprintf(stderr, "Error Opening File: %s\n", args[2].c_str());
    return kExitRefused;
  }
  if (Status saved = SaveFormFile(form.doc); !saved) {
    ReportSaveFailure(saved, args[1]);
    return kExitRefused;
  }
  return kExitOk;
}

const Registrar kRegister({"test-data",
                           "save FORM OUT.dat | load FORM IN.dat  (write test data; set data and save)",
                           &RunTestData});

}  // namespace
}  // namespace quadrata::cli
