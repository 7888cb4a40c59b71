/*
 * Turns a form's boxes into the specification sheet, either as one CSV text or as comma-joined
 * rows handed to the Excel writer. RowStart and TextMiddle build the shared cells in header order.
 * SpecCsvRow adds Editable Flag, Field Data and Special Instructions, while SpecXlsxRow stops
 * after Validation Description. An optional TagMap replaces the Box Number of the boxes it names.
 * The CSV export loads the tag map before building its text, and the XLSX export creates the
 * workbook first, so a tag map failure there still leaves the header on disk.
 */
#include "formats/spec_export.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "base/script_file_io.h"
#include "formats/excel_writer.h"
#include "model/prompter.h"

namespace quadrata {
namespace {

// Pads a one-cell line with 15 commas to the header's 16 columns, then ends the line.
constexpr const char* kRowEnd = ",,,,,,,,,,,,,,,\n";

constexpr const char* kKeyBlock[] = {
    "Box Number: Box number for field mapping",
    "Page: Page reference",
    "Field Type: T = Text  B = Barcode",
    "Justification: C = Center  L = Left  R = Right",
    "Case: alpha case indicator  Upper Lower or Mixed default is at the user's discretion",
    // One text, split for the line length (the parentheses say so to the compiler).
    ("Parenthesis On/Off: negative indicator (right justified fields only) default is at the user's "
     "discretion"),
    "Commas On/Off: number fields only default is at the user's discretion",
    "Editable Flag: Non-editable fields need to be locked down these are programmed fields",
    "Keep Font: K = use specified Font Name Font Size Font Style when field is populated with \"K\"",
    "Required Field: R = data entry is required",
    "Validation Description: specific data formatting required to match description",
    "Field Data: Barcode value",
    "Special Instructions: Additional data formatting requirements",
    "Special Printing Instructions:",
};

constexpr const char* kHeader =
    "Box Number,Page,Field Type,Justification,Case,Parenthesis (On/Off),Commas (On/Off),Editable Flag,"
    "Keep Font,Font Name,Font Size,Font Style,Required Field,Validation Description,Field Data,"
    "Special Instructions\n";

// Codes 0 to 4 give L, R, C, D and DNP; any other code gives an empty cell.
const char* JustificationCell(int32_t justification) {
  switch (justification) {
    case 0:
      return "L";
    case 1:
      return "R";
    case 2:
      return "C";
    case 3:
      return "D";
    case 4:
      return "DNP";
  }
  return "";
}

// Any other case code gives an empty cell.
const char* CaseCell(int32_t fontCase) {
  switch (fontCase) {
    case 0:
      return "Upper";
    case 1:
      return "Lower";
    case 2:
      return "Mixed";
  }
  return "";
}

const char* StyleCell(const Text& text) {
  if (text.bold) return text.italic ? "Bold Italic" : "Bold";
  return text.italic ? "Italic" : "Regular";
}

// A free text as one cell: commas would split it, and a line end (a multi-line box's data) would
// break the row in two, so commas go and each line end becomes a blank.
std::string CellText(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == ',') continue;
    if (c == '\r' || c == '\n') {
      // A CR LF pair becomes one blank, and a lone CR or LF also becomes one blank. Example:
      // "a,b\r\nc" becomes "ab c".
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += ' ';
      continue;
    }
    out += c;
  }
  return out;
}

// The result refers into the map or the box, so it stays valid only while both exist; without a
// map, or without an entry, the box's own name is used.
const std::string& BoxNumber(const Field& box, const TagMap* tags) {
  if (tags) {
    if (auto found = tags->find(box.ref); found != tags->end()) return found->second;
  }
  return box.ref;
}

// Box Number, Page and Field Type, each followed by a comma.
std::string RowStart(const Field& box, int32_t page, const TagMap* tags) {
  std::string row = BoxNumber(box, tags);
  row += ',';
  row += std::to_string(page);
  // Only the barcode kind is "B"; every other kind is "T".
  row += box.kind == kKindBarcode ? ",B," : ",T,";
  return row;
}

// Justification through Font Style for a text box, each followed by a comma. The Editable Flag cell
// is left out of the workbook row.
std::string TextMiddle(const Text& text, bool withEditable) {
  std::string row = JustificationCell(text.justification);
  row += ',';
  row += CaseCell(text.fontCase);
  row += ',';
  row += SpecOnOffCell(text.justification, text.negativesInParenthesis, text.negativesLocked);
  row += ',';
  row += SpecOnOffCell(text.justification, text.insertCommas, text.commasLocked);
  row += ',';
  // An editable box leaves the cell empty; only a non-editable one gets "N".
  if (withEditable) row += text.editable ? "," : "N,";
  row += text.fontLocked ? "K," : ",";
  row += text.fontName;
  row += ',';
  char size[24];
  // The size is written as a whole number followed by " pt"; for example, 10 gives "10 pt".
  std::snprintf(size, sizeof size, "%i pt", static_cast<int>(text.fontSize));
  row += size;
  row += ',';
  row += StyleCell(text);
  row += ',';
  return row;
}

}  // namespace

std::string SpecFormName(const FormDocument& doc) {
  const size_t dot = doc.fileName.rfind('.');
  // Only the last extension goes, so "a.b.xml" gives "a.b". A leading dot (".form") keeps the
  // whole name, so the result is not emptied.
  return dot == std::string::npos || dot == 0 ? doc.fileName : doc.fileName.substr(0, dot);
}

std::string SpecSheetName(const std::string& formName) { return formName.empty() ? "Sheet 1" : formName; }

std::string SpecSheetTitle(const std::string& text) {
  constexpr const char* kBlanks = " \t\r\n";
  const size_t first = text.find_first_not_of(kBlanks);
  if (first == std::string::npos) return {};
  // Example: for "  Title\n" first is 2 and last is 6, so the result is "Title"; a text of blanks
  // only gives an empty title.
  return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

const char* SpecOnOffCell(int32_t justification, bool setting, bool locked) {
  // Codes 1, 3 and 4 count as right aligned. When right aligned and unlocked, "On" is implied and
  // left empty. When not right aligned and locked, "Off" is left empty. Example: code 1, on and
  // unlocked gives an empty cell.
  const bool rightAligned = justification == 1 || justification == 3 || justification == 4;
  if (rightAligned) {
    if (locked) return setting ? "On" : "Off";
    return setting ? "" : "Off";
  }
  if (locked) return setting ? "On" : "";
  return setting ? "On" : "Off";
}

std::string SpecCsvRow(const Field& box, int32_t page, const TagMap* tags) {
  std::string row = RowStart(box, page, tags);
  if (const Text* text = AsText(&box)) {
    row += TextMiddle(*text, true);
    row += text->required ? "R," : ",";
    row += CellText(text->description);
  } else {
    // Ten empty cells cover Justification through Required Field, and the Validation Description
    // stays empty.
    row += ",,,,,,,,,,";
  }
  // Field Data follows the Validation Description; the comma after it leaves Special Instructions
  // empty, which makes 16 cells.
  row += ',';
  row += CellText(box.data);
  row += ',';
  return row;
}

std::string SpecXlsxRow(const Field& box, int32_t page, const TagMap* tags) {
  std::string row = RowStart(box, page, tags);
  if (const Text* text = AsText(&box)) {
    row += TextMiddle(*text, false);
    row += text->required ? "R," : ",";
    row += CellText(text->description);
  } else {
    // Nine commas leave the eight middle cells and Required Field empty, with an empty Validation
    // Description after them, which makes the same 13 cells as a text box.
    row += ",,,,,,,,,";
  }
  return row;
}

std::string BuildSpecCsv(const FormDocument& doc, const std::string& formName, const TagMap* tags) {
  std::string text = "DocID# " + formName + kRowEnd;
  text += "Key:";
  text += kRowEnd;
  for (const char* line : kKeyBlock) {
    text += line;
    text += kRowEnd;
  }
  text += kRowEnd;
  text += kHeader;
  for (int32_t p = 0; p < doc.PageCount(); ++p) {
    bool first = true;
    for (const auto& box : *doc.GetPageList(p)) {
      if (!first) text += '\n';
      text += SpecCsvRow(*box, p + 1, tags);
      first = false;
    }
    if (p + 1 < doc.PageCount()) text += '\n';
  }
  return text;
}

std::vector<std::string> BuildSpecXlsxRows(const FormDocument& doc, const TagMap* tags) {
  std::vector<std::string> rows;
  for (int32_t p = 0; p < doc.PageCount(); ++p) {
    for (const auto& box : *doc.GetPageList(p)) rows.push_back(SpecXlsxRow(*box, p + 1, tags));
  }
  return rows;
}

Status WriteSpecCsv(const std::string& path, const std::string& text) {
  // errno is cleared so that a reason is appended only when the write itself set it.
  errno = 0;
  if (WriteFileAtomically(path, text)) return Status();
  std::string reason = "Cannot write " + path;
  if (errno != 0) reason += std::string(": ") + std::strerror(errno);
  return Status::Failure(reason);
}

Status WriteSpecXlsx(const std::string& path, const std::string& sheetName, const std::string& title,
                     const std::vector<std::string>& rows) {
  if (Status created = KIVExcelFile::CreateKivExcelFile(path.c_str(), sheetName.c_str(), title.c_str());
      !created)
    return created;
  // The data starts on the row just below the captions.
  return KIVExcelFile::AddRowData(path.c_str(), sheetName.c_str(), "A", KIVExcelFile::HeaderRowIndex() + 1, 0,
                                  rows);
}

Status ExportSpecCsv(const FormDocument& doc, const SpecExportRequest& request, const std::string& path) {
  std::optional<TagMap> tags;
  std::string text;
  // After a failure the text stays empty and that empty file is still written, so the returned
  // status reflects only the write.
  if (Status loaded = LoadTagMap(request.tagMapPath, tags); !loaded)
    CurrentPrompter().Show(loaded.Reason(), "Error");
  else
    text = BuildSpecCsv(doc, request.formName, tags ? &*tags : nullptr);
  return WriteSpecCsv(path, text);
}

Status ExportSpecXlsx(const FormDocument& doc, const SpecExportRequest& request, const std::string& path) {
  const std::string sheetName = SpecSheetName(request.formName);
  const std::string title = SpecSheetTitle(request.title);
  // The workbook is created before the tag map is read, so the title and header are on disk even
  // when the read fails.
  if (Status created = KIVExcelFile::CreateKivExcelFile(path.c_str(), sheetName.c_str(), title.c_str());
      !created)
    return created;
  std::optional<TagMap> tags;
  if (Status loaded = LoadTagMap(request.tagMapPath, tags); !loaded) {
    CurrentPrompter().Show(loaded.Reason(), "Error");
    // A tag map failure has already been shown and counts as success here; the rows are never
    // added.
    return Status();
  }
  return KIVExcelFile::AddRowData(path.c_str(), sheetName.c_str(), "A", KIVExcelFile::HeaderRowIndex() + 1, 0,
                                  BuildSpecXlsxRows(doc, tags ? &*tags : nullptr));
}

}  // namespace quadrata
