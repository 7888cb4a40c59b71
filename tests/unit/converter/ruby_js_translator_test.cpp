// The Ruby-to-JavaScript converter: what it writes for the supported constructs, what it refuses,
// and the conversion sequence around it (modes, question, failure message, input file).
#include "converter/ruby_js_translator.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include "base/work_files.h"
#include "converter/ruby_to_js.h"
#include "converter/script_converter.h"
#include "model/prompter.h"
#include "scripts/js/js_script.h"
#include "scripts/script_resources.h"
#include "support/ruby_form_fixtures.h"
#include "support/temp_folder.h"

namespace quadrata {
namespace {

// The field names the translator treats as form boxes; any other bare name is a local variable or
// refused.
const std::set<std::string> kBoxes = {"box1_1", "box1_2", "box1_3"};

// Returns the JavaScript on success, or "REFUSED: " plus the error, so a refusal shows up in an
// EXPECT_EQ diff; the error is also copied out when asked for.
std::string Translate(const std::string& ruby, std::string* error = nullptr) {
  std::string js, err;
  bool ok = TranslateRubyCalculations(ruby, kBoxes, js, err);
  if (error) *error = err;
  return ok ? js : "REFUSED: " + err;
}

// The statements only, without the header line and the helper functions.
std::string Statements(const std::string& ruby) {
  // Splits the output on CRLF, which must end every line including the last, and rejoins the kept
  // lines with plain "\n".
  std::string js = Translate(ruby);
  std::string out;
  bool inHelper = false;
  size_t start = 0;
  while (start < js.size()) {
    size_t end = js.find("\r\n", start);
    std::string line = js.substr(start, end - start);
    start = end + 2;
    // rfind(prefix, 0) == 0 is a starts-with test; the "// Converted" header line is dropped.
    if (line.rfind("\t\t\t// Converted", 0) == 0) continue;
    if (line.rfind("\t\t\tfunction rb_", 0) == 0) inHelper = true;
    if (!inHelper) out += line + "\n";
    // Cleared only after the append check, so the helper's closing brace at three tabs is dropped
    // too.
    if (line == "\t\t\t}") inHelper = false;
  }
  return out;
}

TEST(RubyJsTranslator, WritesTheStatementsOfTheSupportedConstructs) {
  // Each row pairs a Ruby snippet with the statements expected from it. The first assignment to a
  // local gets "var" while box assignments do not, "+=" is spelled out, integer "*" and "/" go
  // through rb_int_mul and rb_int_div, and a bare box as a condition becomes true because a Ruby
  // string is never false. The global settings and require in the last row produce no statements.
  struct Row {
    std::string ruby;
    std::string js;
  } rows[] = {
      {"print \"box1_3\", box1_1.to_f + box1_2.to_f",
       "\t\t\tRIVarad.StorageManager.setValue(formInstanceId, \"box1_3\", "
       "rb_float_to_s(rb_to_f(box1_1) + rb_to_f(box1_2)));\n"},
      {"box1_3 = 5\nt = box1_3 * 2", "\t\t\tbox1_3 = 5;\n\t\t\tvar t = rb_int_mul(box1_3, 2);\n"},
      {"t = 1\nt += 2", "\t\t\tvar t = 1;\n\t\t\tt = t + 2;\n"},
      {"# total\nt = 7 / 2 # half", "\t\t\t// total\n\t\t\tvar t = rb_int_div(7, 2);\n\t\t\t// half\n"},
      {"if box1_1 == 'a'\n  t = 1\nelsif box1_2 != \"b\"\n  t = 2\nelse\n  t = 3\nend",
       "\t\t\tif (box1_1 === \"a\") {\n\t\t\t\tvar t = 1;\n\t\t\t} else if (box1_2 !== \"b\") {\n"
       "\t\t\t\tt = 2;\n\t\t\t} else {\n\t\t\t\tt = 3;\n\t\t\t}\n"},
      {"unless box1_1 == ''\n  box1_3 = 'x'\nend",
       "\t\t\tif (!(box1_1 === \"\")) {\n\t\t\t\tbox1_3 = \"x\";\n\t\t\t}\n"},
      {"box1_3 = 'y' if box1_1", "\t\t\tif (true) {\n\t\t\t\tbox1_3 = \"y\";\n\t\t\t}\n"},
      {"t = box1_1 > 'm' ? 'late' : 'early'", "\t\t\tvar t = box1_1 > \"m\" ? \"late\" : \"early\";\n"},
      {"print \"box1_3\", $CUR % box1_1",
       "\t\t\tRIVarad.StorageManager.setValue(formInstanceId, \"box1_3\", "
       "rb_format_f(rb_to_f(box1_1), 2));\n"},
      {"print \"box1_3\", Individual.new.first_name",
       "\t\t\tRIVarad.StorageManager.setValue(formInstanceId, \"box1_3\", Individual.first_name());\n"},
      {"t = \"a\\tb\\\\\\\"\\xe9\" + 'it\\'s'", "\t\t\tvar t = \"a\\x09b\\\\\\\"\\xe9\" + \"it's\";\n"},
      {"t = -box1_1.to_i.abs", "\t\t\tvar t = 0 - Math.abs(rb_to_i(box1_1));\n"},
      {"t = (1 + 2) * 3 - -4.5", "\t\t\tvar t = rb_int_mul(1 + 2, 3) - -4.5;\n"},
      {"t = true && !false || 1 > 2", "\t\t\tvar t = true && !false || 1 > 2;\n"},
      {"$,=\"\\x02\"\n$\\=\"\\x03\\n\"\nrequire 'Win32API'\nt = 1", "\t\t\tvar t = 1;\n"},
  };
  for (const Row& row : rows) EXPECT_EQ(Statements(row.ruby), row.js) << row.ruby;
}

TEST(RubyJsTranslator, CarriesOnlyTheHelpersItCalls) {
  // round on a float pulls in rb_to_f and rb_round, while helpers that are not called are left
  // out.
  std::string js = Translate("t = box1_1.to_f.round(2)");
  EXPECT_NE(js.find("function rb_to_f(s)"), std::string::npos);
  EXPECT_NE(js.find("function rb_round(x, digits)"), std::string::npos);
  EXPECT_EQ(js.find("function rb_to_i"), std::string::npos);
  EXPECT_EQ(js.find("function rb_format_f"), std::string::npos);
  js = Translate("t = 1");
  // With no helpers the output is just the header comment and the statement, each ending in CRLF.
  EXPECT_EQ(js, "\t\t\t// Converted from the Ruby calculations.\r\n\t\t\tvar t = 1;\r\n");
}

// Whatever cannot be carried over exactly is refused, naming the line.
TEST(RubyJsTranslator, RefusesWhatItCannotTranslate) {
  // Each row gives a snippet and a part of the error it must produce, often with the "line N:"
  // prefix of the offending line.
  struct Row {
    std::string ruby;
    std::string message;  // part of the error
  } rows[] = {
      {"print \"box1_3\", box1_1 + 1", "line 1: a String + an Integer"},
      {"t = box1_1.upcase", "the method .upcase"},
      {"t = 0\nwhile t < 3\nt += 1\nend", "line 2: the keyword 'while'"},
      {"print \"box1_3\", \"#{box1_1}\"", "string interpolation"},
      {"print \"box1_3\", nothing", "the name nothing, used before it is assigned,"},
      {"if box1_1 == 'a'\n  t = 1\nend\nprint \"box1_3\", t", "line 4: the variable t"},
      {"t = box1_2.to_i ** 2", "the operator **"},
      {"print \"box1_3\", 1, 2", "print with other than two arguments"},
      {"print \"box1_3\"", "print with other than two arguments"},
      {"t = [1, 2]", "'['"},
      {"def f\nend", "the keyword 'def'"},
      {"t = box1_1.to_f.round(-1)", "round with other than a whole number of digits"},
      {"t = box1_1.to_f.round(15)", "round to more than 14 digits"},
      {"t = box1_1 > 3", "comparing a String with an Integer"},
      {"t = box1_1 || '0'", "|| on a String and a String"},
      {"t = \"%d\" % 5", "the format"},
      {"t = box1_1 % 5", "the format"},
      {"t = Foo.new.bar", "the class Foo"},
      {"t = Individual.new.salary", "the profile method Individual.salary"},
      {"t = box1_1 == 'a' ? 1 : 2.0", "a ternary giving an Integer or a Float"},
      {"$CUR = '%0.3f'", "assigning the global variable $CUR"},
      {"t = $SAFE", "the global variable $SAFE"},
      {"puts \"x\"", "the method call puts"},
      {"box1_3 = foo(1)", "the method call foo"},
      {"=begin\nx\n=end", "=begin comments"},
      {"t = 'open", "an unterminated string"},
      {"t = 1\n# ***** Field Data *****", "line 2: a comment that reads like a script landmark"},
      {"# #region Field Attributes //", "a comment that reads like a script landmark"},
      {"t = \"ends in a backslash\\", "an unterminated string"},
      {"t = box1_1 =~ /a/", "the operator =~"},
      {"t = 010", "a number with a leading zero"},
      {"t = 0x1f", "a number with a leading zero or a base prefix"},
      {"t = 1 ||= 2", "'||='"},
      {"var = 1", "the variable name var"},
      {"rb_to_f = 1", "the variable name rb_to_f"},
      {"t = (1 + 2", "an unclosed parenthesis"},
      {"t = 1 +", "a missing operand"},
      {"if box1_1\nt = 1", "a missing 'end'"},
      {"t = nil\nt += 1", "nil + an Integer"},
      {"t = 1 == 1 == 1", "a chained comparison"},
      {"t = @a", "instance variables"},
      {"t = 12345678901234567", "the integer 12345678901234567"},
      {"t = \"\\u20ac\"", "the string escape \\u"},
      {"t = box1_1.empty?", "the method .empty?"},
      {"t = !box1_1.nil?", "the method .nil?"},
      {"t = 1..2", "the operator .."},
  };
  for (const Row& row : rows) {
    std::string error;
    std::string js;
    EXPECT_FALSE(TranslateRubyCalculations(row.ruby, kBoxes, js, error)) << row.ruby;
    // A refusal leaves the output empty and always says "cannot be converted".
    EXPECT_TRUE(js.empty()) << row.ruby;
    EXPECT_NE(error.find(row.message), std::string::npos) << row.ruby << "\n  gave: " << error;
    EXPECT_NE(error.find("cannot be converted"), std::string::npos) << error;
  }
}

TEST(RubyJsTranslator, DeepNestingIsRefusedNotCrashed) {
  std::string js, error;
  // Parentheses, unary minus, "!" and nested ifs each run to thousands of levels; every one must
  // return false, and the first must say "nesting this deep".
  EXPECT_FALSE(TranslateRubyCalculations("t = " + std::string(100000, '(') + "1" + std::string(100000, ')'),
                                         kBoxes, js, error));
  EXPECT_NE(error.find("nesting this deep"), std::string::npos);
  EXPECT_FALSE(TranslateRubyCalculations("t = " + std::string(100000, '-') + "t", kBoxes, js, error));
  EXPECT_FALSE(TranslateRubyCalculations("t = " + std::string(50000, '!') + "true", kBoxes, js, error));
  std::string ifs;
  for (int i = 0; i < 5000; ++i) ifs += "if true\n";
  EXPECT_FALSE(TranslateRubyCalculations(ifs, kBoxes, js, error));
}

// The conversion sequence around the translator, with the messages the designer sees.
class ConvertRubyToJsTest : public ::testing::Test {
 protected:
  // Swaps in the recording prompter and points the temp root at this test's folder (with a
  // trailing slash), keeping the previous values for TearDown.
  void SetUp() override {
    previousPrompter_ = SetPrompter(&prompter_);
    previousRoot_ = TempRoot();
    SetTempRoot(temp_.Path() + "/");
    doc_.ResetPages(1);
    test::AddText(doc_, 1, "box1_1", "2");
    test::AddText(doc_, 1, "box1_2");
  }
  void TearDown() override {
    SetPrompter(previousPrompter_);
    // The converter mode is global, so it is reset here to keep Ask or Never from leaking into
    // later tests.
    SetConverterMode(ConverterMode::Convert);
    // The converter's input file and its folder are gone again.
    DIR* dir = ::opendir(temp_.Path().c_str());
    int left = 0;
    // Counts entries other than "." and "..", so zero means the converter removed its input file
    // and any folder it made.
    while (dirent* e = ::readdir(dir))
      left += std::string(e->d_name) != "." && std::string(e->d_name) != "..";
    ::closedir(dir);
    EXPECT_EQ(left, 0);
    // Restored only after the folder check, which still needs the test's own temp root.
    SetTempRoot(previousRoot_);
  }
  void SetCalculations(const std::string& calculations) {
    // Sets both the calculations field and the stored Ruby script behind the Calculations
    // landmark, since conversion reads the stored script.
    doc_.scripts.calculations = calculations;
    doc_.SetRubyScript("# ***** Calculations *****\n" + calculations + "\n");
  }

  RecordingPrompter prompter_;
  Prompter* previousPrompter_ = nullptr;
  test::TempFolder temp_;
  std::string previousRoot_;
  FormDocument doc_;
};

TEST_F(ConvertRubyToJsTest, ModeFromSetting) {
  EXPECT_EQ(ConverterModeFromSetting(0), ConverterMode::Convert);
  EXPECT_EQ(ConverterModeFromSetting(2), ConverterMode::Ask);
  EXPECT_EQ(ConverterModeFromSetting(4), ConverterMode::Never);
  // 3 is not mapped to a mode here and falls back to Convert.
  EXPECT_EQ(ConverterModeFromSetting(3), ConverterMode::Convert);
}

TEST_F(ConvertRubyToJsTest, ConvertsIntoTheTemplate) {
  SetCalculations("print \"box1_2\", box1_1.to_i * 2");
  std::string js;
  // Conversion in the default Convert mode asks nothing.
  ASSERT_TRUE(ConvertRubyToJs(doc_, js));
  EXPECT_TRUE(prompter_.messages.empty());
  const std::string expected =
      "\t\t\tRIVarad.StorageManager.setValue(formInstanceId, \"box1_2\", "
      "rb_int_to_s(rb_int_mul(rb_to_i(box1_1), 2)));\r\n";
  // The converted statement must appear after the calculations landmark of the template.
  const size_t landmark = js.find(kJsCalculationsLandmark);
  ASSERT_NE(landmark, std::string::npos);
  EXPECT_NE(js.find(expected, landmark), std::string::npos) << js;
  // Everything of the template is still there, in order, around the inserted text.
  const std::string templ = LoadScriptResource("TEMPLATE");
  const size_t at = js.find("\t\t\t// Converted from the Ruby calculations.");
  ASSERT_NE(at, std::string::npos);
  const size_t end = js.find(expected) + expected.size();
  // Cutting out everything from the header comment to the end of the statement leaves exactly the
  // template, so nothing else was added or lost.
  EXPECT_EQ(js.substr(0, at) + js.substr(end), templ);
}

TEST_F(ConvertRubyToJsTest, AskModeAsksAndNoGivesTheTemplate) {
  SetCalculations("box1_2 = box1_1");
  SetConverterMode(ConverterMode::Ask);
  // Answers are used in order: No for the first call and Yes for the second.
  prompter_.answers = {PromptAnswer::No, PromptAnswer::Yes};
  std::string js;
  EXPECT_FALSE(ConvertRubyToJs(doc_, js));
  EXPECT_EQ(js, LoadScriptResource("TEMPLATE"));
  ASSERT_EQ(prompter_.messages.size(), 1u);
  EXPECT_EQ(prompter_.messages[0].text,
            "This form contains ruby calculations. Would you like to convert them to JavaScript?");
  EXPECT_EQ(prompter_.messages[0].caption, "Convert");
  EXPECT_EQ(prompter_.messages[0].buttons, PromptButtons::YesNo);
  // The second call asks again and gets Yes, so each call asks once and two messages are recorded
  // in all.
  EXPECT_TRUE(ConvertRubyToJs(doc_, js));
  EXPECT_NE(js.find("box1_2 = box1_1;"), std::string::npos);
  EXPECT_EQ(prompter_.messages.size(), 2u);
}

TEST_F(ConvertRubyToJsTest, NeverModeGivesTheTemplateWithoutAsking) {
  SetCalculations("box1_2 = box1_1");
  SetConverterMode(ConverterMode::Never);
  std::string js;
  // Never mode still returns the template but reports false.
  EXPECT_FALSE(ConvertRubyToJs(doc_, js));
  EXPECT_EQ(js, LoadScriptResource("TEMPLATE"));
  EXPECT_TRUE(prompter_.messages.empty());
}

TEST_F(ConvertRubyToJsTest, FailureShowsTheMessageAndGivesTheTemplate) {
  // upcase is refused by the translator, so conversion fails after the mode allows it.
  SetCalculations("box1_2 = box1_1.upcase");
  std::string js;
  EXPECT_FALSE(ConvertRubyToJs(doc_, js));
  EXPECT_EQ(js, LoadScriptResource("TEMPLATE"));
  ASSERT_EQ(prompter_.messages.size(), 1u);
  EXPECT_EQ(prompter_.messages[0].text,
            "There was an error during the conversion.  Defaulting to empty JavaScript template.");
  EXPECT_EQ(prompter_.messages[0].caption, "Conversion Error");
}

// The calculations converted are those of the stored script, after its CID block.
TEST_F(ConvertRubyToJsTest, TakesTheCalculationsAfterTheCidBlock) {
  doc_.SetRubyScript(
      "$SAFE = 2\r\n# ***** Calculations *****\r\n$MAX_CID_CHECK = 1\r\nWin32API.new('x')\r\n"
      "# ***** End Company Identifier Calculations *****\r\nbox1_2 = 'z'\r\n");
  // Everything up to and including the End Company Identifier line is skipped, and the trailing
  // CRLF is trimmed from what is left.
  EXPECT_EQ(RubyCalculationsForConversion(doc_), "box1_2 = 'z'");
  std::string js;
  EXPECT_TRUE(ConvertRubyToJs(doc_, js));
}

TEST_F(ConvertRubyToJsTest, InputFileProtocol) {
  SetCalculations("box1_2 = 'q'");
  ScriptConverter converter;
  // A null buffer asks for the size needed, the terminating NUL included.
  const size_t size = converter.CreateInputFile(doc_, nullptr, 0);
  ASSERT_GT(size, 1u);
  std::vector<char> small(size - 1);
  // A buffer one byte short is refused with 0 rather than truncated.
  EXPECT_EQ(converter.CreateInputFile(doc_, small.data(), small.size()), 0u);
  std::vector<char> buffer(size);
  ASSERT_EQ(converter.CreateInputFile(doc_, buffer.data(), buffer.size()), size);
  const std::string path(buffer.data());
  // The path written is NUL-terminated, so its length is one less than the size returned.
  EXPECT_EQ(path.size() + 1, size);
  EXPECT_EQ(converter.OTConverter(path, "", true, false, false), 0);
  // GetOutputScript follows the same size-query pattern as CreateInputFile.
  const size_t outSize = converter.GetOutputScript(nullptr, 0);
  std::vector<char> out(outSize);
  EXPECT_EQ(converter.GetOutputScript(out.data(), out.size()), outSize);
  EXPECT_NE(std::string(out.data()).find("box1_2 = \"q\";"), std::string::npos);
  ScriptConverter::RemoveInputFile(path);
  // With the input file gone the converter returns 1 and drops the earlier output, so its size is
  // now 0.
  EXPECT_EQ(converter.OTConverter(path, "", true, false, false), 1);
  EXPECT_EQ(converter.GetOutputScript(nullptr, 0), 0u);
}

TEST_F(ConvertRubyToJsTest, TemplateWithoutLandmarksFails) {
  std::string script;
  EXPECT_FALSE(InsertIntoTemplate("no landmarks here", "x", script));
  // Calculations before Field Data is refused; the order of the two landmarks matters.
  EXPECT_FALSE(InsertIntoTemplate("// ***** Calculations *****\n// ***** Field Data *****\n", "x", script));
  EXPECT_TRUE(InsertIntoTemplate("// ***** Field Data *****\n// ***** Calculations *****", "x;\r\n", script));
  // The text is inserted right after the Calculations landmark, with a CRLF added to end the
  // landmark line.
  EXPECT_EQ(script, "// ***** Field Data *****\n// ***** Calculations *****\r\nx;\r\n");
}

TEST_F(ConvertRubyToJsTest, OpenScriptConverterLeavesNoInputFile) {
  SetCalculations("box1_2 = 'q'");
  OpenScriptConverter(doc_);
  // TearDown then checks that no input file was left in the temp folder.
  EXPECT_TRUE(prompter_.messages.empty());
}

}  // namespace
}  // namespace quadrata
