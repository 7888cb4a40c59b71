// convert PDF [--import-fields]: makes a form file of a plain PDF beside it and prints its path; with
// --import-fields the PDF's text fields and check boxes become text boxes of the form.
#include <cstdio>
#include <filesystem>

#include "cli/cli_command.h"
#include "cli/cli_form.h"
#include "document/form_file.h"
#include "document/program_config.h"
#include "model/box_naming.h"
#include "pdf/tam_xpdf.h"
#include "pdf/tam_xpdf_fillable.h"

namespace quadrata::cli {
namespace {

// True for "box<page>_<number>" with a number the box tool could have given.
bool IsBoxNameOfPage(const std::string& name, int32_t page) {
  const std::string head = "box" + std::to_string(page) + "_";
  if (name.compare(0, head.size(), head) != 0 || name.size() == head.size() ||
      name.size() > head.size() + 5) {
    return false;
  }
  for (size_t i = head.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  const int64_t number = std::stoll(name.substr(head.size()));
  return number >= 1 && number < 65535 && name[head.size()] != '0';
}

std::unique_ptr<Text> BoxOfField(const TamXPdf::FillableField& field) {
  auto box = std::make_unique<Text>();
  box->rect = {field.left, field.top, field.right, field.bottom};
  box->checkbox = field.checkBox;
  box->required = field.required;
  box->editable = !field.readOnly;
  box->visible = !field.hidden;
  box->multiline = field.multiline;
  if (field.checkBox) return box;
  // Right-quadded fields come back as right-justified text; whether they were decimal is not kept.
  box->justification = field.quadding == 1 ? 2 : field.quadding == 2 ? 1 : 0;
  const std::string& face = field.baseFont;
  box->fontName = face.rfind("Courier", 0) == 0 ? "Courier New"
                  : face.rfind("Times", 0) == 0 ? "Times New Roman"
                                                : "Arial";
  box->bold = face.find("Bold") != std::string::npos;
  box->italic = face.find("Italic") != std::string::npos || face.find("Oblique") != std::string::npos;
  box->fontSize = field.fontSize;
  return box;
}

// Adds a text box for every field; a name that is not a box name of the field's page is kept as the
// box's previous name and the box takes the page's next free name.
bool ImportFields(const std::string& formPath, const std::vector<TamXPdf::FillableField>& fields) {
  CliForm opened;
  if (opened.Open(formPath) != kExitOk) return false;
  FormDocument& doc = opened.doc;
  for (const TamXPdf::FillableField& field : fields) {
    if (field.page < 1 || field.page > doc.PageCount()) return false;
    std::unique_ptr<Text> box = BoxOfField(field);
    if (IsBoxNameOfPage(field.name, field.page) && !doc.FindBox(field.name)) {
      box->ref = field.name;
    } else {
      box->origRef = field.name;
      for (int64_t number = NextBoxNumber(doc, field.page);; ++number) {
        box->ref = "box" + std::to_string(field.page) + "_" + std::to_string(number);
        if (!doc.FindBox(box->ref)) break;
      }
    }
    if (!doc.AppendBox(field.page, std::move(box))) return false;
  }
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
    const uint32_t handle = TamXPdf::OpenPDF(pdf.c_str());
    const bool read = handle && TamXPdf::ReadFillableFields(handle, fields);
    TamXPdf::ClosePDF(handle);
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
