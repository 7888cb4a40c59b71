// The Excel writer's contract: what it refuses, and that a refused or failed call leaves the file as
// the last good call wrote it. The workbook's content is read back by the interop test.
#include "formats/excel_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace quadrata {
namespace {

using KIVExcelFile::AddRowData;
using KIVExcelFile::CreateKivExcelFile;
using KIVExcelFile::HeaderRowIndex;

// An .xlsx workbook is a zip archive, so its first four bytes must be the zip local file header
// signature. On a string shorter than four bytes, compare returns nonzero, so an empty or
// cut-short file fails the check.
bool LooksLikeZip(const std::string& bytes) { return bytes.compare(0, 4, "PK\x03\x04") == 0; }

// Counts the folder's entries without descending into subfolders. Any scratch or temporary file
// left next to the workbook raises the count above one.
size_t FilesIn(const std::string& folder) {
  size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

TEST(ExcelWriter, CreateWritesAWorkbookWithTheUsualPermissions) {
  test::TempFolder folder;
  const std::string path = folder.File("sheet.xlsx");
  ASSERT_TRUE(CreateKivExcelFile(path.c_str(), "Abcd1234", "Title"));
  EXPECT_TRUE(LooksLikeZip(test::ReadFile(path)));
  struct stat info;
  ASSERT_EQ(::stat(path.c_str(), &info), 0);
  // The umask can only be read by setting it, so it is set to 0 and the old mask is restored at
  // once. The expected mode is what creating a file with 0666 gives under that mask: with umask
  // 022 it is 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
  EXPECT_EQ(FilesIn(folder.Path()), 1u) << "no scratch file is left beside it";
  EXPECT_GE(HeaderRowIndex(), 1u);
}

TEST(ExcelWriter, RefusedCallsLeaveTheWorkbookAsItWas) {
  test::TempFolder folder;
  const std::string path = folder.File("sheet.xlsx");
  ASSERT_TRUE(CreateKivExcelFile(path.c_str(), "Abcd1234", ""));
  // This is the row just below the header. One good row is written here so that `good` is a
  // workbook that already holds data, and every refused call below must leave exactly those bytes.
  const unsigned row = HeaderRowIndex() + 1;
  ASSERT_TRUE(AddRowData(path.c_str(), "Abcd1234", "A", row, 0, {"box1_1,1,T"}));
  const std::string good = test::ReadFile(path);

  struct Case {
    const char* what;
    const char* sheet;
    const char* column;
    unsigned row;
    unsigned flags;
    std::vector<std::string> rows;
  };
  const std::string tooLong(40000, 'x');  // more than a cell holds
  // Each case breaks one rule. Row 1048576 with two rows puts the second row past the last row,
  // and "a,b" starting at XFD, the last column, puts "b" past the last column. A nonzero flags
  // value is rejected, and so is a 40000-character cell.
  const Case cases[] = {
      {"another sheet name", "Sheet1", "A", row, 0, {"a"}},
      {"a column that is no column", "Abcd1234", "1", row, 0, {"a"}},
      {"a column past the last", "Abcd1234", "XFE", row, 0, {"a"}},
      {"an empty column", "Abcd1234", "", row, 0, {"a"}},
      {"row 0", "Abcd1234", "A", 0, 0, {"a"}},
      {"rows past the last row", "Abcd1234", "A", 1048576, 0, {"a", "b"}},
      {"cells past the last column", "Abcd1234", "XFD", row, 0, {"a,b"}},
      {"unknown options", "Abcd1234", "A", row, 1, {"a"}},
      {"a cell libxlsxwriter refuses", "Abcd1234", "A", row, 0, {"ok", tooLong}},
  };
  // Every case is checked for a false status with a non-empty reason, unchanged bytes and no extra
  // file. Because the checks run after each case, a case that damaged the file would also show up
  // in the cases after it.
  for (const Case& c : cases) {
    const Status added = AddRowData(path.c_str(), c.sheet, c.column, c.row, c.flags, c.rows);
    EXPECT_FALSE(added) << c.what;
    EXPECT_FALSE(added.Reason().empty()) << c.what;
    EXPECT_EQ(test::ReadFile(path), good) << c.what;
    EXPECT_EQ(FilesIn(folder.Path()), 1u) << c.what;
  }
}

// A file that CreateKivExcelFile did not write is refused, and its bytes stay as they were.
TEST(ExcelWriter, RowsNeedAWorkbookMadeByCreate) {
  test::TempFolder folder;
  const std::string path = folder.File("other.xlsx");
  ASSERT_TRUE(test::WriteFile(path, "not ours"));
  EXPECT_FALSE(AddRowData(path.c_str(), "Sheet 1", "A", 4, 0, {"a"}));
  EXPECT_EQ(test::ReadFile(path), "not ours");
}

TEST(ExcelWriter, CreateFailuresLeaveNothingClaimingSuccess) {
  test::TempFolder folder;
  const std::string missingFolder = folder.File("no/such/sheet.xlsx");
  const Status created = CreateKivExcelFile(missingFolder.c_str(), "Abcd1234", "");
  EXPECT_FALSE(created);
  // The failure reason must name the path that could not be written.
  EXPECT_NE(created.Reason().find(missingFolder), std::string::npos) << created.Reason();
  // A failed create must not leave anything that lets rows be added at that path.
  EXPECT_FALSE(AddRowData(missingFolder.c_str(), "Abcd1234", "A", 4, 0, {"a"}));

  // A title libxlsxwriter refuses: the earlier workbook at the path stays, and no rows can follow.
  const std::string path = folder.File("sheet.xlsx");
  ASSERT_TRUE(CreateKivExcelFile(path.c_str(), "Abcd1234", "first"));
  const std::string good = test::ReadFile(path);
  // A 40000-character title makes create fail. The earlier workbook stays byte for byte, yet
  // AddRowData then refuses it even with the same sheet name "Abcd1234": a failed create also ends
  // the earlier workbook's use for adding rows.
  EXPECT_FALSE(CreateKivExcelFile(path.c_str(), "Abcd1234", std::string(40000, 't').c_str()));
  EXPECT_EQ(test::ReadFile(path), good);
  EXPECT_FALSE(AddRowData(path.c_str(), "Abcd1234", "A", 4, 0, {"a"}));
  EXPECT_EQ(FilesIn(folder.Path()), 1u) << "no scratch file is left beside it";
}

// A directory at the target path makes create fail, and the directory must still be there
// afterwards rather than be replaced by a file.
TEST(ExcelWriter, FolderAtThePathIsNotReplaced) {
  test::TempFolder folder;
  const std::string path = folder.File("sheet.xlsx");
  std::filesystem::create_directory(path);
  EXPECT_FALSE(CreateKivExcelFile(path.c_str(), "Abcd1234", ""));
  EXPECT_TRUE(std::filesystem::is_directory(path));
}

}  // namespace
}  // namespace quadrata
