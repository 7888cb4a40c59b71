/*
 * Runs the quadrata-cli program as a child process and checks its compare and previous commands by
 * exit code and printed output. WriteForm builds the inputs as one-page forms with a text box per
 * given name and a chosen form reference. compare prints the added and deleted box names, or a
 * message followed by "(ERROR)" with exit code 1, and a wrong argument count gives exit code 2
 * with usage text. previous prints a path in the work folder, which the CliPrevious fixture points
 * at a temporary folder through QUADRATA_CONFIG.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixtures/minimal_pdf.h"
#include "support/ruby_form_fixtures.h"
#include "support/run_program.h"
#include "support/temp_folder.h"
#include "support/zip_fixtures.h"

namespace quadrata {
namespace {

test::ProgramResult Cli(std::vector<std::string> arguments) {
  // The program path goes in front as the first argument, ahead of the command and its files.
  arguments.insert(arguments.begin(), QUADRATA_CLI_PATH);
  return test::RunProgram(arguments);
}

// One page with one text box per name on page 1, tagged with formRef. Returns false when writing
// fails, so callers can ASSERT on it.
bool WriteForm(const std::string& path, const std::string& formRef, const std::vector<std::string>& names) {
  FormDocument form;
  form.ResetPages(1);
  for (const std::string& name : names) test::AddText(form, 1, name);
  form.formRef = formRef;
  return test::WriteRubyFormFile(path, form);
}

TEST(CliCompare, PrintsWhatTheNewFormAddedAndDeleted) {
  test::TempFolder folder;
  ASSERT_TRUE(WriteForm(folder.File("old.zip"), "abcd0001", {"box1", "box2", "box4"}));
  ASSERT_TRUE(WriteForm(folder.File("new.zip"), "abcd0002", {"box1", "box3", "box5"}));
  test::ProgramResult result = Cli({"compare", folder.File("old.zip"), folder.File("new.zip")});
  EXPECT_EQ(result.exitCode, 0);
  // Old holds box1, box2 and box4 and new holds box1, box3 and box5, so box1 appears in neither
  // list. Lines end with CR LF and an empty line separates the two sections, while comparing a
  // file with itself prints nothing, not even the headings.
  EXPECT_EQ(result.output, "Added\r\nbox3\r\nbox5\r\n\r\nDeleted\r\nbox2\r\nbox4\r\n");

  result = Cli({"compare", folder.File("new.zip"), folder.File("new.zip")});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, "");
}

TEST(CliCompare, AFileThatCannotBeLoadedIsRefusedWithItsMessage) {
  test::TempFolder folder;
  ASSERT_TRUE(WriteForm(folder.File("good.zip"), "abcd0001", {"box1"}));
  ASSERT_TRUE(test::WriteFile(folder.File("broken.zip"), "PK\x03\x04 cut short"));
  // A zip holding only a valid PDF has no boxes, which gives a different message from a file that
  // is no zip at all.
  ASSERT_TRUE(test::MakeZip(folder.File("empty.zip"), {{"doc.pdf", fixtures::MakeMinimalPdf({{612, 792}})}}));
  struct Case {
    std::string oldForm;
    std::string newForm;
    std::string message;
  } cases[] = {
      {folder.File("broken.zip"), folder.File("good.zip"), "Document does not contain a valid pdf file."},
      {folder.File("good.zip"), folder.File("missing.zip"), "Document does not contain a valid pdf file."},
      {folder.File("good.zip"), folder.File("empty.zip"), "Document does not contain any boxes."},
  };
  // A missing file is reported with the same PDF message as a truncated zip, and each failure ends
  // with "(ERROR)" on its own line.
  for (const Case& c : cases) {
    test::ProgramResult result = Cli({"compare", c.oldForm, c.newForm});
    EXPECT_EQ(result.exitCode, 1) << c.oldForm << " " << c.newForm;
    EXPECT_EQ(result.output, c.message + "\n(ERROR)\n") << c.oldForm << " " << c.newForm;
  }
}

TEST(CliCompare, TakesTwoFiles) {
  test::ProgramResult result = Cli({"compare", "one.zip"});
  EXPECT_EQ(result.exitCode, 2);
  EXPECT_NE(result.output.find("usage: quadrata-cli compare OLD NEW"), std::string::npos);
}

// The work folder follows [PATHS] TempRoot of the configuration the program reads.
class CliPrevious : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(test::WriteFile(temp_.File("config.ini"), "[PATHS]\nTempRoot=" + temp_.Path() + "\n"));
    // Overwrites any earlier value, and TearDown removes it so it does not carry over into later
    // tests.
    setenv("QUADRATA_CONFIG", temp_.File("config.ini").c_str(), 1);
  }
  void TearDown() override { unsetenv("QUADRATA_CONFIG"); }
  std::string Work(const std::string& name) const { return temp_.File("work/" + name); }

  test::TempFolder temp_;
  // Input forms live apart from the work folder, so a form found by previous can only come from
  // the work folder.
  test::TempFolder forms_;
};

TEST_F(CliPrevious, PrintsThePreviousRevisionOfTheFormReference) {
  ASSERT_TRUE(WriteForm(forms_.File("Abcd0005.zip"), "abcd0005", {"box1"}));
  test::ProgramResult result = Cli({"previous", forms_.File("Abcd0005.zip")});
  EXPECT_EQ(result.exitCode, 0);
  // abcd0005 gives abcd0004: the path is lower case though the file name starts upper case, and it
  // is printed even though no such file exists.
  EXPECT_EQ(result.output, Work("abcd0004.zip") + "\n");

  // The reference comes from the form, not from its file name.
  ASSERT_TRUE(WriteForm(forms_.File("copy of form.zip"), "efgh0010", {"box1"}));
  // Because efgh0009_mod.zip exists in the work folder, its name is printed instead of a plain
  // efgh0009.zip.
  ASSERT_TRUE(WriteForm(Work("efgh0009_mod.zip"), "efgh0009", {"box1"}));
  result = Cli({"previous", forms_.File("copy of form.zip")});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, Work("efgh0009_mod.zip") + "\n");
}

TEST_F(CliPrevious, AFirstRevisionHasNone) {
  ASSERT_TRUE(WriteForm(forms_.File("Abcd0000.zip"), "abcd0000", {"box1"}));
  // Revision 0000 has no predecessor, which is no error: exit code 0 and no output.
  test::ProgramResult result = Cli({"previous", forms_.File("Abcd0000.zip")});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.output, "");
}

TEST_F(CliPrevious, AFileThatIsNoFormIsRefused) {
  ASSERT_TRUE(test::WriteFile(forms_.File("x.zip"), "text"));
  // Text that is no zip gives exit code 1 and "Invalid file format.", not the PDF message that
  // compare prints.
  test::ProgramResult result = Cli({"previous", forms_.File("x.zip")});
  EXPECT_EQ(result.exitCode, 1);
  EXPECT_NE(result.output.find("Invalid file format."), std::string::npos);
}

}  // namespace
}  // namespace quadrata
