#include "cli/cli_form.h"

#include "cli/cli_command.h"
#include "formats/form_file.h"
#include "formats/program_config.h"
#include "pdf/tam_pdf_engine.h"

namespace quadrata::cli {

CliForm::CliForm() { LoadProgramConfig(); }

CliForm::~CliForm() { CloseFormFile(doc, TamXPdf::DefaultEngine()); }

int CliForm::Open(const std::string& path) {
  return OpenFormFile(doc, path, TamXPdf::DefaultEngine()) == OpenResult::Ok ? kExitOk : kExitRefused;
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
