/*
 * Runs the CLI's spec command against a form file written in SetUp and checks its CSV output byte
 * for byte against the library's own BuildSpecCsv text. ExpectedCsv reopens that same file with
 * the default PDF engine, so the CLI and the expectation start from the same input. Further tests
 * cover the XLSX output, refused inputs that leave the output file empty, and option combinations
 * that end in a usage error with exit code 2.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "document/form_file.h"
#include "formats/spec_export.h"
#include "model/prompter.h"
#include "pdf/tam_pdf_engine.h"
#include "support/ruby_form_fixtures.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace quadrata {
namespace {

class CliSpec : public testing::Test {
 protected:
  // Three pages with two text boxes on page 1 and a barcode on page 3; the file name is spelled
  // "Abcd1234" while formRef is lower case.
  void SetUp() override {
    FormDocument form;
    form.ResetPages(3);
    Text* text = test::AddText(form, 1, "box1_1", "1,000");
    text->description = "Dollars, no cents";
    text->regex = "[0-9,]+";
    text->justification = 1;
    test::AddText(form, 1, "box1_2");
    test::AddBarcode(form, 3, "box3_1", "A,B");
    form.formRef = "abcd1234";
    form_ = folder_.File("Abcd1234.zip");
    ASSERT_TRUE(test::WriteRubyFormFile(form_, form));
  }

  test::ProgramResult Cli(std::vector<std::string> args) {
    args.insert(args.begin(), {QUADRATA_CLI_PATH, "spec"});
    return test::RunProgram(args);
  }

  // The CSV text the library makes of the form as it opens.
  std::string ExpectedCsv(const TagMap* tags) {
    // Any prompts raised while the form opens go to a recording prompter for this scope, not to a
    // user.
    RecordingPrompter prompter;
    ScopedPrompter scoped(&prompter);
    FormDocument doc;
    EXPECT_EQ(OpenFormFile(doc, form_, TamXPdf::DefaultEngine()), OpenResult::Ok);
    std::string text = BuildSpecCsv(doc, SpecFormName(doc), tags);
    CloseFormFile(doc);
    return text;
  }

  test::TempFolder folder_;
  std::string form_;
};

TEST_F(CliSpec, CsvIsTheLibrarysText) {
  const std::string out = folder_.File("out.csv");
  test::ProgramResult r = Cli({form_, "--csv", out});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output, "");
  const std::string expected = ExpectedCsv(nullptr);
  EXPECT_EQ(test::ReadFile(out), expected);
  // The first 32 characters are the header row; the name appears with the file name's
  // capitalisation, not formRef's.
  EXPECT_EQ(expected.compare(0, 32, "DocID# Abcd1234,,,,,,,,,,,,,,,\nK"), 0);
  EXPECT_NE(expected.find("\nbox1_1,1,T,R,Mixed,,,,,"), std::string::npos);
  // The commas of the description and of the default value "1,000" are absent from the row.
  EXPECT_NE(expected.find(",Dollars no cents,1000,\n"), std::string::npos);
}

TEST_F(CliSpec, TagsFileRenamesTheBoxes) {
  const std::string tags = folder_.File("tags.map");
  ASSERT_TRUE(test::WriteFile(tags, "box1_2:Second\nbox3_1:Code\n"));
  const std::string out = folder_.File("out.csv");
  // The tags option may come before the form path; order of options is free.
  test::ProgramResult r = Cli({"--tags", tags, form_, "--csv", out});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // The same renames given as comma-separated text must give the same CSV as the newline-separated
  // tags file.
  const TagMap map = ParseTagMapText("box1_2:Second,box3_1:Code");
  const std::string expected = ExpectedCsv(&map);
  EXPECT_EQ(test::ReadFile(out), expected);
  EXPECT_NE(expected.find("\n\nCode,3,B,"), std::string::npos);
}

TEST_F(CliSpec, XlsxIsWritten) {
  const std::string out = folder_.File("out.xlsx");
  test::ProgramResult r = Cli({form_, "--xlsx", out});
  ASSERT_EQ(r.exitCode, 0) << r.output;
  // An XLSX file is a ZIP archive, so it starts with the ZIP local-file signature.
  EXPECT_EQ(test::ReadFile(out).compare(0, 4, "PK\x03\x04"), 0);
}

TEST_F(CliSpec, RefusedInputsWriteNothing) {
  const std::string out = folder_.File("out.csv");
  // The tags file does not exist, so the whole run is refused with exit code 1 and a message
  // naming that file.
  test::ProgramResult r = Cli({form_, "--csv", out, "--tags", folder_.File("missing.map")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("missing.map"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("(Error)"), std::string::npos) << r.output;
  EXPECT_EQ(Cli({folder_.File("missing.zip"), "--csv", out}).exitCode, 1);
  // Neither refused run created the output CSV, so reading it gives an empty string.
  EXPECT_TRUE(test::ReadFile(out).empty());

  // The output path lies in a folder that does not exist, so writing fails after the inputs were
  // accepted.
  r = Cli({form_, "--xlsx", folder_.File("no/folder.xlsx")});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(r.output.find("Error writing file: " + folder_.File("no/folder.xlsx")), std::string::npos)
      << r.output;
}

TEST_F(CliSpec, UsageErrors) {
  const std::string out = folder_.File("out.csv");
  // In order: no arguments, no output option, an option missing its value, two outputs, a repeated
  // output, tags without a path, two forms, and an unknown option.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {form_},
      {form_, "--csv"},
      {form_, "--csv", out, "--xlsx", out},
      {form_, "--csv", out, "--csv", out},
      {form_, "--csv", out, "--tags"},
      {form_, form_, "--csv", out},
      {form_, "--csv", out, "--bogus"},
  };
  for (const auto& args : cases) {
    test::ProgramResult r = Cli(args);
    EXPECT_EQ(r.exitCode, 2) << testing::PrintToString(args);
    EXPECT_NE(r.output.find("usage: quadrata-cli spec"), std::string::npos) << r.output;
  }
}

}  // namespace
}  // namespace quadrata
