// The node harness with real node: a form's full script runs in a workspace and its box values come
// back; failing, endless and missing runs leave the boxes alone.
#include <gtest/gtest.h>

#include <algorithm>

#include "converter/script_converter.h"
#include "runners/calc_workspace.h"
#include "runners/js_harness.h"
#include "scripts/js/js_script.h"
#include "scripts/script_resources.h"
#include "support/ruby_form_fixtures.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace quadrata {
namespace {

// A build as the document layer makes one: the form brought in step with its script first.
std::string BuildPrepared(FormDocument& doc, bool fullData) {
  PrepareForJsBuild(doc);
  return BuildJsScript(doc, fullData);
}

class JsHarness : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!test::HaveProgram("node")) GTEST_SKIP() << "node is not installed";
    saved_ = CurrentNodeConfig();
    CurrentNodeConfig() = NodeConfig{};
    doc_.ResetPages(2);
    test::AddText(doc_, 1, "box1_1", "12.5");
    test::AddText(doc_, 1, "box1_2", "7");
    test::AddText(doc_, 1, "box1_3");
    test::AddText(doc_, 1, "box1_4");
    test::AddText(doc_, 1, "box1_5", "caf\xe9 \"q\" \\ = 'end'");
    test::AddText(doc_, 2, "box2_1", "untouched");
    test::AddCid(doc_, 2, "cid2_2", true, "REF-1", "123456789");
  }
  void TearDown() override { CurrentNodeConfig() = saved_; }

  // The template with these calculations after its landmark, as a designer would have written them.
  void SetCalculations(const std::string& lines) {
    std::string script;
    ASSERT_TRUE(InsertIntoTemplate(LoadScriptResource("TEMPLATE"), lines, script));
    doc_.SetJsScript(script);
    NormalizeStoredJsScript(doc_);
  }

  std::string Data(const std::string& name) { return doc_.FindBox(name)->data; }

  FormDocument doc_;
  NodeConfig saved_;
};

TEST_F(JsHarness, FormWithCalculationsAndCidBoxesYieldsItsValues) {
  SetCalculations(
      "\t\t\tvar total = Number(box1_1) + Number(box1_2);\r\n"
      "\t\t\tRIVarad.StorageManager.setValue(formInstanceId, \"box1_3\", total.toFixed(2));\r\n"
      "\t\t\tbox1_4 = Individual.first_name() + \"|\" + cid2_2 + \"|\" + box1_65535;\r\n"
      "\t\t\tRIVarad.StorageManager.setValue(formInstanceId, \"box1_4\", box1_4);\r\n"
      "\t\t\tRIVarad.StorageManager.setValue(formInstanceId, \"box1_5\", box1_5 + \"\\u20ac\");\r\n");
  const std::string script = BuildPrepared(doc_, true);
  ASSERT_NE(doc_.FindBox("box1_65535"), nullptr) << "the CID box brings the anchor box";
  JsRunReport report;
  ASSERT_TRUE(RunJsScript(doc_, script, &report)) << report.err << "\n" << script;
  EXPECT_EQ(Data("box1_3"), "19.50");
  EXPECT_EQ(Data("box1_4"), "|123456789|0");
  EXPECT_EQ(Data("box1_5"), "caf\xe9 \"q\" \\ = 'end'?");
  EXPECT_EQ(report.unrepresentable, 1);
  EXPECT_EQ(Data("box2_1"), "untouched");
  EXPECT_EQ(Data("cid2_2"), "123456789");
  // Every box is reported, in the order of the attribute list (the name index).
  std::vector<std::string> names;
  for (const auto& record : report.values) names.push_back(record.first);
  std::vector<std::string> indexOrder;
  for (const auto& entry : doc_.Names()) indexOrder.push_back(entry.first);
  EXPECT_EQ(names, indexOrder);
  EXPECT_TRUE(report.done);
}

TEST_F(JsHarness, ThrowingScriptLeavesTheBoxesAlone) {
  SetCalculations(
      "\t\t\tRIVarad.StorageManager.setValue(formInstanceId, \"box1_3\", \"set\");\r\n"
      "\t\t\tthrow new Error(\"boom\");\r\n");
  JsRunReport report;
  EXPECT_FALSE(RunJsScript(doc_, BuildPrepared(doc_, true), &report));
  EXPECT_TRUE(report.started);
  EXPECT_FALSE(report.dumped);
  EXPECT_NE(report.err.find("boom"), std::string::npos) << report.err;
  EXPECT_EQ(Data("box1_3"), "");
}

TEST_F(JsHarness, EndlessScriptIsStoppedAtTheTimeLimit) {
  CurrentNodeConfig().timeoutSeconds = 1;
  SetCalculations("\t\t\twhile (true) {}\r\n");
  JsRunReport report;
  EXPECT_FALSE(RunJsScript(doc_, BuildPrepared(doc_, true), &report));
  EXPECT_TRUE(report.timedOut);
  EXPECT_EQ(Data("box1_3"), "");
}

TEST_F(JsHarness, ScriptPrintingItsOwnDumpLinesCannotForgeValues) {
  // Console output of the calculations comes before the harness's block and is not read as data.
  SetCalculations("\t\t\tconsole.log(\"#DumpData 1\\nbox2_1=forged\\n#EndDumpData\");\r\n");
  JsRunReport report;
  ASSERT_TRUE(RunJsScript(doc_, BuildPrepared(doc_, true), &report)) << report.err;
  EXPECT_EQ(Data("box2_1"), "untouched");
}

TEST_F(JsHarness, MissingNodeIsReported) {
  CurrentNodeConfig().command = "/nonexistent/node";
  SetCalculations("");
  JsRunReport report;
  EXPECT_FALSE(RunJsScript(doc_, BuildPrepared(doc_, true), &report));
  EXPECT_FALSE(report.started);
}

// The editor's workspace runs the same way when node is started from anywhere.
TEST_F(JsHarness, EditorWorkspaceRunsFromAnyFolder) {
  SetCalculations("\t\t\tRIVarad.StorageManager.setValue(formInstanceId, \"box1_3\", box1_2 * 6);\r\n");
  test::TempFolder folder;
  std::string scriptPath;
  ASSERT_TRUE(WriteCalcWorkspace(folder.Path(), "Abcd1234", false, BuildPrepared(doc_, true), scriptPath));
  test::ProgramResult run = test::RunProgram({"node", folder.File("main.js")});
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("box1_3=42\n"), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("#EndDumpData\ndone\n"), std::string::npos) << run.output;
}

}  // namespace
}  // namespace quadrata
