// quadrata-cli's JavaScript subcommands on real form files: convert-script and run-js.
#include <gtest/gtest.h>

#include "document/form_file.h"
#include "model/prompter.h"
#include "pdf/tam_pdf_engine.h"
#include "support/ruby_form_fixtures.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace quadrata {
namespace {

using test::AddCid;
using test::AddText;

class JsCli : public ::testing::Test {
 protected:
  void SetUp() override {
    // Every test here runs node through the CLI, so all of them skip without it.
    if (!test::HaveProgram("node")) GTEST_SKIP() << "node is not installed";
    old_ = SetPrompter(&prompter_);
  }
  void TearDown() override {
    if (old_) SetPrompter(old_);
  }

  // Builds a two-page form with the given Ruby calculations, writes it as Abcd1234.zip, and opens
  // it once through the CLI before returning the path.
  std::string MakeForm(const std::string& calculations) {
    FormDocument form;
    form.ResetPages(2);
    AddText(form, 1, "box1_1", "1,000");
    AddText(form, 1, "box1_2", "2.5");
    AddText(form, 1, "box1_3");
    AddText(form, 2, "box2_1", "typed");
    // A CID box whose value "EIN" later shows up among the values run-js prints.
    AddCid(form, 2, "cid2_1", true, "EIN");
    form.formRef = "abcd1234";
    form.scripts.calculations = calculations;
    std::string path = folder_.File("Abcd1234.zip");
    EXPECT_TRUE(test::WriteRubyFormFile(path, form));
    // Opened once, so that the stored script is in the form every later opening keeps.
    EXPECT_EQ(Cli({"info", path}).exitCode, 0);
    return path;
  }

  // Takes the arguments by value so the CLI path can be put in front without touching the caller's
  // list.
  test::ProgramResult Cli(std::vector<std::string> args) {
    args.insert(args.begin(), QUADRATA_CLI_PATH);
    return test::RunProgram(args);
  }

  struct Scripts {
    std::string ruby, js;
  };
  Scripts Read(const std::string& path) {
    FormDocument doc;
    EXPECT_EQ(OpenFormFile(doc, path, TamXPdf::DefaultEngine()), OpenResult::Ok);
    // Opens the form through the library, not the CLI, so the stored scripts are read directly.
    Scripts s{doc.RubyScript(), doc.JsScript()};
    CloseFormFile(doc);
    return s;
  }

  test::TempFolder folder_;
  RecordingPrompter prompter_;
  Prompter* old_ = nullptr;
};

TEST_F(JsCli, ConvertScriptThenRunJsGivesTheRubyValues) {
  const std::string path = MakeForm("total = box1_1.to_f + box1_2.to_f\nprint \"box1_3\", $CUR % total\n");
  const Scripts before = Read(path);
  // A form written with only Ruby calculations has no JavaScript until convert-script adds it.
  ASSERT_TRUE(before.js.empty());

  test::ProgramResult converted = Cli({"convert-script", path});
  ASSERT_EQ(converted.exitCode, 0) << converted.output;
  const Scripts after = Read(path);
  EXPECT_EQ(after.ruby, before.ruby) << "the Ruby script is carried unchanged";
  // The converted script must keep Ruby's two-decimal float formatting as a call with precision 2.
  EXPECT_NE(after.js.find("rb_format_f(total, 2)"), std::string::npos) << after.js;
  EXPECT_EQ(after.js.find("#region Field Data"), std::string::npos) << "stored normalised";

  test::ProgramResult run = Cli({"run-js", path});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // box1_1 holds "1,000" and box1_2 "2.5", and 1002.50 shows the comma was read as a thousands
  // separator.
  EXPECT_NE(run.output.find("box1_3=1002.50\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("box2_1=typed\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("cid2_1=EIN\n"), std::string::npos) << run.output;
  // Input boxes are reported with their text unchanged, comma included.
  EXPECT_NE(run.output.find("box1_1=1,000\n"), std::string::npos) << run.output;

  test::ProgramResult again = Cli({"convert-script", path});
  // A form that already has JavaScript is refused with exit code 1, not converted a second time.
  EXPECT_EQ(again.exitCode, 1);
  EXPECT_NE(again.output.find("already a JavaScript form"), std::string::npos);
}

TEST_F(JsCli, UntranslatableCalculationsLeaveTheFormAsItWas) {
  // upcase is a calculation the conversion cannot translate, so convert-script must fail.
  const std::string path = MakeForm("print \"box1_3\", box1_1.upcase\n");
  const std::string bytes = test::ReadFile(path);
  test::ProgramResult r = Cli({"convert-script", path});
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_NE(
      r.output.find("There was an error during the conversion.  Defaulting to empty JavaScript template."),
      std::string::npos)
      << r.output;
  // Comparing whole file bytes shows the failed conversion saved nothing at all.
  EXPECT_TRUE(test::ReadFile(path) == bytes) << "the form file changed";
}

TEST_F(JsCli, RunJsOnARubyFormRunsItsConversion) {
  const std::string path = MakeForm("print \"box1_3\", box1_2.to_f * 4\n");
  const std::string bytes = test::ReadFile(path);
  test::ProgramResult run = Cli({"run-js", path});
  ASSERT_EQ(run.exitCode, 0) << run.output;
  // 2.5 times 4 comes out as "10.0", so run-js on a Ruby-only form runs a conversion made in
  // memory.
  EXPECT_NE(run.output.find("box1_3=10.0\n"), std::string::npos) << run.output;
  EXPECT_TRUE(test::ReadFile(path) == bytes) << "running does not save";
}

TEST_F(JsCli, UsageAndMissingFiles) {
  // Too few or too many arguments give exit code 2, while a missing form file gives 1.
  EXPECT_EQ(Cli({"run-js"}).exitCode, 2);
  EXPECT_EQ(Cli({"run-js", "a", "b"}).exitCode, 2);
  EXPECT_EQ(Cli({"convert-script"}).exitCode, 2);
  EXPECT_EQ(Cli({"run-js", folder_.File("missing.zip")}).exitCode, 1);
  EXPECT_EQ(Cli({"convert-script", folder_.File("missing.zip")}).exitCode, 1);
}

}  // namespace
}  // namespace quadrata
