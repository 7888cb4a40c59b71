// The specification sheet: the CSV text byte for byte, the workbook rows, the On/Off cells, and the
// tag maps that rename the boxes.
#include "formats/spec_export.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/prompter.h"
#include "support/temp_folder.h"

namespace quadrata {
namespace {

// The CSV head that every sheet starts with. Each key line is padded with fifteen commas to
// sixteen cells, the document id passed in appears on the first line, and the last line names the
// sixteen columns in the order SpecCsvRow fills them.
const std::string kFixedHead =
    "DocID# Abcd1234,,,,,,,,,,,,,,,\n"
    "Key:,,,,,,,,,,,,,,,\n"
    "Box Number: Box number for field mapping,,,,,,,,,,,,,,,\n"
    "Page: Page reference,,,,,,,,,,,,,,,\n"
    "Field Type: T = Text  B = Barcode,,,,,,,,,,,,,,,\n"
    "Justification: C = Center  L = Left  R = Right,,,,,,,,,,,,,,,\n"
    "Case: alpha case indicator  Upper Lower or Mixed default is at the user's discretion,,,,,,,,,,,,,,,\n"
    "Parenthesis On/Off: negative indicator (right justified fields only) default is at the user's "
    "discretion,,,,,,,,,,,,,,,\n"
    "Commas On/Off: number fields only default is at the user's discretion,,,,,,,,,,,,,,,\n"
    "Editable Flag: Non-editable fields need to be locked down these are programmed fields,,,,,,,,,,,,,,,\n"
    "Keep Font: K = use specified Font Name Font Size Font Style when field is populated with \"K\""
    ",,,,,,,,,,,,,,,\n"
    "Required Field: R = data entry is required,,,,,,,,,,,,,,,\n"
    "Validation Description: specific data formatting required to match description,,,,,,,,,,,,,,,\n"
    "Field Data: Barcode value,,,,,,,,,,,,,,,\n"
    "Special Instructions: Additional data formatting requirements,,,,,,,,,,,,,,,\n"
    "Special Printing Instructions:,,,,,,,,,,,,,,,\n"
    ",,,,,,,,,,,,,,,\n"
    "Box Number,Page,Field Type,Justification,Case,Parenthesis (On/Off),Commas (On/Off),Editable Flag,"
    "Keep Font,Font Name,Font Size,Font Style,Required Field,Validation Description,Field Data,"
    "Special Instructions\n";

// Gives the box a fixed font name so the Font Name cell is predictable. AsText turns the Field
// pointer returned by AppendBox back into the text box.
Text* AddText(FormDocument& doc, int32_t page, const std::string& name) {
  auto box = std::make_unique<Text>();
  box->ref = name;
  box->fontName = "Courier New";
  return AsText(doc.AppendBox(page, std::move(box)));
}

// Adds a barcode or identifier box carrying data, for the rows that fill only the type and data
// cells.
template <typename Box>
Field* AddOther(FormDocument& doc, int32_t page, const std::string& name, const std::string& data) {
  auto box = std::make_unique<Box>();
  box->ref = name;
  box->data = data;
  return doc.AppendBox(page, std::move(box));
}

// Splits at every comma and keeps empty cells, so n commas give n+1 cells; for example "a,,b"
// gives a, an empty cell, and b. Counting cells this way only works because the rows under test
// strip commas from their cell texts.
std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  size_t start = 0;
  // Each step starts the next search just past the comma it found, and the loop ends when no comma
  // remains after start.
  for (size_t comma = row.find(','); comma != std::string::npos; comma = row.find(',', start)) {
    cells.push_back(row.substr(start, comma - start));
    start = comma + 1;
  }
  // The text after the last comma is always a cell, so a trailing comma yields a final empty cell.
  cells.push_back(row.substr(start));
  return cells;
}

// An empty form gives the head plus pages - 1 line feeds: one page adds nothing, four pages add
// three.
TEST(SpecCsv, FormWithoutBoxesIsTheHeadAndOneLineFeedPerPageAfterTheFirst) {
  for (int32_t pages : {1, 2, 4}) {
    FormDocument doc;
    doc.ResetPages(pages);
    EXPECT_EQ(BuildSpecCsv(doc, "Abcd1234", nullptr), kFixedHead + std::string(pages - 1, '\n')) << pages;
  }
}

// Rows follow the order the boxes were appended in, not name order, so box1_2 comes before box1_1.
TEST(SpecCsv, RowsFollowThePagesAndTheirOrderWithAnEmptyLineForAnEmptyPage) {
  FormDocument doc;
  doc.ResetPages(4);
  AddText(doc, 1, "box1_2");
  AddText(doc, 1, "box1_1");
  AddOther<Barcode>(doc, 3, "box3_1", "");
  // Page 2 holds nothing and page 4 holds nothing: an empty line between, a line feed at the end.
  const std::string text = BuildSpecCsv(doc, "Abcd1234", nullptr);
  ASSERT_EQ(text.compare(0, kFixedHead.size(), kFixedHead), 0);
  // Default text cells show L justification, Mixed case, On for both number options, and 10 pt
  // Regular.
  EXPECT_EQ(text.substr(kFixedHead.size()),
            "box1_2,1,T,L,Mixed,On,On,,,Courier New,10 pt,Regular,,,,\n"
            "box1_1,1,T,L,Mixed,On,On,,,Courier New,10 pt,Regular,,,,\n"
            "\n"
            "box3_1,3,B,,,,,,,,,,,,,\n");
}

// A text box with every option set, checked in both layouts.
TEST(SpecCsv, TextRowCarriesEveryCell) {
  FormDocument doc;
  doc.ResetPages(2);
  Text* text = AddText(doc, 2, "box2_7");
  text->justification = 3;
  text->fontCase = 0;
  text->negativesInParenthesis = true;
  text->negativesLocked = true;
  // With justification 3, parenthesis on and locked gives On, while commas off and unlocked gives
  // Off, as in the On/Off table below.
  text->insertCommas = false;
  text->commasLocked = false;
  text->editable = false;
  text->fontLocked = true;
  text->fontName = "OCR A Extended";
  text->fontSize = 12;
  text->bold = true;
  text->italic = true;
  text->required = true;
  text->description = "Amount: whole dollars";
  text->data = "42";
  // The CSV row has sixteen cells: N for the non-editable box, 42 as Field Data, and an empty
  // Special Instructions cell at the end.
  EXPECT_EQ(SpecCsvRow(*text, 2, nullptr),
            "box2_7,2,T,D,Upper,On,Off,N,K,OCR A Extended,12 pt,Bold Italic,R,Amount: whole dollars,42,");
  // The workbook row leaves out Editable Flag, Field Data and Special Instructions, so it has
  // thirteen cells and ends with the description.
  EXPECT_EQ(SpecXlsxRow(*text, 2, nullptr),
            "box2_7,2,T,D,Upper,On,Off,K,OCR A Extended,12 pt,Bold Italic,R,Amount: whole dollars");
}

// Justification codes 0 to 4 show as L, R, C, D and DNP, and fontCase 0, 1 and 2 as Upper, Lower
// and Mixed. Bold and italic combine into Regular, Bold, Italic or Bold Italic.
TEST(SpecCsv, CellsOfEachJustificationCaseAndStyle) {
  struct Case {
    int32_t justification, fontCase;
    bool bold, italic;
    const char* just;
    const char* fontCaseText;
    const char* style;
  };
  const Case cases[] = {
      {0, 0, false, false, "L", "Upper", "Regular"},   {1, 1, true, false, "R", "Lower", "Bold"},
      {2, 2, false, true, "C", "Mixed", "Italic"},     {3, 2, true, true, "D", "Mixed", "Bold Italic"},
      {4, 2, false, false, "DNP", "Mixed", "Regular"},
  };
  for (const Case& c : cases) {
    Text text;
    text.ref = "box1_1";
    text.justification = c.justification;
    text.fontCase = c.fontCase;
    text.bold = c.bold;
    text.italic = c.italic;
    // In the head's column order, cell 3 is Justification, cell 4 is Case and cell 11 is Font
    // Style.
    const std::vector<std::string> cells = Cells(SpecCsvRow(text, 1, nullptr));
    ASSERT_EQ(cells.size(), 16u);
    EXPECT_EQ(cells[3], c.just);
    EXPECT_EQ(cells[4], c.fontCaseText);
    EXPECT_EQ(cells[11], c.style);
  }
}

// Barcode and identifier boxes fill only Box Number, Page, Field Type and Field Data. An
// identifier box reports type T, like a text box.
TEST(SpecCsv, OtherBoxesFillTypeAndDataOnly) {
  FormDocument doc;
  doc.ResetPages(1);
  Field* barcode = AddOther<Barcode>(doc, 1, "box1_1", "12,345,678");
  Field* cid = AddOther<CID>(doc, 1, "cid1_1", "EIN");
  // The barcode data loses its commas, so 12,345,678 becomes 12345678 and the row still splits
  // into exactly sixteen cells.
  EXPECT_EQ(SpecCsvRow(*barcode, 1, nullptr), "box1_1,1,B,,,,,,,,,,,,12345678,");
  EXPECT_EQ(SpecCsvRow(*cid, 1, nullptr), "cid1_1,1,T,,,,,,,,,,,,EIN,");
  EXPECT_EQ(Cells(SpecCsvRow(*barcode, 1, nullptr)).size(), 16u);
  // The workbook rows for these boxes have no data cell at all: thirteen cells, all empty after
  // the type.
  EXPECT_EQ(SpecXlsxRow(*barcode, 1, nullptr), "box1_1,1,B,,,,,,,,,,");
  EXPECT_EQ(SpecXlsxRow(*cid, 1, nullptr), "cid1_1,1,T,,,,,,,,,,");
  EXPECT_EQ(Cells(SpecXlsxRow(*cid, 1, nullptr)).size(), 13u);
}

// Each comma is removed without a replacement, and each CR, LF or CRLF becomes one space. For
// example, "first\r\nsecond" gives "first second", and other bytes pass through.
TEST(SpecCsv, DescriptionAndDataLoseTheirCommasAndKeepOneLine) {
  struct Case {
    const char* text;
    const char* cell;
  };
  const Case cases[] = {
      {"999,999.99", "999999.99"},
      {",a,,b, c;\"d\":e,", "ab c;\"d\":e"},
      {"no commas at all", "no commas at all"},
      {"first\r\nsecond\nthird\rfourth", "first second third fourth"},
      {"caf\xe9, cr\xe8me", "caf\xe9 cr\xe8me"},
  };
  for (const Case& c : cases) {
    Text text;
    text.ref = "box1_1";
    text.description = c.text;
    text.data = c.text;
    const std::vector<std::string> cells = Cells(SpecCsvRow(text, 1, nullptr));
    ASSERT_EQ(cells.size(), 16u) << c.text;
    EXPECT_EQ(cells[13], c.cell);
    EXPECT_EQ(cells[14], c.cell);
    EXPECT_EQ(cells[15], "");
    // The workbook row ends with the description, so its last cell shows the same cleaning.
    EXPECT_EQ(Cells(SpecXlsxRow(text, 1, nullptr)).back(), c.cell);
  }
}

// One row of the On/Off rule: the justification, one setting used for both parenthesis and commas,
// its lock flag, and the cell expected for both.
struct OnOffCase {
  int32_t justification;
  bool setting;
  bool locked;
  const char* cell;
};

class SpecOnOff : public testing::TestWithParam<OnOffCase> {};

// Checks SpecOnOffCell directly and through a full row, where cells 5 and 6 hold the parenthesis
// and commas results.
TEST_P(SpecOnOff, ParenthesisAndCommasFollowTheRule) {
  const OnOffCase& c = GetParam();
  EXPECT_STREQ(SpecOnOffCell(c.justification, c.setting, c.locked), c.cell);
  Text text;
  text.ref = "box1_1";
  text.justification = c.justification;
  text.negativesInParenthesis = c.setting;
  text.negativesLocked = c.locked;
  text.insertCommas = c.setting;
  text.commasLocked = c.locked;
  const std::vector<std::string> cells = Cells(SpecCsvRow(text, 1, nullptr));
  EXPECT_EQ(cells[5], c.cell);
  EXPECT_EQ(cells[6], c.cell);
}

// For justifications 1, 3 and 4 an unlocked On is left blank while Off always shows. For 0 and 2 a
// locked Off is left blank while On always shows. For example, {3, true, false} gives an empty
// cell and {0, false, true} does too.
const OnOffCase kOnOff[] = {
    // Right, decimal and decimal without point.
    {1, true, true, "On"},
    {1, false, true, "Off"},
    {1, true, false, ""},
    {1, false, false, "Off"},
    {3, true, true, "On"},
    {3, false, true, "Off"},
    {3, true, false, ""},
    {3, false, false, "Off"},
    {4, true, true, "On"},
    {4, false, true, "Off"},
    {4, true, false, ""},
    {4, false, false, "Off"},
    // Left and centre.
    {0, true, true, "On"},
    {0, false, true, ""},
    {0, true, false, "On"},
    {0, false, false, "Off"},
    {2, true, true, "On"},
    {2, false, true, ""},
    {2, true, false, "On"},
    {2, false, false, "Off"},
};
INSTANTIATE_TEST_SUITE_P(Rule, SpecOnOff, testing::ValuesIn(kOnOff));

// Each cell reads only its own pair of flags, so parenthesis and commas can land on different
// results in one row.
TEST(SpecCsv, ParenthesisAndCommasReadTheirOwnSettings) {
  Text text;
  text.ref = "box1_1";
  text.justification = 1;
  text.negativesInParenthesis = true;
  text.negativesLocked = true;
  text.insertCommas = false;
  text.commasLocked = false;
  std::vector<std::string> cells = Cells(SpecCsvRow(text, 1, nullptr));
  EXPECT_EQ(cells[5], "On");
  EXPECT_EQ(cells[6], "Off");
  // Unlocking parenthesis on a right-justified box whose setting is on blanks cell 5, while
  // commas, now on and locked, show On.
  text.negativesLocked = false;
  text.insertCommas = true;
  text.commasLocked = true;
  cells = Cells(SpecCsvRow(text, 1, nullptr));
  EXPECT_EQ(cells[5], "");
  EXPECT_EQ(cells[6], "On");
}

// List text is comma-separated name:tag pairs. The first entry for a name wins, an entry without a
// colon maps a name to itself, only the first colon splits, empty names and tags are kept, and a
// trailing comma adds nothing.
TEST(SpecTagMap, ListTextBecomesTheMap) {
  struct Case {
    const char* text;
    TagMap map;
  };
  const Case cases[] = {
      {"", {}},
      {"box1_1:Name", {{"box1_1", "Name"}}},
      {"box1_1:First,box1_2:Second,", {{"box1_1", "First"}, {"box1_2", "Second"}}},
      {"box1_1:First,box1_1:Again", {{"box1_1", "First"}}},
      {"box1_1,box1_2:a:b", {{"box1_1", "box1_1"}, {"box1_2", "a:b"}}},
      {"box1_1:,:x", {{"box1_1", ""}, {"", "x"}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseTagMapText(c.text), c.map) << c.text;
}

// Names must match exactly, case included, so Box1_2 keeps its own name. Text and barcode boxes
// alike take their tags, both in the workbook rows and in the CSV.
TEST(SpecTagMap, MappedNamesReplaceExactlyMatchingBoxNumbers) {
  FormDocument doc;
  doc.ResetPages(1);
  AddText(doc, 1, "box1_1");
  AddText(doc, 1, "Box1_2");
  AddOther<Barcode>(doc, 1, "box1_3", "");
  const TagMap tags = ParseTagMapText("box1_1:Payer Name,box1_2:Lower Case Key,box1_3:Scan Code");
  const std::vector<std::string> rows = BuildSpecXlsxRows(doc, &tags);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(Cells(rows[0])[0], "Payer Name");
  EXPECT_EQ(Cells(rows[1])[0], "Box1_2");
  EXPECT_EQ(Cells(rows[2])[0], "Scan Code");
  const std::string csv = BuildSpecCsv(doc, "Abcd1234", &tags);
  EXPECT_NE(csv.find("\nPayer Name,1,T,"), std::string::npos);
  EXPECT_NE(csv.find("\nScan Code,1,B,"), std::string::npos);
}

TEST(SpecTagMap, FileLinesBecomeTheListText) {
  test::TempFolder folder;
  const std::string path = folder.File("map.txt");
  // Lines may end in CRLF or LF and may hold several pairs each. Blank lines are dropped and the
  // rest are joined with commas.
  ASSERT_TRUE(test::WriteFile(path, "box1_1:Alpha\r\nbox1_2:Beta,box1_3:Gamma\n\n\r\nbox2_1:Delta"));
  std::string csv;
  ASSERT_TRUE(MapFileToCSV(path, csv));
  EXPECT_EQ(csv, "box1_1:Alpha,box1_2:Beta,box1_3:Gamma,box2_1:Delta");

  std::optional<TagMap> map;
  ASSERT_TRUE(LoadTagMap(path, map));
  ASSERT_TRUE(map.has_value());
  EXPECT_EQ(map->at("box2_1"), "Delta");
  // An empty path succeeds and resets the optional map to having no value.
  ASSERT_TRUE(LoadTagMap("", map));
  EXPECT_FALSE(map.has_value()) << "no file, no map";

  // A missing file fails with a reason that names the path.
  const Status missing = LoadTagMap(folder.File("missing.txt"), map);
  EXPECT_FALSE(missing);
  EXPECT_NE(missing.Reason().find(folder.File("missing.txt")), std::string::npos) << missing.Reason();
  EXPECT_FALSE(MapFileToCSV(folder.Path(), csv)) << "a folder is no tag map";
}

// The choices start with None, then add spec_KivTag when the first map path is set and
// spec_KivTag-CON when the second is. A choice maps back to its path when the whole name matches
// regardless of case; any other choice gives an empty path.
TEST(SpecTagMap, DropDownOffersTheSetsTheFormHas) {
  using Choices = std::vector<std::string>;
  EXPECT_EQ(TagSetChoices("", ""), Choices{"None"});
  EXPECT_EQ(TagSetChoices("/m/a.map", ""), (Choices{"None", "spec_KivTag"}));
  EXPECT_EQ(TagSetChoices("", "/m/con.map"), (Choices{"None", "spec_KivTag-CON"}));
  EXPECT_EQ(TagSetChoices("/m/a.map", "/m/con.map"), (Choices{"None", "spec_KivTag", "spec_KivTag-CON"}));

  struct Case {
    const char* choice;
    const char* path;
  };
  const Case cases[] = {{"spec_KivTag", "/m/a.map"},
                        {"SPEC_KIVTAG", "/m/a.map"},
                        {"spec_KivTag-CON", "/m/c.map"},
                        {"Spec_kivtag-con", "/m/c.map"},
                        {"None", ""},
                        {"spec_KivTag-CONX", ""},
                        {"", ""}};
  for (const Case& c : cases)
    EXPECT_EQ(TagMapPathForChoice(c.choice, "/m/a.map", "/m/c.map"), c.path) << c.choice;
}

// An empty document id names the sheet Sheet 1. The title loses leading and trailing blanks, tabs,
// CR and LF but keeps inner breaks, and the form name drops only the last dotted extension.
TEST(SpecNames, SheetNameAndTitle) {
  EXPECT_EQ(SpecSheetName(""), "Sheet 1");
  EXPECT_EQ(SpecSheetName("Abcd1234"), "Abcd1234");
  EXPECT_EQ(SpecSheetTitle(" \t\r\nIncome Tax Return\n Schedule A \r\n\t "),
            "Income Tax Return\n Schedule A");
  EXPECT_EQ(SpecSheetTitle(" \r\n\t"), "");
  FormDocument doc;
  doc.fileName = "Abcd1234.v2.zip";
  EXPECT_EQ(SpecFormName(doc), "Abcd1234.v2");
}

// Holds a two-page form with one text box per page. A recording prompter stays installed for the
// fixture's life, so each test can see any message the export shows.
class SpecExport : public testing::Test {
 protected:
  // scoped_ takes the address of prompter_, which is declared earlier and so is built before it
  // and destroyed after it.
  SpecExport() : scoped_(&prompter_) {
    doc_.ResetPages(2);
    AddText(doc_, 1, "box1_1");
    AddText(doc_, 2, "box2_1");
  }

  FormDocument doc_;
  RecordingPrompter prompter_;
  ScopedPrompter scoped_;
  test::TempFolder folder_;
};

TEST_F(SpecExport, CsvReplacesTheFileWithTheMappedText) {
  const std::string out = folder_.File("Abcd1234.csv");
  // The old file is far longer than the new text, so equal contents show the file was replaced
  // rather than partly overwritten. The map is passed as the last option field.
  ASSERT_TRUE(test::WriteFile(out, std::string(100000, 'x')));
  ASSERT_TRUE(test::WriteFile(folder_.File("map"), "box2_1:Second Page"));
  ASSERT_TRUE(ExportSpecCsv(doc_, {"Abcd1234", "", folder_.File("map")}, out));
  const TagMap tags = ParseTagMapText("box2_1:Second Page");
  EXPECT_EQ(test::ReadFile(out), BuildSpecCsv(doc_, "Abcd1234", &tags));
  EXPECT_TRUE(prompter_.messages.empty());
}

// A missing tag map is shown once, under the Error caption and naming the file, yet the export
// still reports success and leaves the CSV empty.
TEST_F(SpecExport, UnreadableTagMapIsShownAndTheCsvWrittenEmpty) {
  const std::string out = folder_.File("Abcd1234.csv");
  ASSERT_TRUE(test::WriteFile(out, "old text"));
  ASSERT_TRUE(ExportSpecCsv(doc_, {"Abcd1234", "", folder_.File("missing.map")}, out));
  ASSERT_EQ(prompter_.messages.size(), 1u);
  EXPECT_EQ(prompter_.messages[0].caption, "Error");
  EXPECT_NE(prompter_.messages[0].text.find("missing.map"), std::string::npos);
  EXPECT_EQ(test::ReadFile(out), "");
}

// An output path inside a folder that does not exist fails with a non-empty reason and shows no
// message.
TEST_F(SpecExport, CsvThatCannotBeCreatedFails) {
  const Status written = ExportSpecCsv(doc_, {"Abcd1234", "", ""}, folder_.File("no/such/folder.csv"));
  EXPECT_FALSE(written);
  EXPECT_FALSE(written.Reason().empty());
  EXPECT_TRUE(prompter_.messages.empty());
}

}  // namespace
}  // namespace quadrata
