/*
 * Checks the round trip through an external editor: WriteCalcEditorWorkspace writes the form's
 * script into a folder, named after the form file with .rb or .js, together with the support files
 * it needs, and TakeBackEditedScript reads the edited file back into the document. A take-back
 * reports whether it was taken or why not, and only a taken script marks the document dirty.
 */
#include "document/calc_editor_scripts.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "scripts/ruby/ruby_script.h"
#include "support/ruby_form_fixtures.h"
#include "support/temp_folder.h"

namespace quadrata {
namespace {

class CalcEditorScriptsTest : public ::testing::Test {
 protected:
  // The file name "Abcd1234.zip" gives the script its stem, and the "ws" folder must exist before
  // a workspace is written into it.
  void SetUp() override {
    doc_.ResetPages(1);
    test::AddText(doc_, 1, "box1_1");
    test::AddText(doc_, 1, "total");
    doc_.fileName = "Abcd1234.zip";
    std::filesystem::create_directories(folder_.File("ws"));
  }
  test::TempFolder folder_;
  FormDocument doc_;
};

TEST_F(CalcEditorScriptsTest, ARubyFormsWorkspaceHoldsItsFullScriptAndASaveBringsTheCalculationsBack) {
  // Calculations that begin with the marker make this a Ruby form; the written script puts
  // generated field data ahead of the marker.
  doc_.scripts.calculations = std::string(kRubyCalculationsMarker) + "\ntotal = box1_1\n";
  std::string script;
  ASSERT_TRUE(WriteCalcEditorWorkspace(doc_, folder_.File("ws"), script));
  EXPECT_EQ(script, folder_.File("ws/Abcd1234.rb"));
  const std::string written = test::ReadFile(script);
  EXPECT_NE(written.find("total = box1_1"), std::string::npos);
  EXPECT_NE(test::ReadFile(folder_.File("ws/.vscode/launch.json")).find("Abcd1234.rb"), std::string::npos);
  // Writing the workspace leaves the document unchanged and clean.
  EXPECT_FALSE(doc_.IsDirty());

  // The designer changes the calculations in the editor and saves.
  const size_t marker = written.find(kRubyCalculationsMarker);
  ASSERT_NE(marker, std::string::npos);
  // Everything before the marker is kept as written and only the calculations after it change.
  // Taking the file back keeps just the part after the marker as the calculations, while
  // RubyScript returns the whole saved file.
  const std::string saved =
      written.substr(0, marker) + std::string(kRubyCalculationsMarker) + "\ntotal = box1_1 * 2\n";
  ASSERT_TRUE(test::WriteFile(script, saved));
  EXPECT_EQ(TakeBackEditedScript(doc_, script), EditedScript::Taken);
  EXPECT_NE(doc_.scripts.calculations.find("total = box1_1 * 2"), std::string::npos);
  EXPECT_EQ(doc_.scripts.calculations.find("box1_1 = "), std::string::npos) << "the field data stays out";
  EXPECT_EQ(doc_.RubyScript(), saved);
  EXPECT_TRUE(doc_.IsDirty());
}

TEST_F(CalcEditorScriptsTest, AJavaScriptFormsSaveIsStoredNormalised) {
  doc_.SetJsScript(
      "\t\t\t// ***** Field Data *****\r\n\t\t\t// ***** Calculations *****\r\n\t\t\tvar precision = 2;\r\n");
  std::string script;
  ASSERT_TRUE(WriteCalcEditorWorkspace(doc_, folder_.File("ws"), script));
  EXPECT_EQ(script, folder_.File("ws/Abcd1234.js"));
  for (const char* support : {"main.js", "base.js", "profiles.js"})
    EXPECT_TRUE(std::filesystem::exists(folder_.File(std::string("ws/") + support))) << support;

  std::string saved = test::ReadFile(script);
  // The new line goes before "var precision", inside the calculations section.
  saved.insert(saved.find("var precision = 2;"), "total = 5;\r\n");
  ASSERT_TRUE(test::WriteFile(script, saved));
  EXPECT_EQ(TakeBackEditedScript(doc_, script), EditedScript::Taken);
  EXPECT_NE(doc_.JsScript().find("total = 5;"), std::string::npos);
  // The field data generated into the workspace, which names 'box1_1', does not come back, and
  // assigning total marks that name as calculated.
  EXPECT_EQ(doc_.JsScript().find("'box1_1'"), std::string::npos) << "the generated field data is stripped";
  EXPECT_TRUE(doc_.Names().at("total").calculated);
}

TEST_F(CalcEditorScriptsTest, WhatCannotBeTakenLeavesTheFormAlone) {
  // An empty script file and a .txt file are written, beside a path that does not exist, one for
  // each refusal.
  const std::string empty = folder_.File("ws/Abcd1234.js");
  ASSERT_TRUE(test::WriteFile(empty, ""));
  ASSERT_TRUE(test::WriteFile(folder_.File("ws/notes.txt"), "x"));
  const struct {
    std::string path;
    EditedScript result;
  } cases[] = {
      {folder_.File("ws/missing.rb"), EditedScript::Unreadable},
      {empty, EditedScript::Empty},
      {folder_.File("ws/notes.txt"), EditedScript::NotAScript},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TakeBackEditedScript(doc_, c.path), c.result) << c.path;
    // Each refusal leaves the document clean with both scripts empty.
    EXPECT_FALSE(doc_.IsDirty()) << c.path;
    EXPECT_TRUE(doc_.JsScript().empty() && doc_.RubyScript().empty()) << c.path;
  }
}

TEST_F(CalcEditorScriptsTest, ARubyFileWithoutItsMarkerBecomesTheCalculations) {
  const std::string path = folder_.File("ws/Abcd1234.rb");
  // Without the marker, the whole file is taken as the calculations.
  ASSERT_TRUE(test::WriteFile(path, "total = 3\n"));
  EXPECT_EQ(TakeBackEditedScript(doc_, path), EditedScript::Taken);
  EXPECT_NE(doc_.scripts.calculations.find("total = 3"), std::string::npos);
}

}  // namespace
}  // namespace quadrata
