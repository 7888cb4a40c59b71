/*
 * Converts between form boxes and PDF fillable fields through TamXPdf. Exporting turns each text
 * box except the anchor into a field description, with box names optionally replaced through a tag
 * map, and hands them to the PDF writer. The boxing template takes every box's rectangle and name
 * instead. Importing reads a PDF's fields and appends one text box per field, keeping a field's
 * name only when it is a free box name of its page.
 */
#include "exchange/pdf_form_fields.h"

#include <cctype>
#include <set>

#include "masks/regex_mask.h"
#include "model/box_naming.h"
#include "pdf/tam_xpdf.h"

namespace quadrata {

namespace {

bool Contains(const std::string& text, const char* word) {
  std::string lower;
  // Only lowercase words match, as the text is lowered and the word is not.
  for (char c : text) lower += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower.find(word) != std::string::npos;
}

// The standard face nearest the box's font: the reader has the standard faces, not the designer's.
std::string StandardFace(const Text& box) {
  // Example: "OCR-B" in bold becomes "Courier-Bold"; a font naming neither family falls back to
  // Helvetica.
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
  // Justifications 1, 3 and 4 give PDF quadding 2 (right), 2 gives 1 (centred), and anything else
  // gives 0 (left).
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
    // A backslash and the character after it count as one: a six-character mask holding one escape
    // gives 5.
    if (mask[i] == '\\' && i + 1 < mask.size()) ++i;
  }
  return length;
}

std::string MappedName(const std::string& ref, const TagMap* tags) {
  if (tags) {
    const auto mapped = tags->find(ref);
    // An empty mapping keeps the box name.
    if (mapped != tags->end() && !mapped->second.empty()) return mapped->second;
  }
  return ref;
}

// True for "box<page>_<number>" with a number the box tool could have given.
bool IsBoxNameOfPage(const std::string& name, int32_t page) {
  // At most five digits are allowed, so the number fits stoll; a leading zero, as in "box3_012",
  // is refused.
  const std::string head = "box" + std::to_string(page) + "_";
  if (name.compare(0, head.size(), head) != 0 || name.size() == head.size() ||
      name.size() > head.size() + 5) {
    return false;
  }
  for (size_t i = head.size(); i < name.size(); ++i) {
    if (name[i] < '0' || name[i] > '9') return false;
  }
  const int64_t number = std::stoll(name.substr(head.size()));
  // Example: on page 3, "box3_12" passes, while "box3_0" and "box3_70000" do not.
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
  // Checkboxes keep the default justification and font.
  if (field.checkBox) return box;
  // Right-quadded fields come back as right-justified text; whether they were decimal is not kept.
  box->justification = field.quadding == 1 ? 2 : field.quadding == 2 ? 1 : 0;
  const std::string& face = field.baseFont;
  // Base fonts map by prefix: "Times-BoldItalic" becomes bold italic Times New Roman, and unknown
  // faces become Arial.
  box->fontName = face.rfind("Courier", 0) == 0 ? "Courier New"
                  : face.rfind("Times", 0) == 0 ? "Times New Roman"
                                                : "Arial";
  box->bold = face.find("Bold") != std::string::npos;
  box->italic = face.find("Italic") != std::string::npos || face.find("Oblique") != std::string::npos;
  box->fontSize = field.fontSize;
  return box;
}

}  // namespace

bool FillableFieldsOf(const FormDocument& doc, const TagMap* tags,
                      std::vector<TamXPdf::FillableField>& fields, std::string& error) {
  fields.clear();
  std::set<std::string> names;
  for (int32_t p = 0; p < doc.PageCount(); ++p) {
    for (const auto& box : *doc.GetPageList(p)) {
      const Text* text = AsText(box.get());
      if (!text || text->ref == kAnchorBoxName) continue;
      TamXPdf::FillableField field;
      const Rect r = text->GetRect();
      field.page = text->page;
      field.left = r.left;
      field.top = r.top;
      field.right = r.right;
      field.bottom = r.bottom;
      field.name = MappedName(text->ref, tags);
      // Two fields of one name would be one field to the reader, sharing a value.
      if (!names.insert(field.name).second) {
        error = "Two boxes have the field name: " + field.name;
        return false;
      }
      // Top must be greater than bottom and right greater than left, so a zero-width or flat box
      // is refused.
      if (r.right <= r.left || r.top <= r.bottom) {
        error = "Box " + text->ref + " has no area";
        return false;
      }
      field.checkBox = text->checkbox;
      field.baseFont = StandardFace(*text);
      // A font size of 0 or less is passed as 0.
      field.fontSize = text->fontSize > 0 ? text->fontSize : 0;
      field.quadding = Quadding(text->justification);
      // Checkboxes get no length limit and are never multiline.
      field.maxLength = text->checkbox ? 0 : MaxLength(text->regex);
      field.multiline = text->multiline && !text->checkbox;
      field.required = text->required;
      field.readOnly = !text->editable;
      field.hidden = !text->visible;
      fields.push_back(std::move(field));
    }
  }
  return true;
}

std::vector<TamXPdf::TemplateBox> TemplateBoxesOf(const FormDocument& doc, const TagMap* tags) {
  std::vector<TamXPdf::TemplateBox> boxes;
  for (int32_t p = 0; p < doc.PageCount(); ++p) {
    for (const auto& box : *doc.GetPageList(p)) {
      const Rect r = box->GetRect();
      // Every box goes in, including the anchor and non-text boxes, in page and list order.
      boxes.push_back({box->page, r.left, r.top, r.right, r.bottom, MappedName(box->ref, tags)});
    }
  }
  return boxes;
}

bool WriteFillablePdf(const FormDocument& doc, const TagMap* tags, const std::string& outputPath,
                      std::string& error) {
  std::vector<TamXPdf::FillableField> fields;
  if (!FillableFieldsOf(doc, tags, fields, error)) return false;
  if (!TamXPdf::ExportFillablePdf(doc.pdfHandle.Get(), outputPath, fields)) {
    error = "Error writing file: " + outputPath;
    return false;
  }
  return true;
}

bool WriteBoxingTemplate(const FormDocument& doc, const TagMap* tags, const std::string& outputPath) {
  return TamXPdf::ExportPDFBoxingTemplate(doc.pdfHandle.Get(), outputPath, TemplateBoxesOf(doc, tags));
}

bool ReadPdfFillableFields(const std::string& pdfPath, std::vector<TamXPdf::FillableField>& fields) {
  fields.clear();
  const uint32_t handle = TamXPdf::OpenPDF(pdfPath.c_str());
  // A handle of 0 means the PDF could not be opened; an opened handle is always closed.
  const bool read = handle && TamXPdf::ReadFillableFields(handle, fields);
  if (handle) TamXPdf::ClosePDF(handle);
  return read;
}

bool AddBoxesForFields(FormDocument& doc, const std::vector<TamXPdf::FillableField>& fields,
                       std::vector<Field*>& added) {
  added.clear();
  for (const TamXPdf::FillableField& field : fields) {
    // A field on a missing page stops the import; boxes already appended stay in the form and in
    // added.
    if (field.page < 1 || field.page > doc.PageCount()) return false;
    std::unique_ptr<Text> box = BoxOfField(field);
    // Example: a field "box2_3" on page 2 keeps its name when free. A field "Name" becomes
    // box2_<n>, counting up from NextBoxNumber and skipping taken names, with "Name" kept as its
    // previous name.
    if (IsBoxNameOfPage(field.name, field.page) && !doc.FindBox(field.name)) {
      box->ref = field.name;
    } else {
      box->origRef = field.name;
      for (int64_t number = NextBoxNumber(doc, field.page);; ++number) {
        box->ref = "box" + std::to_string(field.page) + "_" + std::to_string(number);
        if (!doc.FindBox(box->ref)) break;
      }
    }
    Field* placed = doc.AppendBox(field.page, std::move(box));
    if (!placed) return false;
    added.push_back(placed);
  }
  return true;
}

}  // namespace quadrata
