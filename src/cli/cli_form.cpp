#include "cli/cli_form.h"

#include <cstdio>

#include "cli/cli_command.h"
#include "document/form_file.h"
#include "document/program_config.h"
#include "pdf/tam_pdf_engine.h"

namespace quadrata::cli {

CliForm::CliForm() { LoadProgramConfig(); }

CliForm::~CliForm() { CloseFormFile(doc, TamXPdf::DefaultEngine()); }

int CliForm::Open(const std::string& path) {
  if (OpenFormFile(doc, path, TamXPdf::DefaultEngine()) != OpenResult::Ok) return kExitRefused;
  if (doc.dirty && !doc.saveFailure.empty()) ReportSaveFailure(doc, path);
  return kExitOk;
}

void ReportSaveFailure(const FormDocument& doc, const std::string& path) {
  std::fprintf(stderr, "Error saving file: %s\n", path.c_str());
  if (!doc.saveFailure.empty()) std::fprintf(stderr, "%s\n", doc.saveFailure.c_str());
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
