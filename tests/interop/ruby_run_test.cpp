// The built Ruby scripts against the real interpreter: they compile, they compute, and the runner
// copes with scripts that fail, never end or print a lot.
#include <gtest/gtest.h>

#include <chrono>
#include <tuple>

#include "runners/ruby_runner.h"
#include "scripts/ruby/cid_blocks.h"
#include "scripts/ruby/ruby_script.h"
#include "support/ruby_form_fixtures.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace quadrata {
namespace {

using test::AddBarcode;
using test::AddCid;
using test::AddText;

// Each test starts from a default RubyConfig: SetUp skips when ruby is not on PATH, saves the
// current global config in saved_ and resets it, and TearDown restores the saved one, so a test
// that changes timeoutSeconds or command leaves nothing behind for the next.
class RubyRun : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::HaveProgram("ruby")) GTEST_SKIP() << "ruby is not installed";
    // The save must come before the reset, or TearDown would restore the defaults instead of the
    // config that was in force.
    saved_ = CurrentRubyConfig();
    CurrentRubyConfig() = RubyConfig{};
  }
  void TearDown() override { CurrentRubyConfig() = saved_; }

  // ruby -c over the text as the runner hands it over (bytes, not UTF-8).
  void ExpectSyntaxOk(const std::string& script, const std::string& what) {
    ASSERT_TRUE(test::WriteFile(folder_.File("check.rb"), script));
    // -c only checks the syntax and never runs the script; check.rb is overwritten by each call.
    test::ProgramResult r = test::RunProgram({"ruby", "-Kn", "-c", folder_.File("check.rb")});
    EXPECT_EQ(r.exitCode, 0) << what << "\n" << r.output;
    // Both the exit code and the printed confirmation are required for the script to count as
    // compiling.
    EXPECT_NE(r.output.find("Syntax OK"), std::string::npos) << what;
  }

  test::TempFolder folder_;
  RubyConfig saved_;
};

// Two pages of boxes whose values test parsing and quoting: a thousands comma, a quote with
// backslashes, a lone high byte, and a value just off a rounding half; box1_3, box2_2 and box2_3
// start empty for the calculations to fill, and one visible and one hidden identifier box are
// added last.
void MakeRichForm(FormDocument& doc) {
  doc.ResetPages(2);
  AddText(doc, 1, "box1_1", "1,234.50");
  AddText(doc, 1, "box1_2", "10");
  AddText(doc, 1, "box1_3");
  AddText(doc, 1, "box1_4", "it's a \\ back'slash\\");
  AddText(doc, 1, "box1_5", "caf\xe9");
  AddText(doc, 2, "box2_1", "2.675");
  AddText(doc, 2, "box2_2");
  AddText(doc, 2, "box2_3");
  AddBarcode(doc, 2, "box2_4", "BC");
  AddCid(doc, 1, "cid1_1", true, "EIN");
  AddCid(doc, 2, "cid2_1", false, "SSN", "hidden value");
  // Each print "name", value sets the box of that name; "nosuchbox" names no box and is expected
  // to be dropped, and the barcode box box2_4 receives box1_4's text with its quote and
  // backslashes.
  doc.scripts.calculations =
      "box1_3 = $CUR % (box1_1.to_f + box1_2.to_f)\n"
      "print \"box1_3\", box1_3\n"
      "box2_2 = $CUR % box2_1\n"
      "print \"box2_2\", box2_2\n"
      "box2_3 = box1_5 + '!' + Individual.new.first_name + Equifax.new.WY_city\n"
      "print \"box2_3\", box2_3\n"
      "print \"nosuchbox\", 'ignored'\n"
      "print \"box2_4\", box1_4\n";
}

TEST_F(RubyRun, EveryBuiltScriptCompiles) {
  {
    FormDocument empty;
    empty.ResetPages(1);
    // Every build in these tests follows a fresh PrepareForRubyBuild on the same document.
    PrepareForRubyBuild(empty);
    ExpectSyntaxOk(BuildRubyScript(empty, true), "no boxes, full");
    PrepareForRubyBuild(empty);
    ExpectSyntaxOk(BuildRubyScript(empty, false), "no boxes");
  }
  for (bool visibleCid : {false, true}) {
    FormDocument doc;
    MakeRichForm(doc);
    // The extra identifier's value holds a quote and ends in a backslash, so the generated Ruby
    // literal must escape both to parse, whether the box is hidden or visible.
    AddCid(doc, 2, "cid2_2", visibleCid, "O'Ref\\");
    doc.cidCheckSetting = "$MAX_CID_CHECK = 5";
    PrepareForRubyBuild(doc);
    ExpectSyntaxOk(BuildRubyScript(doc, true), "rich form, full");
    PrepareForRubyBuild(doc);
    ExpectSyntaxOk(BuildRubyScript(doc, false), "rich form");
    // The Win32API call is only syntax checked here, never run.
    doc.scripts.calculations = "mb = Win32API.new('user32', 'MessageBox', ['L'], 'L')\n";
    PrepareForRubyBuild(doc);
    ExpectSyntaxOk(BuildRubyScript(doc, true), "calculations calling Win32API");
  }
}

TEST_F(RubyRun, FormWithCalculationsAndCidBoxesGetsItsValues) {
  FormDocument doc;
  MakeRichForm(doc);
  RubyRunReport report;
  PrepareForRubyBuild(doc);
  // Depth 0 allows retries, yet exactly one run is expected because the full script reports done
  // the first time.
  ASSERT_TRUE(RunRubyScript(doc, BuildRubyScript(doc, true), 0, &report)) << report.lastOutput;
  EXPECT_EQ(report.runs, 1);
  EXPECT_TRUE(report.done) << report.lastOutput;
  // The expectation implies the built script's to_f skips thousands commas: 1234.50 + 10 = 1244.5,
  // which $CUR shows with two decimals as "1244.50".
  EXPECT_EQ(doc.FindBox("box1_3")->data, "1244.50") << "commas ignored by to_f";
  // 2.675 is held in binary just below 2.675, so a plain two-decimal format would give "2.67"; the
  // expected "2.68" shows $CUR moves the amount away from zero before formatting.
  EXPECT_EQ(doc.FindBox("box2_2")->data, "2.68") << "formatted amounts are nudged away from zero";
  EXPECT_EQ(doc.FindBox("box2_3")->data, "caf\xe9!") << "bytes pass through unchanged";
  EXPECT_EQ(doc.FindBox("box2_4")->data, "it's a \\ back'slash\\");
  EXPECT_EQ(doc.FindBox("cid1_1")->data, "EIN") << "a visible identifier box reports its value";
  EXPECT_EQ(doc.FindBox("cid2_1")->data, "hidden value");
  // MakeRichForm never adds box1_65535, yet the test reads it after the run; with the full script
  // it ends at "0".
  EXPECT_EQ(doc.FindBox("box1_65535")->data, "0");
  // report.values holds only printed pairs that reach a real box, in print order: the visible
  // identifier box before the calculations' own prints, nosuchbox dropped, and the hidden
  // identifier absent though its box keeps its value.
  std::vector<std::pair<std::string, std::string>> expected = {{"cid1_1", "EIN"},
                                                               {"box1_3", "1244.50"},
                                                               {"box2_2", "2.68"},
                                                               {"box2_3", "caf\xe9!"},
                                                               {"box2_4", "it's a \\ back'slash\\"}};
  EXPECT_EQ(report.values, expected);
}

TEST_F(RubyRun, MissingIdentifierWarnsThroughTheWin32ApiStandIn) {
  // The stored (not full) script leaves the identifier undefined, as an old forms runtime would.
  FormDocument doc;
  doc.ResetPages(1);
  AddText(doc, 1, "box1_1");
  AddCid(doc, 1, "cid1_1", true);
  doc.cidCheckSetting = "$MAX_CID_CHECK = 5";
  doc.scripts.calculations = "box1_1 = 'after'\nprint \"box1_1\", box1_1";
  PrepareForRubyBuild(doc);
  std::string script = BuildRubyScript(doc, false);
  // Starting the counter in box1_65535 at "2", the run leaves "3" and prints no warning; starting
  // at "4", it wraps to "0" and the output carries the warning; box1_1 is set by the calculations
  // either way.
  for (const auto& [counter, next, warned] : {std::tuple{"2", "3", false}, std::tuple{"4", "0", true}}) {
    RubyRunReport report;
    // The counter assignment goes in front of the script so it is in place before any of the
    // script's own lines run.
    ASSERT_TRUE(RunRubyScript(doc, std::string("box1_65535 = '") + counter + "'\n" + script, 0, &report));
    ASSERT_TRUE(report.done) << report.lastOutput;
    EXPECT_EQ(doc.FindBox("box1_65535")->data, next);
    EXPECT_EQ(doc.FindBox("box1_1")->data, "after");
    EXPECT_EQ(report.lastOutput.find("This document will not function properly") != std::string::npos, warned)
        << report.lastOutput;
  }
}

TEST_F(RubyRun, ChildSeesOnlyItsOneVariable) {
  FormDocument doc;
  doc.ResetPages(1);
  AddText(doc, 1, "env");
  ASSERT_TRUE(
      RunRubyScript(doc, "$,=\"\\x02\"\n$\\=\"\\x03\\n\"\nprint \"env\", ENV.to_a.flatten.join('|')"));
  // The expected text is a single name and value, so the child runs with exactly one environment
  // variable.
  EXPECT_EQ(doc.FindBox("env")->data, "BHI|VHJGKWMS");
}

TEST_F(RubyRun, ScriptThatNeverFinishesIsRunElevenTimes) {
  FormDocument doc;
  doc.ResetPages(1);
  AddText(doc, 1, "box1_1", "before");
  std::string counter = folder_.File("runs");
  // Every run appends one x to the counter file and prints a value, then exit!(0) ends the process
  // at once without reporting done, so each run counts as unfinished.
  std::string script = "$,=\"\\x02\"\n$\\=\"\\x03\\n\"\nFile.open('" + counter +
                       "', 'a') { |f| f.write('x') }\nprint \"box1_1\", 'set'\nexit!(0)\n";
  RubyRunReport report;
  EXPECT_TRUE(RunRubyScript(doc, script, 0, &report));
  // From depth 0 the runner tries eleven times and from depth 7 four times, consistent with one
  // run for each depth up to 10.
  EXPECT_EQ(report.runs, 11);
  EXPECT_EQ(test::ReadFile(counter), std::string(11, 'x'));
  EXPECT_FALSE(report.done);
  EXPECT_EQ(doc.FindBox("box1_1")->data, "before") << "a run without done sets nothing";

  RubyRunReport fromDepth;
  EXPECT_TRUE(RunRubyScript(doc, "exit!(0)", 7, &fromDepth));
  EXPECT_EQ(fromDepth.runs, 4);
}

TEST_F(RubyRun, EndlessScriptIsStoppedAtTheTimeLimitAndNotRetried) {
  // A one-second limit keeps the test short; the script prints and flushes a value, spawns a
  // 30-second sleep sharing its stdout, then loops forever.
  CurrentRubyConfig().timeoutSeconds = 1;
  FormDocument doc;
  doc.ResetPages(1);
  AddText(doc, 1, "box1_1", "before");
  // The grandchild keeps the output pipe open; the limit must end it too.
  std::string script =
      "$,=\"\\x02\"\n$\\=\"\\x03\\n\"\nprint \"box1_1\", 'set'\n$stdout.flush\n"
      "spawn('/bin/sleep', '30')\nloop { }\n";
  RubyRunReport report;
  auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(RunRubyScript(doc, script, 0, &report));
  auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  // A run stopped by the time limit is not retried, and the value it printed is not applied.
  EXPECT_EQ(report.runs, 1);
  EXPECT_EQ(report.stop, RubyStop::TimeLimit);
  EXPECT_EQ(doc.FindBox("box1_1")->data, "before");
  // Ten seconds is well under the grandchild's 30-second sleep, so passing shows the run did not
  // wait for that pipe to close.
  EXPECT_LT(seconds, 10.0) << "the run must not wait for the grandchild";
}

TEST_F(RubyRun, LargeScriptWithLargeOutputComesBackWhole) {
  FormDocument doc;
  doc.ResetPages(1);
  const int kBoxes = 4000;
  std::string printing;
  for (int i = 1; i <= kBoxes; ++i) {
    std::string name = "box1_" + std::to_string(i);
    // Each box holds 300 copies of one letter plus its number; box 4000 gets 'a' + 4000 % 26 = 'a'
    // + 22 = 'w', which upcase turns into the expected 300 W's followed by "4000".
    AddText(doc, 1, name, std::string(300, static_cast<char>('a' + i % 26)) + std::to_string(i));
    printing += "print \"" + name + "\", " + name + ".upcase\n";
  }
  doc.scripts.calculations = printing;
  PrepareForRubyBuild(doc);
  std::string script = BuildRubyScript(doc, true);
  // The printed values are about as large as the script, so the run only finishes if neither the
  // writing of the script nor the reading of the output is left blocked.
  ASSERT_GT(script.size(), 1u << 20) << "bigger than any pipe buffer";
  RubyRunReport report;
  ASSERT_TRUE(RunRubyScript(doc, script, 0, &report));
  ASSERT_TRUE(report.done);
  EXPECT_EQ(report.values.size(), static_cast<size_t>(kBoxes));
  EXPECT_EQ(doc.FindBox("box1_4000")->data, std::string(300, static_cast<char>('A' + 4000 % 26)) + "4000");
}

TEST_F(RubyRun, InterpreterThatReadsNothingDoesNotEndThisProgram) {
  // /bin/true leaves its input unread, so writing the script meets a closed pipe.
  CurrentRubyConfig().command = "/bin/true";
  FormDocument doc;
  doc.ResetPages(1);
  RubyRunReport report;
  // A 1 MiB script makes sure the write outlasts any pipe buffer and meets the closed end; the
  // test passes only if this process survives that.
  EXPECT_TRUE(RunRubyScript(doc, std::string(1 << 20, '#'), 0, &report));
  // Each run ends without reporting done, so it is retried like any unfinished run, eleven times
  // from depth 0.
  EXPECT_EQ(report.runs, 11);
}

}  // namespace
}  // namespace quadrata
