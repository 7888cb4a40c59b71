// convert PDF [--import-fields]: makes a form file of a plain PDF beside it and prints its path; with
// --import-fields the PDF's text fields and check boxes become text boxes of the form.
#include <cstdio>
#include <filesystem>

#include "cli/cli_command.h"
#include "cli/cli_form.h"
#include "document/form_file.h"
#include "document/program_config.h"
#include "exchange/pdf_form_fields.h"

namespace quadrata::cli {
namespace {

// Adds a text box for every field and saves the form.
bool ImportFields(const std::string& formPath, const std::vector<TamXPdf::FillableField>& fields) {
  CliForm opened;
  if (opened.Open(formPath) != kExitOk) return false;
  FormDocument& doc = opened.doc;
  std::vector<Field*> added;
  if (!AddBoxesForFields(doc, fields, added)) return false;
  doc.MarkDirty();
  const Status saved = SaveFormFile(doc);
  if (!saved) ReportSaveFailure(saved, formPath);
  return saved.IsOk();
}

int RunConvert(const std::vector<std::string>& args) {
  std::string pdf;
  bool importFields = false;
  for (const std::string& a : args) {
    if (a == "--import-fields" && !importFields) {
      importFields = true;
    } else if (pdf.empty() && !a.empty() && a[0] != '-') {
      pdf = a;
    } else {
      return UsageError("convert");
    }
  }
  if (pdf.empty()) return UsageError("convert");
  LoadProgramConfig();
  // The fields are read before anything is made, so a PDF whose form cannot be read leaves no file.
  std::vector<TamXPdf::FillableField> fields;
  if (importFields) {
    const bool read = ReadPdfFillableFields(pdf, fields);
    if (!read) {
      std::fprintf(stderr, "Error Opening File: %s\n(ERROR)\n", pdf.c_str());
      return kExitRefused;
    }
  }
  std::string formPath;
  if (!ConvertPdfToFormFile(pdf, formPath)) {
    std::fprintf(stderr, "Error Opening File: %s\n(ERROR)\n", pdf.c_str());
    return kExitRefused;
  }
  if (importFields && !ImportFields(formPath, fields)) {
    std::error_code ignored;
    std::filesystem::remove(formPath, ignored);
    std::fprintf(stderr, "The form fields of %s could not be imported\n", pdf.c_str());
    return kExitRefused;
  }
  std::printf("%s\n", formPath.c_str());
  return kExitOk;
}

const Registrar kRegister({"convert",
                           "PDF [--import-fields]  (makes NAME.zip beside the PDF and prints its path; "
                           "--import-fields makes a text box of every text field and check box)",
                           &RunConvert});

}  // namespace
}  // namespace quadrata::cli
