/*
 * Runs the command-line program on a three-page form and checks the PDFs it writes with qpdf,
 * python3 and pdftotext. SetUp writes a form with three text boxes that differ in justification,
 * font, flags and regex, plus one barcode, and each test calls the program through Cli. ListFields
 * turns qpdf's JSON of a PDF into one line per field through the embedded script, and ReadBack
 * reads the fields through the library's own reader. The exit codes checked are 2 for bad
 * arguments and 1 for input or output that fails.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "document/form_file.h"
#include "model/prompter.h"
#include "pdf/tam_pdf_engine.h"
#include "pdf/tam_xpdf.h"
#include "pdf/tam_xpdf_fillable.h"
#include "support/ruby_form_fixtures.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace quadrata {
namespace {

using test::ProgramResult;
using test::RunProgram;

// One line per form field as qpdf's JSON shows it: name, page, type, flags, quadding, rectangle,
// maximum length, default appearance and value.
constexpr const char* kListFields = R"(
import json, sys
doc = json.load(open(sys.argv[1]))
objects = doc["qpdf"][1]
for f in doc["acroform"]["fields"]:
    o = objects["obj:" + f["object"]]["value"]
    print("%s|%d|%s|%d|%d|%s|%s|%s|%s" % (f["fullname"], f["pageposfrom1"], f["fieldtype"], f["fieldflags"],
          f["quadding"], " ".join("%g" % v for v in o["/Rect"]), o.get("/MaxLen", "-"), o.get("/DA", "-"),
          f["value"]))
)";

// Sets /V (and for a check box /AS) of the named field through qpdf's JSON update.
constexpr const char* kSetValue = R"(
import json, sys
doc = json.load(open(sys.argv[1]))
objects = doc["qpdf"][1]
for f in doc["acroform"]["fields"]:
    if f["fullname"] == sys.argv[2]:
        key = "obj:" + f["object"]
        o = objects[key]["value"]
        o["/V"] = sys.argv[3]
        if o["/FT"] == "/Btn":
            o["/AS"] = sys.argv[3]
        update = {"qpdf": [doc["qpdf"][0], {key: {"value": o}}]}
        json.dump(update, open(sys.argv[4], "w"))
)";

class CliPdfFields : public testing::Test {
 protected:
  // GTEST_SKIP in SetUp skips the whole test when qpdf or python3 is missing, before any file is
  // written.
  void SetUp() override {
    for (const char* tool : {"qpdf", "python3"}) {
      if (!test::HaveProgram(tool)) GTEST_SKIP() << tool << " is needed";
    }
    FormDocument form;
    form.ResetPages(3);
    Text* amount = test::AddText(form, 1, "box1_1");
    // Rectangles are in tenths of a point, so box1_1's {720, 7200, 2720, 6950} appears in the PDF
    // as 72 695 272 720, which is its left, bottom, right and top.
    form.SetBoxRect(amount, {720, 7200, 2720, 6950});
    amount->justification = 1;
    amount->required = true;
    // The regex matches exactly six characters (three digits, a dash and two digits), and the
    // field gets a /MaxLen of 6. box1_2's open-ended [0-9]+ gets no /MaxLen.
    amount->regex = "[0-9]{3}-[0-9]{2}";
    Text* fixed = test::AddText(form, 1, "box1_2", "", true, false);
    form.SetBoxRect(fixed, {720, 6800, 4720, 6500});
    fixed->justification = 2;
    fixed->fontName = "Courier New";
    fixed->bold = true;
    fixed->fontSize = 12;
    fixed->regex = "[0-9]+";
    Text* check = test::AddText(form, 1, "box1_3");
    form.SetBoxRect(check, {5000, 6800, 5120, 6680});
    check->checkbox = true;
    Text* total = test::AddText(form, 3, "box3_1");
    form.SetBoxRect(total, {3000, 1500, 5500, 1250});
    // Justification 3 shows up as quadding 2, the same as box1_1's 1, while box1_2's 2 becomes
    // quadding 1.
    total->justification = 3;
    total->multiline = true;
    test::AddBarcode(form, 2, "box2_1", "A");
    form.formRef = "abcd1234";
    form_ = folder_.File("Abcd1234.zip");
    ASSERT_TRUE(test::WriteRubyFormFile(form_, form));
  }

  ProgramResult Cli(std::vector<std::string> args) {
    // QUADRATA_CLI_PATH is the program's path, given at build time. It is put before the arguments
    // so each test passes only the subcommand and its operands.
    args.insert(args.begin(), QUADRATA_CLI_PATH);
    return RunProgram(args);
  }

  void ExpectQpdfCheckPasses(const std::string& path) {
    const ProgramResult check = RunProgram({"qpdf", "--check", path});
    EXPECT_EQ(check.exitCode, 0) << check.output;
    // Both the exit code and the text qpdf prints are checked, and qpdf's output is attached to
    // any failure.
    EXPECT_NE(check.output.find("No syntax or stream encoding errors"), std::string::npos) << check.output;
  }

  std::string Json(const std::string& pdf) {
    const std::string json = folder_.File("fields.json");
    // Writes qpdf's version 2 JSON to the same fields.json each time, so each call overwrites the
    // one before.
    EXPECT_EQ(RunProgram({"qpdf", "--json=2", pdf, json}).exitCode, 0);
    return json;
  }

  std::string ListFields(const std::string& pdf) {
    const std::string script = folder_.File("list.py");
    EXPECT_TRUE(test::WriteFile(script, kListFields));
    const ProgramResult listed = RunProgram({"python3", script, Json(pdf)});
    EXPECT_EQ(listed.exitCode, 0) << listed.output;
    return listed.output;
  }

  std::vector<TamXPdf::FillableField> ReadBack(const std::string& pdf) {
    std::vector<TamXPdf::FillableField> fields;
    // A zero handle means the PDF did not open. The handle is closed whatever ReadFillableFields
    // returned.
    const uint32_t handle = TamXPdf::OpenPDF(pdf.c_str());
    EXPECT_NE(handle, 0u);
    EXPECT_TRUE(TamXPdf::ReadFillableFields(handle, fields));
    TamXPdf::ClosePDF(handle);
    return fields;
  }

  test::TempFolder folder_;
  std::string form_;
};

TEST_F(CliPdfFields, TemplateIsAValidPdfWithTheFormsPages) {
  const std::string out = folder_.File("template.pdf");
  const ProgramResult r = Cli({"template", form_, out});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ExpectQpdfCheckPasses(out);
  const ProgramResult pages = RunProgram({"qpdf", "--show-npages", out});
  EXPECT_EQ(pages.output, "3\n");
}

TEST_F(CliPdfFields, TemplateRefusals) {
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  };
  const std::vector<Case> cases = {
      {{"template", form_}, 2},
      {{"template", form_, "a.pdf", "b.pdf"}, 2},
      {{"template", folder_.File("missing.zip"), folder_.File("t.pdf")}, 1},
      {{"template", form_, folder_.File("no/such/folder/t.pdf")}, 1},
  };
  for (const Case& c : cases) {
    // The last argument is printed with a failure to tell the cases apart.
    EXPECT_EQ(Cli(c.args).exitCode, c.exitCode) << c.args.back();
  }
  // No refused case may leave the output file behind.
  EXPECT_FALSE(std::filesystem::exists(folder_.File("t.pdf")));
}

TEST_F(CliPdfFields, FillableHasOneFieldPerTextBox) {
  const std::string tags = folder_.File("tags.map");
  // box2_1 is the barcode, so its tag renames nothing, while box3_1's field comes out named Total.
  ASSERT_TRUE(test::WriteFile(tags, "box3_1:Total\nbox2_1:Code\n"));
  const std::string out = folder_.File("fillable.pdf");
  const ProgramResult r = Cli({"fillable", form_, out, "--tags", tags});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  ExpectQpdfCheckPasses(out);
  // Tenths of a point become points; flags: 1 read-only, 2 required, 4096 multiline; the barcode has
  // no field.
  EXPECT_EQ(ListFields(out),
            "box1_1|1|/Tx|2|2|72 695 272 720|6|u:/Helv 10 Tf 0 g|None\n"
            "box1_2|1|/Tx|1|1|72 650 472 680|-|u:/CoBo 12 Tf 0 g|None\n"
            "box1_3|1|/Btn|0|0|500 668 512 680|-|u:/ZaDb 0 Tf 0 g|/Off\n"
            "Total|3|/Tx|4096|2|300 125 550 150|-|u:/Helv 10 Tf 0 g|None\n");
  const std::string json = test::ReadFile(Json(out));
  EXPECT_NE(json.find("\"/NeedAppearances\": true"), std::string::npos);
}

TEST_F(CliPdfFields, ValuesWrittenIntoTheFieldsSurvive) {
  const std::string out = folder_.File("fillable.pdf");
  ASSERT_EQ(Cli({"fillable", form_, out}).exitCode, 0);
  const std::string script = folder_.File("set.py");
  ASSERT_TRUE(test::WriteFile(script, kSetValue));
  std::string current = out;
  // qpdf's JSON writes text strings with a u: prefix, so u:123-45 sets the text 123-45. /Yes is a
  // name, and for the check box the script sets both /V and /AS to it.
  const std::vector<std::pair<std::string, std::string>> values = {{"box1_1", "u:123-45"},
                                                                   {"box1_3", "/Yes"}};
  // Each round reads the JSON of the previous round's PDF and writes a new file, so the second
  // value is applied on top of the first.
  for (size_t i = 0; i < values.size(); ++i) {
    const std::string update = folder_.File("update.json");
    const ProgramResult made =
        RunProgram({"python3", script, Json(current), values[i].first, values[i].second, update});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const std::string next = folder_.File("filled" + std::to_string(i) + ".pdf");
    // --update-from-json changes only the objects listed in the update, here the one field.
    const ProgramResult updated = RunProgram({"qpdf", current, "--update-from-json=" + update, next});
    ASSERT_EQ(updated.exitCode, 0) << updated.output;
    current = next;
  }
  ExpectQpdfCheckPasses(current);
  const std::vector<TamXPdf::FillableField> fields = ReadBack(current);
  // Fields come back in the order box1_1, box1_2, box1_3, Total, and only the two set above have
  // values.
  ASSERT_EQ(fields.size(), 4u);
  EXPECT_EQ(fields[0].value, "123-45");
  EXPECT_EQ(fields[1].value, "");
  EXPECT_EQ(fields[2].value, TamXPdf::kCheckBoxOnState);
  EXPECT_EQ(fields[3].value, "");

  // Flattened, the value is part of the page and nothing is fillable any more.
  if (!test::HaveProgram("pdftotext")) GTEST_SKIP() << "pdftotext is needed";
  const std::string flat = folder_.File("flat.pdf");
  const ProgramResult flattened = Cli({"flatten", current, flat});
  ASSERT_EQ(flattened.exitCode, 0) << flattened.output;
  ExpectQpdfCheckPasses(flat);
  // Once flattened, ReadBack finds no fields, yet pdftotext still finds the value in the page
  // text.
  EXPECT_TRUE(ReadBack(flat).empty());
  EXPECT_NE(RunProgram({"pdftotext", flat, "-"}).output.find("123-45"), std::string::npos);
  // The form zip is refused with 1, and a missing output path with 2.
  EXPECT_EQ(Cli({"flatten", form_, folder_.File("x.pdf")}).exitCode, 1) << "a form file is not a PDF";
  EXPECT_EQ(Cli({"flatten", current}).exitCode, 2);
}

TEST_F(CliPdfFields, FillableRefusals) {
  const std::string clash = folder_.File("clash.map");
  // Both boxes are given the same tag, which would make two fields with one name, and the program
  // refuses it with 1.
  ASSERT_TRUE(test::WriteFile(clash, "box1_1:Same\nbox1_2:Same\n"));
  const std::string out = folder_.File("f.pdf");
  struct Case {
    std::vector<std::string> args;
    int exitCode;
  };
  const std::vector<Case> cases = {
      {{"fillable", form_}, 2},
      {{"fillable", form_, out, "--tags"}, 2},
      {{"fillable", form_, out, "--bogus"}, 2},
      {{"fillable", form_, out, "--tags", folder_.File("missing.map")}, 1},
      {{"fillable", form_, out, "--tags", clash}, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Cli(c.args).exitCode, c.exitCode) << c.args.back();
  }
  EXPECT_FALSE(std::filesystem::exists(out));
}

// Builds one line per box so whole imported forms can be compared: ref, earlier name in
// parentheses, page, rectangle, justification, font, bold, size, then only the flags that are set.
// read-only and hidden appear when editable or visible is false, and a box that is not text gives
// only its ref and a note.
std::string DescribeBox(const Field& box) {
  const Text* text = AsText(&box);
  if (!text) return box.ref + " not a text box";
  const Rect r = text->rect;
  return text->ref + " (" + text->origRef + ") p" + std::to_string(text->page) + " [" +
         std::to_string(r.left) + " " + std::to_string(r.top) + " " + std::to_string(r.right) + " " +
         std::to_string(r.bottom) + "] j" + std::to_string(text->justification) + " " + text->fontName +
         (text->bold ? " bold " : " ") + std::to_string(text->fontSize) +
         (text->checkbox ? " checkbox" : "") + (text->required ? " required" : "") +
         (text->editable ? "" : " read-only") + (text->multiline ? " multiline" : "") +
         (text->visible ? "" : " hidden");
}

TEST_F(CliPdfFields, ImportedFieldsGiveBackTheBoxes) {
  const std::string tags = folder_.File("tags.map");
  ASSERT_TRUE(test::WriteFile(tags, "box3_1:Total\n"));
  const std::string pdf = folder_.File("Imported.pdf");
  ASSERT_EQ(Cli({"fillable", form_, pdf, "--tags", tags}).exitCode, 0);
  // convert --import-fields prints the path of the form it made, which is the PDF's path with .pdf
  // replaced by .zip.
  const ProgramResult r = Cli({"convert", "--import-fields", pdf});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  const std::string made = folder_.File("Imported.zip");
  EXPECT_EQ(r.output, made + "\n");

  RecordingPrompter prompter;
  // Messages raised while the form is opened go to the recording prompter for this scope.
  ScopedPrompter scoped(&prompter);
  FormDocument doc;
  ASSERT_EQ(OpenFormFile(doc, made, TamXPdf::DefaultEngine()), OpenResult::Ok);
  std::vector<std::string> boxes;
  // Pages are walked from index 0, while each box prints its own page number, which the expected
  // lines show as p1 and p3.
  for (int32_t p = 0; p < doc.PageCount(); ++p) {
    for (const auto& box : *doc.GetPageList(p)) boxes.push_back(DescribeBox(*box));
  }
  CloseFormFile(doc);
  // A name that is no box name of its page is kept as the previous name; decimal comes back as right.
  const std::vector<std::string> expected = {
      "box1_1 () p1 [720 7200 2720 6950] j1 Arial 10 required",
      "box1_2 () p1 [720 6800 4720 6500] j2 Courier New bold 12 read-only",
      "box1_3 () p1 [5000 6800 5120 6680] j0  10 checkbox",
      "box3_1 (Total) p3 [3000 1500 5500 1250] j1 Arial 10 multiline",
  };
  // The barcode made no field, so it has no line. box1_3 comes back with an empty font name and
  // size 10, and box1_2 with Courier New bold 12.
  EXPECT_EQ(boxes, expected);
}

TEST_F(CliPdfFields, ImportRefusesWhatIsNotAPdf) {
  const std::string notPdf = folder_.File("Broken.pdf");
  // The file has a PDF header but no body, so it cannot be opened as a PDF.
  ASSERT_TRUE(test::WriteFile(notPdf, "%PDF-1.4 truncated"));
  EXPECT_EQ(Cli({"convert", "--import-fields", notPdf}).exitCode, 1);
  EXPECT_EQ(Cli({"convert", "--import-fields"}).exitCode, 2);
  // Giving the option twice is a usage error, like giving no file at all.
  EXPECT_EQ(Cli({"convert", notPdf, "--import-fields", "--import-fields"}).exitCode, 2);
  EXPECT_FALSE(std::filesystem::exists(folder_.File("Broken.zip")));
}

}  // namespace
}  // namespace quadrata
