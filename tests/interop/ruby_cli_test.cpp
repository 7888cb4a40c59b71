// quadrata-cli's Ruby subcommands on real form files: script, run-ruby, test-data, migrate.
#include <gtest/gtest.h>

#include "document/form_file.h"
#include "model/prompter.h"
#include "pdf/tam_pdf_engine.h"
#include "scripts/ruby/cid_blocks.h"
#include "scripts/ruby/ruby_script.h"
#include "support/ruby_form_fixtures.h"
#include "support/run_program.h"
#include "support/temp_folder.h"
#include "support/zip_fixtures.h"

namespace quadrata {
namespace {

using test::AddCid;
using test::AddText;

class RubyCli : public ::testing::Test {
 protected:
  // This fixture has no skip in SetUp, so old_ is always set before TearDown restores it.
  void SetUp() override { old_ = SetPrompter(&prompter_); }
  void TearDown() override { SetPrompter(old_); }

  // A form named abcd1234 with a calculation and a company-identifier box, written as a form file.
  std::string MakeForm(const std::string& calculations =
                           "box1_3 = $CUR % (box1_1.to_f + box1_2.to_f)\n"
                           "print \"box1_3\", box1_3\n") {
    FormDocument form;
    form.ResetPages(2);
    AddText(form, 1, "box1_1", "1,000");
    AddText(form, 1, "box1_2", "2.5");
    AddText(form, 1, "box1_3");
    AddText(form, 2, "box2_1", "typed");
    AddCid(form, 2, "cid2_1", true, "EIN");
    form.formRef = "abcd1234";
    form.scripts.calculations = calculations;
    std::string path = folder_.File("Abcd1234.zip");
    EXPECT_TRUE(test::WriteRubyFormFile(path, form));
    return path;
  }

  test::ProgramResult Cli(std::vector<std::string> args) {
    args.insert(args.begin(), QUADRATA_CLI_PATH);
    return test::RunProgram(args);
  }

  test::TempFolder folder_;
  RecordingPrompter prompter_;
  Prompter* old_ = nullptr;
};

TEST_F(RubyCli, ScriptPrintsExactlyTheBuiltScript) {
  std::string path = MakeForm();
  FormDocument doc;
  ASSERT_EQ(OpenFormFile(doc, path, TamXPdf::DefaultEngine()), OpenResult::Ok);
  // The stored script is read before PrepareForRubyBuild, which can change the document before the
  // full build.
  std::string stored = doc.RubyScript();
  PrepareForRubyBuild(doc);
  std::string full = BuildRubyScript(doc, true);
  CloseFormFile(doc);

  test::ProgramResult plain = Cli({"script", path, "--ruby"});
  EXPECT_EQ(plain.exitCode, 0);
  // Without --full, the script subcommand prints exactly the stored Ruby script.
  EXPECT_EQ(plain.output, stored);
  test::ProgramResult withData = Cli({"script", "--ruby", "--full", path});
  EXPECT_EQ(withData.exitCode, 0);
  // The option order does not matter: --full before the path gives the same build as the library
  // with field data.
  EXPECT_EQ(withData.output, full);
  EXPECT_NE(full.find("\nbox1_1 = '1,000'\n"), std::string::npos);

  // Missing the language option or adding an unknown one is a usage error, exit code 2. A missing
  // file is exit code 1.
  EXPECT_EQ(Cli({"script", path}).exitCode, 2) << "the language must be named";
  EXPECT_EQ(Cli({"script", path, "--ruby", "--bogus"}).exitCode, 2);
  EXPECT_EQ(Cli({"script", folder_.File("missing.zip"), "--ruby"}).exitCode, 1);
}

TEST_F(RubyCli, RunRubyPrintsTheValuesItSet) {
  if (!test::HaveProgram("ruby")) GTEST_SKIP() << "ruby is not installed";
  std::string path = MakeForm();
  test::ProgramResult r = Cli({"run-ruby", path});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  // Only the CID box and the computed box are printed, cid2_1 first. Inputs such as box1_1 and
  // box2_1 are not listed.
  EXPECT_EQ(r.output, "cid2_1=EIN\nbox1_3=1002.50\n");

  std::string broken = MakeForm("raise 'broken'\n");
  test::ProgramResult failed = Cli({"run-ruby", broken});
  EXPECT_EQ(failed.exitCode, 1);
  // A script that raises makes run-ruby fail, and the message reports 11 runs before it gave up.
  EXPECT_NE(failed.output.find("did not run to its end in 11 runs"), std::string::npos) << failed.output;
}

TEST_F(RubyCli, TestDataSaveAndLoad) {
  if (!test::HaveProgram("ruby")) GTEST_SKIP() << "ruby is not installed";
  std::string path = MakeForm();
  std::string out = folder_.File("t.dat");
  test::ProgramResult saved = Cli({"test-data", "save", path, out});
  EXPECT_EQ(saved.exitCode, 0) << saved.output;
  EXPECT_EQ(test::ReadFile(out), "I1_1,\"1,000\"\nI1_2,\"2.5\"\nO1_3,\"1002.50\"\nI2_1,\"typed\"\n");

  // The input mixes spaces around "=", a quoted value, a CRLF ending, text around quotes, a line
  // with no "=", and a box that does not exist. The load still exits 0.
  test::WriteFile(folder_.File("in.dat"), "box1_1 = \"7\"\r\nbox2_1=say \"hi\"\nbad line\nbox9_1=1\n");
  test::ProgramResult loaded = Cli({"test-data", "load", path, folder_.File("in.dat")});
  EXPECT_EQ(loaded.exitCode, 0) << loaded.output;
  FormDocument doc;
  ASSERT_EQ(OpenFormFile(doc, path, TamXPdf::DefaultEngine()), OpenResult::Ok);
  EXPECT_EQ(doc.FindBox("box1_1")->data, "7");
  EXPECT_EQ(doc.FindBox("box2_1")->data, "hi");
  // A box not named in the input keeps its earlier value.
  EXPECT_EQ(doc.FindBox("box1_2")->data, "2.5");
  CloseFormFile(doc);

  EXPECT_EQ(Cli({"test-data", "load", path, folder_.File("missing.dat")}).exitCode, 1);
  EXPECT_EQ(Cli({"test-data", "save", path, folder_.File("no/such/folder/t.dat")}).exitCode, 1);
  // An unknown test-data action is a usage error, exit code 2.
  EXPECT_EQ(Cli({"test-data", "peek", path, out}).exitCode, 2);
}

TEST_F(RubyCli, MigrateRenamesAndWritesTheList) {
  FormDocument form;
  form.ResetPages(2);
  AddText(form, 1, "box1", "1");
  AddText(form, 2, "box2");
  form.formRef = "abcd1234";
  // The calculations use the old unsuffixed names, so the rename must also rewrite the script.
  form.scripts.calculations = "box2 = box1";
  std::string path = folder_.File("Abcd1234.zip");
  ASSERT_TRUE(test::WriteRubyFormFile(path, form));

  test::ProgramResult r = Cli({"migrate", path});
  EXPECT_EQ(r.exitCode, 0) << r.output;
  EXPECT_EQ(r.output, folder_.File("abcd1234_map.csv") + "\n");
  // Each box gets its page number appended, and the list goes to abcd1234_map.csv next to the form
  // with an OLD,NEW header.
  EXPECT_EQ(test::ReadFile(folder_.File("abcd1234_map.csv")), "OLD,NEW\nbox1,box1_1\nbox2,box2_1\n");
  test::ProgramResult script = Cli({"script", path, "--ruby"});
  EXPECT_NE(script.output.find("\nbox2_1 = box1_1\n"), std::string::npos) << script.output;

  // Nothing is left to rename; the boxes keep their previous names, so the list comes out the same.
  const std::string before = test::ReadFile(path);
  test::ProgramResult again = Cli({"migrate", path});
  EXPECT_EQ(again.exitCode, 0);
  // A second migrate leaves the form file byte-for-byte unchanged.
  EXPECT_EQ(test::ReadFile(path), before);
  EXPECT_EQ(test::ReadFile(folder_.File("abcd1234_map.csv")), "OLD,NEW\nbox1,box1_1\nbox2,box2_1\n");
  test::WriteFile(folder_.File("plain.zip"), "not a zip");
  // A file that is not an archive makes migrate fail with exit code 1.
  EXPECT_EQ(Cli({"migrate", folder_.File("plain.zip")}).exitCode, 1);
}

}  // namespace
}  // namespace quadrata
