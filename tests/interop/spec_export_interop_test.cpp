// The specification workbook as another program sees it: openpyxl reads the sheet back, unzip checks
// the container.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "formats/excel_writer.h"
#include "formats/spec_export.h"
#include "model/prompter.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace quadrata {
namespace {

// Prints the sheet's name, A1, the header row and every row below it, 13 cells each joined by commas
// (an empty cell as nothing), and the sheet's extent.
constexpr const char* kReadSheet = R"(import sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).active
header = int(sys.argv[2])
def row(r):
    return ','.join('' if v is None else str(v) for v in
                    (sheet.cell(row=r, column=c).value for c in range(1, 14)))
lines = [sheet.title, row(1).rstrip(','), row(header)]
lines += [row(r) for r in range(header + 1, sheet.max_row + 1)]
lines.append('%d columns, %d rows' % (sheet.max_column, sheet.max_row))
sys.stdout.buffer.write(('\n'.join(lines) + '\n').encode('utf-8'))
)";

// A python3 that has openpyxl: the one on PATH, else the system's own.
std::string PythonWithOpenpyxl() {
  // PATH's python3 is tried first; the first interpreter that can import openpyxl wins, and the
  // empty string returned when neither can makes SetUp skip.
  for (const char* python : {"python3", "/usr/bin/python3"}) {
    if (test::RunProgram({python, "-c", "import openpyxl"}).exitCode == 0) return python;
  }
  return {};
}

// Each test needs python3 with openpyxl to read the workbook back and unzip to test the container;
// without either it is skipped.
class SpecWorkbook : public testing::Test {
 protected:
  void SetUp() override {
    python_ = PythonWithOpenpyxl();
    if (python_.empty()) GTEST_SKIP() << "python3 with openpyxl (python3-openpyxl) is not installed";
    if (!test::HaveProgram("unzip")) GTEST_SKIP() << "unzip is not installed";
  }

  // The header row index is passed to the script as its second argument, because it prints cell by
  // cell only the header row and the rows below it.
  test::ProgramResult ReadSheet(const std::string& path) {
    return test::RunProgram(
        {python_, "-c", kReadSheet, path, std::to_string(KIVExcelFile::HeaderRowIndex())});
  }

  // unzip -t reads every member and checks its CRC.
  static void ExpectValidZip(const std::string& path) {
    test::ProgramResult tested = test::RunProgram({"unzip", "-t", path});
    EXPECT_EQ(tested.exitCode, 0) << tested.output;
  }

  std::string python_;
  test::TempFolder folder_;
};

TEST_F(SpecWorkbook, RowsStandBelowTheHeaderFromColumnA) {
  FormDocument doc;
  doc.ResetPages(2);
  auto text = std::make_unique<Text>();
  text->ref = "box1_1";
  text->justification = 1;
  text->negativesLocked = true;
  text->fontName = "Courier New";
  text->fontSize = 9;
  text->bold = true;
  text->required = true;
  text->description = "Montant, pay\xe9";
  doc.AppendBox(1, std::move(text));
  auto barcode = std::make_unique<Barcode>();
  barcode->ref = "box1_2";
  barcode->data = "1,2";
  doc.AppendBox(1, std::move(barcode));
  auto cid = std::make_unique<CID>();
  cid->ref = "cid2_1";
  doc.AppendBox(2, std::move(cid));
  // The tags file maps box1_1 and box1_2 to the names shown in the first column; cid2_1 has no
  // line there and is listed by its ref.
  ASSERT_TRUE(test::WriteFile(folder_.File("tags"), "box1_1:Amount Paid\nbox1_2:Scan\n"));

  RecordingPrompter prompter;
  ScopedPrompter scoped(&prompter);
  const std::string path = folder_.File("Abcd1234.xlsx");
  // The second field is the title: it reaches A1 trimmed of its surrounding spaces, tabs and line
  // breaks, with the high byte re-encoded as UTF-8.
  ASSERT_TRUE(ExportSpecXlsx(doc,
                             {"Abcd1234",
                              "\r\n  Sp\xe9"
                              "cification \t\n",
                              folder_.File("tags")},
                             path));
  // The export is expected to finish without raising any prompt message.
  EXPECT_TRUE(prompter.messages.empty());
  ExpectValidZip(path);

  test::ProgramResult read = ReadSheet(path);
  ASSERT_EQ(read.exitCode, 0) << read.output;
  // The expected rows show justification 1 read as R, negativesLocked as On under Parenthesis,
  // size 9 as "9 pt", bold as Bold and required as R; the description loses its comma and \xe9
  // returns as the UTF-8 pair \xc3\xa9; the barcode row gives its type B but not its data "1,2";
  // three boxes add three rows below the header.
  EXPECT_EQ(read.output,
            "Abcd1234\n"
            "Sp\xc3\xa9"
            "cification\n"
            "Box Number,Page,Field Type,Justification,Case,Parenthesis (On/Off),Commas (On/Off),Keep Font,"
            "Font Name,Font Size,Font Style,Required Field,Validation Description\n"
            "Amount Paid,1,T,R,Mixed,On,,,Courier New,9 pt,Bold,R,Montant pay\xc3\xa9\n"
            "Scan,1,B,,,,,,,,,,\n"
            "cid2_1,2,T,,,,,,,,,,\n"
            "13 columns, " +
                std::to_string(KIVExcelFile::HeaderRowIndex() + 3) + " rows\n");
}

// No boxes, no name and no tags: the sheet falls back to "Sheet 1", and its last row is the
// header, with nothing below it.
TEST_F(SpecWorkbook, FormWithoutBoxesOrNameGivesTheHeaderAlone) {
  FormDocument doc;
  doc.ResetPages(3);
  const std::string path = folder_.File("empty.xlsx");
  ASSERT_TRUE(ExportSpecXlsx(doc, {"", "", ""}, path));
  ExpectValidZip(path);
  test::ProgramResult read = ReadSheet(path);
  ASSERT_EQ(read.exitCode, 0) << read.output;
  EXPECT_EQ(read.output.substr(0, read.output.find('\n')), "Sheet 1");
  EXPECT_NE(read.output.find("\n13 columns, " + std::to_string(KIVExcelFile::HeaderRowIndex()) + " rows\n"),
            std::string::npos)
      << read.output;
}

TEST_F(SpecWorkbook, SheetNamesExcelRefusesAreMadeAcceptable) {
  struct Case {
    std::string formName;
    std::string sheet;
  };
  const Case cases[] = {
      {"'Tax: [2024]?'", "_Tax_ _2024___"},
      {"a/b\\c*d", "a_b_c_d"},
      {"Re\xe7u \xe0 payer", "Re\xc3\xa7u \xc3\xa0 payer"},
      {"Form name longer than thirty-one characters", "Form name longer than thirty-on"},
  };
  for (const Case& c : cases) {
    const std::string path = folder_.File("named.xlsx");
    // WriteSpecXlsx takes each row as one comma-separated string, so "box1_1,1,T" fills the first
    // three columns; each case overwrites the same file.
    ASSERT_TRUE(WriteSpecXlsx(path, c.formName, "", {"box1_1,1,T"})) << c.formName;
    ExpectValidZip(path);
    test::ProgramResult read = ReadSheet(path);
    ASSERT_EQ(read.exitCode, 0) << read.output;
    EXPECT_EQ(read.output.substr(0, read.output.find('\n')), c.sheet);
    EXPECT_NE(read.output.find("\nbox1_1,1,T,,,,,,,,,,\n"), std::string::npos) << read.output;
  }
}

TEST_F(SpecWorkbook, LaterRowsGoWhereTheyAreSentAndControlCharactersSurvive) {
  const std::string path = folder_.File("rows.xlsx");
  ASSERT_TRUE(KIVExcelFile::CreateKivExcelFile(path.c_str(), "S", "T"));
  const unsigned first = KIVExcelFile::HeaderRowIndex() + 1;
  // Strings go to consecutive rows from the given row, each split at commas into cells from the
  // given column: this call puts a, b and c in A to C of the first row and d in A of the next.
  ASSERT_TRUE(KIVExcelFile::AddRowData(path.c_str(), "S", "A", first, 0, {"a,b,c", "d"}));
  // Column B of the second row then gets e, an empty C and the control-character cell in D, next
  // to the d already written in A.
  ASSERT_TRUE(KIVExcelFile::AddRowData(path.c_str(), "S", "B", first + 1, 0, {"e,,g\x01h"}));
  ExpectValidZip(path);
  test::ProgramResult read = ReadSheet(path);
  ASSERT_EQ(read.exitCode, 0) << read.output;
  // A control character would make the sheet's XML unreadable; it is stored as its OOXML escape, which
  // Excel shows as the character and openpyxl leaves as it is.
  EXPECT_NE(read.output.find("\na,b,c,,,,,,,,,,\nd,e,,g_x0001_h,,,,,,,,,\n"), std::string::npos)
      << read.output;
}

}  // namespace
}  // namespace quadrata
