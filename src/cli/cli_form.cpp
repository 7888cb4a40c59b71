/*
 * Gives every subcommand one way to open a form. The constructor loads the program configuration
 * before any Open, Open passes the default PDF engine to OpenFormFile, and the destructor closes
 * the document. It also supplies stderr reporting for failed saves and box kind names.
 */
#include "cli/cli_form.h"

#include <cstdio>

#include "cli/cli_command.h"
#include "document/form_file.h"
#include "document/program_config.h"
#include "pdf/tam_pdf_engine.h"

namespace quadrata::cli {

CliForm::CliForm() { LoadProgramConfig(); }

CliForm::~CliForm() { CloseFormFile(doc); }

int CliForm::Open(const std::string& path) {
  Status atOnce;
  if (OpenFormFile(doc, path, TamXPdf::DefaultEngine(), &atOnce) != OpenResult::Ok) return kExitRefused;
  // A failed save on opening is only reported; the form stays open and Open still returns kExitOk.
  if (!atOnce) ReportSaveFailure(atOnce, path);
  return kExitOk;
}

void ReportSaveFailure(const Status& saved, const std::string& path) {
  std::fprintf(stderr, "Error saving file: %s\n", path.c_str());
  if (!saved.Reason().empty()) std::fprintf(stderr, "%s\n", saved.Reason().c_str());
}

const char* KindName(const Field& box) {
  switch (box.kind) {
    case kKindText:
      return "text";
    case kKindBarcode:
      return "barcode";
    case kKindCid:
      return "cid";
  }
  return "unknown";
}

}  // namespace quadrata::cli
