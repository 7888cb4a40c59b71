#pragma once

#include <string>
#include <vector>

#include "base/result.h"

// The Excel writer: one-sheet XLSX workbooks on libxlsxwriter, behind the calls the specification
// export makes.
//
// Sheet layout: row 1 holds the title (bold, larger), row 2 stays empty, row 3 holds the column
// captions (bold, underlined, the panes frozen below them); data rows go from row 4 down. Rows are
// counted from 1 and columns named by letters, as Excel shows them.
//
// libxlsxwriter only ever writes a whole new file, so the module keeps, for each workbook it created
// in this process, the sheet's content; every call writes the complete workbook to a scratch file
// beside the target and renames it over the target. A call that fails leaves the file as the last
// successful call wrote it (or absent), never a partly written one.
//
// Texts are ISO-8859-1 bytes, like every model text; the workbook stores them as UTF-8.
namespace quadrata::KIVExcelFile {

// The row of the column captions in every sheet CreateKivExcelFile makes.
unsigned HeaderRowIndex();

// The captions written in the header row, from column A.
const std::vector<std::string>& HeaderCaptions();

// Creates (or replaces) the workbook at path with one sheet holding the title and the header. A sheet
// name that Excel refuses is made acceptable: "[]:*?/\" and control characters become "_", as do
// leading and trailing apostrophes, it is cut to 31 characters, and an empty one becomes "Sheet1".
// AddRowData still names the sheet as given here.
Status CreateKivExcelFile(const char* path, const char* sheetName, const char* title);

// Puts the rows on the sheet of a workbook this module created: row i at startRow + i, its cells taken
// from the comma-separated text, the first in startColumn ("A", "B", ... "XFD"). An empty piece leaves
// its cell empty. flags must be 0. Refused when the workbook was not created by CreateKivExcelFile
// (in this process) with this sheet name, or when a cell falls outside the sheet.
Status AddRowData(const char* path, const char* sheetName, const char* startColumn, unsigned startRow,
                  unsigned flags, const std::vector<std::string>& rows);

}  // namespace quadrata::KIVExcelFile
