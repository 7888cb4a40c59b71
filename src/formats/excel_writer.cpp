/*
 * Writes box-specification workbooks with libxlsxwriter, which can only create whole files. Each
 * created workbook's content is therefore kept in memory, keyed by path and guarded by one mutex,
 * and every call writes the whole file again. CreateKivExcelFile must run first for a path;
 * AddRowData then merges comma-separated rows into a copy of the stored cells and rewrites the
 * file. The stored copy changes only when the write succeeds, and each write goes to a scratch
 * file that is renamed over the target, so a failed call leaves both the file and the stored copy
 * as they were.
 */
#include "formats/excel_writer.h"

#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>

#include "base/work_files.h"

namespace quadrata::KIVExcelFile {
namespace {

// Row numbers here are 1-based; the writer subtracts 1 for libxlsxwriter's 0-based rows.
constexpr unsigned kTitleRow = 1;
constexpr unsigned kHeaderRow = 3;
constexpr unsigned kMaxRows = LXW_ROW_MAX;
constexpr unsigned kMaxColumns = LXW_COL_MAX;
// Excel's limit on sheet-name length, in bytes, applied before the name is converted to UTF-8.
constexpr size_t kMaxSheetNameLength = 31;

// The cells of a specification row, in order, with their widths in characters.
constexpr const char* kCaptions[] = {"Box Number",
                                     "Page",
                                     "Field Type",
                                     "Justification",
                                     "Case",
                                     "Parenthesis (On/Off)",
                                     "Commas (On/Off)",
                                     "Keep Font",
                                     "Font Name",
                                     "Font Size",
                                     "Font Style",
                                     "Required Field",
                                     "Validation Description"};
constexpr double kColumnWidths[] = {16, 6, 10, 13, 8, 20, 16, 10, 22, 10, 11, 14, 40};
static_assert(std::size(kCaptions) == std::size(kColumnWidths));

// What a created workbook holds, kept so that each call can write the whole file again.
struct Sheet {
  std::string sheetName;  // as the caller named it
  std::string title;
  // Ordered maps give writes in ascending row and column order; a later AddRowData overwrites a
  // cell in place.
  std::map<unsigned, std::map<unsigned, std::string>> cells;  // 1-based row, 0-based column
};

std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<std::string, Sheet>& Registry() {
  static std::map<std::string, Sheet> sheets;
  return sheets;
}

// Each byte of 0x80 or more becomes two bytes; for example 0xE9 gives 0xC0|3 = 0xC3, then
// 0x80|0x29 = 0xA9.
std::string Utf8FromLatin1(const std::string& latin1) {
  std::string out;
  out.reserve(latin1.size());
  for (char ch : latin1) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c < 0x80) {
      out += ch;
    } else {
      out += static_cast<char>(0xC0 | (c >> 6));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

// A name Excel accepts for the sheet (see CreateKivExcelFile).
std::string ExcelSheetName(const std::string& name) {
  std::string out = name.substr(0, kMaxSheetNameLength);
  for (char& ch : out) {
    if (static_cast<unsigned char>(ch) < 0x20 || ch == 0x7F || std::strchr("[]:*?/\\", ch)) ch = '_';
  }
  if (out.empty()) return "Sheet1";
  if (out.front() == '\'') out.front() = '_';
  if (out.back() == '\'') out.back() = '_';
  return out;
}

// "A" is 0, "Z" 25, "AA" 26, ... "XFD" the last column. False for anything else.
bool ParseColumn(const char* letters, unsigned& column) {
  if (!letters || !*letters) return false;
  unsigned value = 0;
  for (const char* p = letters; *p; ++p) {
    char c = *p;
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c < 'A' || c > 'Z' || p - letters >= 3) return false;
    value = value * 26 + static_cast<unsigned>(c - 'A' + 1);
  }
  if (value > kMaxColumns) return false;
  column = value - 1;
  return true;
}

Status LxwFailure(const std::string& path, lxw_error error) {
  return Status::Failure("Cannot write the workbook " + path + ": " + lxw_strerror(error));
}

// Lays the sheet out on a new workbook written to `file`; the workbook is closed (and freed) here.
Status WriteWorkbookTo(const std::string& file, const std::string& path, const Sheet& sheet) {
  std::string tempRoot = TempRoot();
  lxw_workbook_options options{};
  options.tmpdir = tempRoot.data();
  lxw_workbook* workbook = workbook_new_opt(file.c_str(), &options);
  if (!workbook) return Status::Failure("Cannot write the workbook " + path + ": out of memory");
  lxw_error error = LXW_NO_ERROR;
  lxw_worksheet* worksheet =
      workbook_add_worksheet(workbook, Utf8FromLatin1(ExcelSheetName(sheet.sheetName)).c_str());
  // A missing worksheet is recorded as an error, but the workbook is still closed so that it is
  // freed.
  if (!worksheet) error = LXW_ERROR_PARAMETER_VALIDATION;
  if (worksheet) {
    lxw_format* titleFormat = workbook_add_format(workbook);
    format_set_bold(titleFormat);
    format_set_font_size(titleFormat, 14);
    lxw_format* headerFormat = workbook_add_format(workbook);
    format_set_bold(headerFormat);
    format_set_bottom(headerFormat, LXW_BORDER_THIN);
    format_set_pattern(headerFormat, LXW_PATTERN_SOLID);
    format_set_bg_color(headerFormat, 0xD9D9D9);

    if (!sheet.title.empty())
      error = worksheet_write_string(worksheet, kTitleRow - 1, 0, Utf8FromLatin1(sheet.title).c_str(),
                                     titleFormat);
    const std::vector<std::string>& captions = HeaderCaptions();
    // The first error stops further writes. An error from writing takes precedence over any error
    // from closing.
    for (size_t c = 0; c < captions.size() && error == LXW_NO_ERROR; ++c) {
      const auto column = static_cast<lxw_col_t>(c);
      error = worksheet_write_string(worksheet, kHeaderRow - 1, column, captions[c].c_str(), headerFormat);
      if (error == LXW_NO_ERROR)
        error = worksheet_set_column(worksheet, column, column, kColumnWidths[c], nullptr);
    }
    // Freezes the rows above 0-based row kHeaderRow, so the title and the header stay visible
    // while scrolling.
    worksheet_freeze_panes(worksheet, kHeaderRow, 0);
    for (const auto& [row, cells] : sheet.cells) {
      for (const auto& [column, text] : cells) {
        if (error != LXW_NO_ERROR) break;
        error = worksheet_write_string(worksheet, row - 1, static_cast<lxw_col_t>(column),
                                       Utf8FromLatin1(text).c_str(), nullptr);
      }
    }
  }
  const lxw_error closed = workbook_close(workbook);
  if (error == LXW_NO_ERROR) error = closed;
  return error == LXW_NO_ERROR ? Status() : LxwFailure(path, error);
}

// Writes the workbook to a scratch file beside path and renames it over path, with the permissions
// a new file gets (or the replaced file had).
Status WriteWorkbook(const std::string& path, const Sheet& sheet) {
  const size_t slash = path.rfind('/');
  // The folder keeps its trailing slash, or is "." for a bare file name, so the scratch file lands
  // in the same directory and the rename stays within one file system.
  const std::string folder = slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
  struct stat old;
  mode_t mode = 0;
  if (::stat(path.c_str(), &old) == 0) {
    if (!S_ISREG(old.st_mode)) return Status::Failure("Cannot write the workbook " + path + ": not a file");
    mode = old.st_mode & 07777;
  } else {
    // The only way to read the umask is to set it; the old value is restored immediately.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    mode = 0666 & ~mask;
  }
  std::string temp;
  const int fd = MakeOwnedFile(folder, temp);
  if (fd < 0) return Status::Failure("Cannot create the workbook " + path + ": " + std::strerror(errno));
  // libxlsxwriter writes the scratch file by path while the descriptor stays open; the permissions
  // and the flush to disk then go through that descriptor.
  Status written = WriteWorkbookTo(temp, path, sheet);
  if (written && (::fchmod(fd, mode) != 0 || ::fsync(fd) != 0))
    written = Status::Failure("Cannot write the workbook " + path + ": " + std::strerror(errno));
  if (::close(fd) != 0 && written)
    written = Status::Failure("Cannot write the workbook " + path + ": " + std::strerror(errno));
  if (written && ::rename(temp.c_str(), path.c_str()) != 0)
    written = Status::Failure("Cannot write the workbook " + path + ": " + std::strerror(errno));
  // Any failure removes the scratch file, leaving the target unchanged.
  if (!written) ::unlink(temp.c_str());
  return written;
}

}  // namespace

unsigned HeaderRowIndex() { return kHeaderRow; }

const std::vector<std::string>& HeaderCaptions() {
  static const std::vector<std::string> captions(std::begin(kCaptions), std::end(kCaptions));
  return captions;
}

// The old entry is erased before writing, so a failed create leaves no entry and later AddRowData
// calls on this path are refused. Entries are keyed by the path text exactly as given.
Status CreateKivExcelFile(const char* path, const char* sheetName, const char* title) {
  if (!path || !*path) return Status::Failure("No workbook path given");
  if (!sheetName) return Status::Failure("No sheet name given");
  Sheet sheet;
  sheet.sheetName = sheetName;
  sheet.title = title ? title : "";
  // The lock is held across the file write, so calls on any paths run one at a time.
  std::lock_guard<std::mutex> lock(RegistryMutex());
  Registry().erase(path);
  Status written = WriteWorkbook(path, sheet);
  if (written) Registry().emplace(path, std::move(sheet));
  return written;
}

Status AddRowData(const char* path, const char* sheetName, const char* startColumn, unsigned startRow,
                  unsigned flags, const std::vector<std::string>& rows) {
  if (!path || !sheetName) return Status::Failure("No workbook path or sheet name given");
  if (flags != 0) return Status::Failure("Unknown row options for the workbook " + std::string(path));
  unsigned firstColumn = 0;
  if (!ParseColumn(startColumn, firstColumn))
    return Status::Failure("Invalid start column " + std::string(startColumn ? startColumn : ""));
  // For example, a startRow equal to kMaxRows leaves room for exactly one row.
  if (startRow < 1 || startRow > kMaxRows || rows.size() > kMaxRows - startRow + 1)
    return Status::Failure("The rows do not fit on the sheet of " + std::string(path));

  std::lock_guard<std::mutex> lock(RegistryMutex());
  auto found = Registry().find(path);
  if (found == Registry().end())
    return Status::Failure("The workbook " + std::string(path) + " was not created by this program");
  if (found->second.sheetName != sheetName)
    return Status::Failure("The workbook " + std::string(path) + " has no sheet " + sheetName);

  // The edits go to a copy, so a failed write leaves the stored cells matching the file on disk.
  Sheet sheet = found->second;
  unsigned row = startRow;
  for (const std::string& text : rows) {
    unsigned column = firstColumn;
    size_t start = 0;
    // Splits on commas, one column per piece; an empty piece clears the cell. For example, "a,,b"
    // from column A sets A to "a", clears B and sets C to "b". The column limit is checked before
    // each piece.
    for (;;) {
      if (column >= kMaxColumns)
        return Status::Failure("The rows do not fit on the sheet of " + std::string(path));
      const size_t comma = text.find(',', start);
      const size_t end = comma == std::string::npos ? text.size() : comma;
      if (end > start)
        sheet.cells[row][column] = text.substr(start, end - start);
      else if (auto cells = sheet.cells.find(row); cells != sheet.cells.end())
        cells->second.erase(column);
      if (comma == std::string::npos) break;
      start = comma + 1;
      ++column;
    }
    ++row;
  }
  Status written = WriteWorkbook(path, sheet);
  // found is still valid because the lock has been held since the lookup.
  if (written) found->second = std::move(sheet);
  return written;
}

}  // namespace quadrata::KIVExcelFile
