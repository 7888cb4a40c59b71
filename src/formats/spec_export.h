#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "base/result.h"
#include "formats/tag_map.h"
#include "model/form_document.h"

namespace quadrata {

// The specification sheet of a form: one row per box, page by page, as a CSV text with its key block
// or as rows of an XLSX workbook. `tags`, when given, supplies the Box Number of every box it names.

// The form's name as the sheet shows it: its file name without the extension.
std::string SpecFormName(const FormDocument& doc);
// The workbook's sheet name: the form name, or "Sheet 1" for a form without one.
std::string SpecSheetName(const std::string& formName);
// The workbook's title: the text without leading and trailing blanks, tabs, CRs and LFs.
std::string SpecSheetTitle(const std::string& text);

// The Parenthesis and Commas cells: "On", "Off" or empty, from the justification code, the setting
// and whether it is locked.
const char* SpecOnOffCell(int32_t justification, bool setting, bool locked);

// The 16-cell CSV row of a box on the 1-based page.
std::string SpecCsvRow(const Field& box, int32_t page, const TagMap* tags);
// The 13-cell workbook row of a box (no Editable Flag, Field Data or Special Instructions).
std::string SpecXlsxRow(const Field& box, int32_t page, const TagMap* tags);

// The whole CSV text: the DocID and key block, an empty row, the header, then the rows, pages
// separated by a line feed; no line feed after the last row.
std::string BuildSpecCsv(const FormDocument& doc, const std::string& formName, const TagMap* tags);
// The workbook rows of every box, in page order.
std::vector<std::string> BuildSpecXlsxRows(const FormDocument& doc, const TagMap* tags);

// Creates (or replaces) the file with the text; the file is never left half-written.
Status WriteSpecCsv(const std::string& path, const std::string& text);
// Creates the workbook through the Excel writer and puts the rows below its header from column A.
Status WriteSpecXlsx(const std::string& path, const std::string& sheetName, const std::string& title,
                     const std::vector<std::string>& rows);

// What the summary's export commands hand over besides the form.
struct SpecExportRequest {
  std::string formName;    // SpecFormName of the form
  std::string title;       // the workbook title before trimming
  std::string tagMapPath;  // the tag map file of the chosen tag set; empty for none
};

// The CSV export: a tag map file that cannot be read is reported through the prompter (caption
// "Error") and the file is then written empty. Fails only when the file cannot be written.
Status ExportSpecCsv(const FormDocument& doc, const SpecExportRequest& request, const std::string& path);
// The XLSX export: the workbook is created first; a tag map file that cannot be read is reported as
// for CSV and the workbook keeps its header alone. Fails when the workbook cannot be written.
Status ExportSpecXlsx(const FormDocument& doc, const SpecExportRequest& request, const std::string& path);

}  // namespace quadrata
