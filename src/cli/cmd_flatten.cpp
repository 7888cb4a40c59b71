// flatten PDF OUT.pdf: the PDF with its interactive fields and annotations drawn into the pages.
#include <cstdio>

#include "cli/cli_command.h"
#include "pdf/tam_xpdf.h"
#include "pdf/tam_xpdf_fillable.h"

namespace quadrata::cli {
namespace {

int RunFlatten(const std::vector<std::string>& args) {
  // Both arguments must be non-empty and must not start with '-', so an option is never taken for
  // a file name.
  if (args.size() != 2 || args[0].empty() || args[1].empty() || args[0][0] == '-' || args[1][0] == '-') {
    return UsageError("flatten");
  }
  // A handle of zero means the PDF could not be opened.
  const uint32_t handle = TamXPdf::OpenPDF(args[0].c_str());
  if (!handle) {
    std::fprintf(stderr, "Error Opening File: %s\n(ERROR)\n", args[0].c_str());
    return kExitRefused;
  }
  const bool written = TamXPdf::ExportFlattenedPdf(handle, args[1]);
  // The handle is closed before the result is checked, so it is released whether or not the export
  // worked.
  TamXPdf::ClosePDF(handle);
  if (!written) {
    std::fprintf(stderr, "Error writing file: %s\n", args[1].c_str());
    return kExitRefused;
  }
  return kExitOk;
}

const Registrar kRegister({"flatten",
                           "PDF OUT.pdf  (the PDF with its form fields and annotations drawn into the pages; "
                           "the PDF utility's conversion)",
                           &RunFlatten});

}  // namespace
}  // namespace quadrata::cli
