// The converter differentially: each table entry of Ruby calculations is run by the real Ruby
// interpreter and, converted, by real node through the harness. Every box must end with the same value.
#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "converter/ruby_js_translator.h"
#include "converter/ruby_to_js.h"
#include "model/prompter.h"
#include "runners/js_harness.h"
#include "runners/ruby_runner.h"
#include "scripts/js/js_script.h"
#include "scripts/ruby/cid_blocks.h"
#include "scripts/ruby/ruby_script.h"
#include "support/ruby_form_fixtures.h"
#include "support/run_program.h"

namespace quadrata {
namespace {

// A build as the document layer makes one: the form brought in step with its script first.
std::string BuildPrepared(FormDocument& doc, bool fullData) {
  PrepareForJsBuild(doc);
  return BuildJsScript(doc, fullData);
}

// Inputs on page 1, results on page 2.
const std::vector<std::string> kInputs = {
    "1,234.50",   "10", "",    "3",     "2.675",   "-0.005", "abc",   "1_000.5e2",   "caf\xe9",
    "  12abc",    "-",  ".5",  "1e5",   "1.e5",    "+-1",    "0x1A",  "1,2,3.4,5",   "\t-3.5e-2x",
    "1__0",       "_1", "5e",  "1e400", "-7.5",    "0.125",  "1.005", "99999999999", "- 5",
    "0d12",       "1_", "2.5", "-0",    "  +.5e1", "1e-400", "-0d12", "0d_1",        "1234567890123456",
    "0.00012345", "-.5"};
// Twelve result boxes, box2_1 to box2_12, the most any case prints to.
constexpr int kOutputs = 12;

// Page 1 gets one box per kInputs entry, box1_1 to box1_38 in table order (box1_2 is "10", box1_3
// empty, box1_4 "3", box1_5 "2.675", box1_7 "abc"); page 2's outputs start as "unset", so a box
// neither side prints still compares equal.
void MakeForm(FormDocument& doc) {
  doc.ResetPages(2);
  for (size_t i = 0; i < kInputs.size(); ++i)
    test::AddText(doc, 1, "box1_" + std::to_string(i + 1), kInputs[i]);
  for (int i = 1; i <= kOutputs; ++i) test::AddText(doc, 2, "box2_" + std::to_string(i), "unset");
}

// Pairs come in doc.Names() order; both documents are made by MakeForm with the same boxes, so the
// two lists line up index by index.
std::vector<std::pair<std::string, std::string>> BoxValues(const FormDocument& doc) {
  std::vector<std::pair<std::string, std::string>> values;
  for (const auto& [name, entry] : doc.Names()) values.emplace_back(name, entry.box->data);
  return values;
}

// name becomes the test's suffix; ruby is the calculations text run on both sides.
struct Case {
  const char* name;
  std::string ruby;
};

// gtest prints a parameter through this, so a failure shows the case name instead of the whole
// script.
void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// All inputs through one expression, joined with "|" into box2_1 so that none is overwritten.
std::string Joined(const std::string& expression) {
  // One running string collects all 38 results and is printed once, so they all land in box2_1.
  std::string ruby = "all = \"\"\n";
  for (size_t i = 1; i <= kInputs.size(); ++i) {
    std::string e = expression;
    // Every @ becomes the box name; the search restarts from the beginning, which ends because a
    // box name holds no @.
    for (size_t at = e.find('@'); at != std::string::npos; at = e.find('@')) {
      e.replace(at, 1, "box1_" + std::to_string(i));
    }
    // Parentheses keep the expression whole and to_s turns numbers into text before joining; for
    // box1_1 and "@.to_f" the line reads all = all + (box1_1.to_f).to_s + "|".
    ruby += "all = all + (" + e + ").to_s + \"|\"\n";
  }
  return ruby + "print \"box2_1\", all\n";
}

// Many amounts near the halves that rounding and formatting must settle as Ruby does.
std::string Amounts(const std::string& expression) {
  std::string ruby = "all = \"\"\n";
  // i runs -60, -53, ..., 395; i / 100 gives the whole part, the tens digit of |i % 100| the first
  // decimal, and each tail finishes the fraction, so i = 157 with tail "45" yields "1.545".
  for (int i = -60; i <= 400; i += 7) {
    for (const char* tail : {"5", "05", "45", "4999999", "0000001"}) {
      std::string amount = std::to_string(i / 100) + "." + std::to_string(std::abs(i % 100) / 10) + tail;
      // Every negative i here has whole part 0, and std::to_string(0) carries no sign, so it is
      // put back: i = -53 with tail "5" gives "-0.55".
      if (i < 0 && i / 100 == 0) amount = "-" + amount;
      std::string e = expression;
      // The amount is pasted in as a literal, so "@.round(2)" becomes for example 1.545.round(2),
      // with no box involved.
      for (size_t at = e.find('@'); at != std::string::npos; at = e.find('@')) e.replace(at, 1, amount);
      ruby += "all = all + (" + e + ").to_s + \"|\"\n";
    }
  }
  return ruby + "print \"box2_1\", all\n";
}

std::vector<Case> Cases() {
  // Amounts cases probe rounding, formatting and integer truncation near halves; Joined cases push
  // every input through one conversion; the rest print single edge cases such as $CUR % nil,
  // negative modulo, where float text switches to exponents and the truthiness of 0 and ""; the
  // last case already sets the print separators itself.
  return {
      {"amounts_round", Amounts("@.round(2)")},
      {"amounts_round_1", Amounts("(@ * 3).round(1)")},
      {"amounts_round_0", Amounts("@.round")},
      {"amounts_currency", Amounts("$CUR % @")},
      {"amounts_format_1", Amounts("\"%0.1f\" % (@ / 7)")},
      {"amounts_to_s", Amounts("@ * 1.1")},
      {"amounts_integer", Amounts("(@ * 1000).to_i / 7 + (@ * 1000).to_i % 7")},
      {"sum_with_commas", "print \"box2_1\", box1_1.to_f + box1_2.to_f\n"},
      {"currency",
       "print \"box2_1\", $CUR % (box1_1.to_f * 3)\nprint \"box2_2\", $CUR % box1_1\n"
       "print \"box2_3\", $CUR % -0.001\nprint \"box2_4\", $CUR % 0.125\n"
       "print \"box2_5\", $CUR % 1.005\nprint \"box2_6\", \"%0.3f\" % 2.0005\n"
       "print \"box2_7\", \"%0.0f\" % 0.49999999\nprint \"box2_8\", \"%0.0f\" % 2.49999999\n"
       "print \"box2_9\", \"%.1f\" % box1_5\nprint \"box2_10\", $CUR % nil\n"
       "print \"box2_11\", $CUR % 12345678901234567890.0\nprint \"box2_12\", \"%f\" % 1\n"},
      {"to_f_of_every_input", Joined("@.to_f")},
      {"to_i_of_every_input", Joined("@.to_i")},
      {"round_of_every_input", Joined("@.to_f.round(2)")},
      {"currency_of_every_input", Joined("$CUR % @")},
      {"integer_division",
       "print \"box2_1\", box1_2.to_i / 3\nprint \"box2_2\", -7 / 2\n"
       "print \"box2_3\", -7 % 3\nprint \"box2_4\", 7.0 / 2\nprint \"box2_5\", 7 / 2.0\n"
       "print \"box2_6\", 7 % -3\nprint \"box2_7\", -7.5 % 2\nprint \"box2_8\", 7.5 % -2\n"
       "print \"box2_9\", (0 * -3).to_f\nprint \"box2_10\", -(box1_3.to_i).to_f\n"
       "print \"box2_11\", 1 / 0.0\nprint \"box2_12\", -2.abs\n"},
      {"rounding",
       "print \"box2_1\", box1_5.to_f.round(2)\nprint \"box2_2\", 2.5.round\n"
       "print \"box2_3\", -2.5.round\nprint \"box2_4\", 1.23456.round(3)\n"
       "print \"box2_5\", 10.0.round(1)\nprint \"box2_6\", 0.5.round\nprint \"box2_7\", 1.5.round(0)\n"
       "print \"box2_8\", -1e-12.round(2)\nprint \"box2_9\", 1e-12.round(2)\n"
       "print \"box2_10\", 123456.789.round(14)\nprint \"box2_11\", 7.round(2)\n"
       "print \"box2_12\", 0.285.round(2)\n"},
      {"float_to_s",
       "print \"box2_1\", 1e16\nprint \"box2_2\", 1e15\nprint \"box2_3\", 0.0001\n"
       "print \"box2_4\", 0.00001\nprint \"box2_5\", 100.0\nprint \"box2_6\", 1.0 / 3\n"
       "print \"box2_7\", -0.0\nprint \"box2_8\", 123456789.0 * 1000\n"
       "print \"box2_9\", 1e15 + 0.3\nprint \"box2_10\", 1.5e300 * 1e10\n"
       "print \"box2_11\", 2.0e-7\nprint \"box2_12\", 1e100\n"},
      {"conditions",
       "if box1_2.to_i > 5\n  print \"box2_1\", \"big\"\nelsif box1_2.to_i > 2\n  print \"box2_1\", \"mid\"\n"
       "else\n  print \"box2_1\", \"small\"\nend\n"
       "unless box1_3 == \"\"\n  print \"box2_2\", \"filled\"\nelse\n  print \"box2_2\", \"empty\"\nend\n"
       "print \"box2_3\", \"yes\" if box1_7 < \"b\"\nprint \"box2_4\", \"no\" unless box1_4 == \"3\"\n"
       "print \"box2_5\", box1_3 ? \"truthy\" : \"falsy\"\nprint \"box2_6\", (1 == 1.0) ? \"eq\" : \"ne\"\n"
       "print \"box2_7\", true\nprint \"box2_8\", 5 > 3 && !(2 > 3) || false\n"
       "print \"box2_9\", (not box1_2 == \"10\") ? 1 : 2\nprint \"box2_10\", box1_2 == 10\n"
       "print \"box2_11\", 0 ? \"zero is true\" : \"zero is false\"\n"
       "if box1_2.to_i > 1 and box1_4.to_i > 1 or false then print \"box2_12\", \"both\" end\n"},
      {"variables_and_assignment",
       "# running total\nt = 0\nt += box1_2.to_i\nt *= 3\nt -= 1\nprint \"box2_1\", t\n"
       "x = nil\nprint \"box2_2\", x\nbox1_4 = box1_4.to_f * 2\nprint \"box2_3\", box1_4\n"
       "s = box1_7 + \"-\" + box1_2\nprint \"box2_4\", s\nprint(\"box2_5\", box1_9 + \"!\")\n"
       "u = box1_2.to_f +\n  box1_4\nprint \"box2_6\", u\nr = 10\nr /= 4\nprint \"box2_7\", r\n"
       "q = 10.0\nq /= 4\nprint \"box2_8\", q\nm = 17\nm %= 5\nprint \"box2_9\", m\n"
       "if box1_2 == \"10\"\n  v = 1\nelse\n  v = 2\nend\nprint \"box2_10\", v\n"
       "w = box1_2.to_f\n  .round\nprint \"box2_11\", w; print \"box2_12\", w.to_s + \"!\"\n"},
      {"profiles",
       "print \"box2_1\", Individual.new.first_name\n"
       "print \"box2_2\", Equifax.new.WY_city + \"x\"\nprint \"box2_3\", Fcc.new.applicant_zip.to_f\n"},
      {"with_separators_already_in_place",
       "$,=\"\\x02\"\n$\\=\"\\x03\\n\"\n\nprint \"box2_1\", box1_2.to_i * 2\n"},
  };
}

// Why the converter refused, from the translator itself.
std::string TranslationError(const FormDocument& doc) {
  // The translator is run again only for its error text, shown when conversion fails; the js it
  // produces is discarded.
  std::set<std::string> boxes;
  for (const auto& entry : doc.Names()) boxes.insert(entry.first);
  std::string js, error;
  TranslateRubyCalculations(doc.scripts.calculations, boxes, js, error);
  return error;
}

// Both interpreters must be on PATH; prompter_ replaces the global prompter for the test, so
// converter prompts are recorded, the previous one is restored in TearDown, and the converter is
// put in Convert mode.
class RubyToJsInterop : public ::testing::TestWithParam<Case> {
 protected:
  void SetUp() override {
    if (!test::HaveProgram("ruby") || !test::HaveProgram("node")) GTEST_SKIP() << "ruby or node missing";
    previousPrompter_ = SetPrompter(&prompter_);
    SetConverterMode(ConverterMode::Convert);
  }
  void TearDown() override { SetPrompter(previousPrompter_); }

  RecordingPrompter prompter_;
  Prompter* previousPrompter_ = nullptr;
};

TEST_P(RubyToJsInterop, NodeComputesWhatRubyComputed) {
  const Case& c = GetParam();
  FormDocument ruby;
  MakeForm(ruby);
  ruby.scripts.calculations = c.ruby;
  RubyRunReport rubyRun;
  PrepareForRubyBuild(ruby);
  // With depth 0 giving eleven runs and depth 7 four, depth 10 leaves a single run; that run must
  // also report done.
  ASSERT_TRUE(RunRubyScript(ruby, BuildRubyScript(ruby, true), 10, &rubyRun));
  ASSERT_TRUE(rubyRun.done) << rubyRun.lastOutput;

  // The JS side stores the stored (not full) Ruby build, converts it, stores the result as the JS
  // script, rebuilds the calc-controlled list from it and normalizes it, and only then runs the
  // full JS build under node.
  FormDocument js;
  MakeForm(js);
  js.scripts.calculations = c.ruby;
  PrepareForRubyBuild(js);
  js.SetRubyScript(BuildRubyScript(js, false));
  std::string converted;
  ASSERT_TRUE(ConvertRubyToJs(js, converted)) << TranslationError(js);
  js.SetJsScript(converted);
  RebuildCalcControlledList(js, js.JsScript());
  NormalizeStoredJsScript(js);
  const std::string full = BuildPrepared(js, true);
  JsRunReport report;
  ASSERT_TRUE(RunJsScript(js, full, &report)) << report.err << "\n" << full;
  // Ruby's results are the expected ones; every mismatch is gathered into one message instead of
  // stopping at the first.
  const auto expected = BoxValues(ruby);
  const auto actual = BoxValues(js);
  // Both documents came from MakeForm, so the counts can differ only if a box went missing.
  ASSERT_EQ(actual.size(), expected.size());
  std::string differences;
  for (size_t i = 0; i < actual.size(); ++i) {
    if (actual[i] != expected[i]) {
      differences +=
          actual[i].first + ": ruby \"" + expected[i].second + "\" node \"" + actual[i].second + "\"\n";
    }
  }
  EXPECT_TRUE(differences.empty()) << differences;
}

// Ruby's Integers are exact at any size; where a JavaScript number would round, the converted script
// stops rather than print a different number.
TEST_F(RubyToJsInterop, IntegerPastTheExactRangeStopsTheRun) {
  FormDocument js;
  MakeForm(js);
  // 99999999999 squared is 9999999999800000000001, about 1e22, far beyond 2^53 (about 9.007e15),
  // past which doubles no longer hold every integer, so node cannot print it exactly.
  js.scripts.calculations = "print \"box2_1\", 99999999999 * 99999999999\n";
  PrepareForRubyBuild(js);
  js.SetRubyScript(BuildRubyScript(js, false));
  std::string converted;
  ASSERT_TRUE(ConvertRubyToJs(js, converted));
  js.SetJsScript(converted);
  NormalizeStoredJsScript(js);
  JsRunReport report;
  // The run must fail with the converter's message, and box2_1 keeps "unset", so nothing from the
  // stopped run is applied.
  EXPECT_FALSE(RunJsScript(js, BuildPrepared(js, true), &report));
  EXPECT_NE(report.err.find("integer out of range"), std::string::npos) << report.err;
  EXPECT_EQ(js.FindBox("box2_1")->data, "unset");
}

// Each instance is named after Case::name, which is why the case names use only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Table, RubyToJsInterop, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                           return std::string(info.param.name);
                         });

}  // namespace
}  // namespace quadrata
