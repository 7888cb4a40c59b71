// fillable FORM OUT.pdf [--tags FILE]: writes the form's PDF with a form field over every text box, so
// that any PDF reader fills it in. Field names are the box names, or their names in the tag map.
#include <cctype>
#include <cstdio>
#include <optional>
#include <set>

#include "cli/cli_command.h"
#include "cli/cli_form.h"
#include "formats/tag_map.h"
#include "masks/regex_mask.h"
#include "model/prompter.h"
#include "pdf/tam_xpdf_fillable.h"

namespace quadrata::cli {
namespace {

bool Contains(const std::string& text, const char* word) {
  std::string lower;
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find(word) != std::string::npos;
}

// The standard face nearest the box's font: the reader has the standard faces, not the designer's.
std::string StandardFace(const Text& box) {
  if (Contains(box.fontName, "courier") || Contains(box.fontName, "ocr")) {
    return box.bold ? (box.italic ? "Courier-BoldOblique" : "Courier-Bold")
                    : (box.italic ? "Courier-Oblique" : "Courier");
  }
  if (Contains(box.fontName, "times")) {
    return box.bold ? (box.italic ? "Times-BoldItalic" : "Times-Bold")
                    : (box.italic ? "Times-Italic" : "Times-Roman");
  }
  return box.bold ? (box.italic ? "Helvetica-BoldOblique" : "Helvetica-Bold")
                  : (box.italic ? "Helvetica-Oblique" : "Helvetica");
}

// Right for right-justified and decimal boxes, centred for centred ones.
int32_t Quadding(int32_t justification) {
  switch (justification) {
    case 1:
    case 3:
    case 4:
      return 2;
    case 2:
      return 1;
    default:
      return 0;
  }
}

// The number of characters a fixed-length validation pattern admits; 0 when its length varies.
int32_t MaxLength(const std::string& regex) {
  std::string mask;
  if (regex.empty() || !RegexToMask(regex, mask)) return 0;
  int32_t length = 0;
  for (size_t i = 0; i < mask.size(); ++i, ++length) {
    if (mask[i] == '\\' && i + 1 < mask.size()) ++i;
  }
  return length;
}

int RunFillable(const std::vector<std::string>& args) {
  std::string form, out, tagsPath;
  bool haveTags = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--tags") {
      if (haveTags || i + 1 == args.size()) return UsageError("fillable");
      haveTags = true;
      tagsPath = args[++i];
    } else if (!a.empty() && a[0] != '-' && (form.empty() || out.empty())) {
      (form.empty() ? form : out) = a;
    } else {
      return UsageError("fillable");
    }
  }
  if (form.empty() || out.empty()) return UsageError("fillable");

  CliForm opened;
  if (int code = opened.Open(form)) return code;
  std::optional<TagMap> tags;
  if (Status loaded = LoadTagMap(tagsPath, tags); !loaded) {
    CurrentPrompter().Show(loaded.Reason(), "Error");
    return kExitRefused;
  }
  std::vector<TamXPdf::FillableField> fields;
  std::set<std::string> names;
  for (int32_t p = 0; p < opened.doc.PageCount(); ++p) {
    for (const auto& box : *opened.doc.GetPageList(p)) {
      const Text* text = AsText(box.get());
      // The anchor box serves only the company-identifier boxes, which get no field.
      if (!text || text->ref == kAnchorBoxName) continue;
      TamXPdf::FillableField field;
      const Rect r = text->GetRect();
      field.page = text->page;
      field.left = r.left;
      field.top = r.top;
      field.right = r.right;
      field.bottom = r.bottom;
      field.name = text->ref;
      if (tags) {
        const auto mapped = tags->find(text->ref);
        if (mapped != tags->end() && !mapped->second.empty()) field.name = mapped->second;
      }
      // Two fields of one name would be one field to the reader, sharing a value.
      if (!names.insert(field.name).second) {
        std::fprintf(stderr, "Two boxes have the field name: %s\n", field.name.c_str());
        return kExitRefused;
      }
      if (r.right <= r.left || r.top <= r.bottom) {
        std::fprintf(stderr, "Box %s has no area\n", text->ref.c_str());
        return kExitRefused;
      }
      field.checkBox = text->checkbox;
      field.baseFont = StandardFace(*text);
      field.fontSize = text->fontSize > 0 ? text->fontSize : 0;
      field.quadding = Quadding(text->justification);
      field.maxLength = text->checkbox ? 0 : MaxLength(text->regex);
      field.multiline = text->multiline && !text->checkbox;
      field.required = text->required;
      field.readOnly = !text->editable;
      field.hidden = !text->visible;
      fields.push_back(std::move(field));
    }
  }
  if (!TamXPdf::ExportFillablePdf(opened.doc.pdfHandle.Get(), out, fields)) {
    std::fprintf(stderr, "Error writing file: %s\n", out.c_str());
    return kExitRefused;
  }
  return kExitOk;
}

const Registrar kRegister(
    {"fillable",
     "FORM OUT.pdf [--tags FILE]  (the form's PDF with a form field over every text box; --tags maps box "
     "names to field names)",
     &RunFillable});

}  // namespace
}  // namespace quadrata::cli
