// The calc-editor workspace files: launch configurations, the node harness and what is written where.
#include "runners/calc_workspace.h"

#include <gtest/gtest.h>

#include "scripts/script_resources.h"
#include "support/temp_folder.h"

namespace quadrata {
namespace {

TEST(CalcWorkspace, LaunchConfigurations) {
  EXPECT_EQ(RubyLaunchJson().size(), 196u);
  EXPECT_EQ(NodeLaunchJson().size(), 167u);
  EXPECT_NE(RubyLaunchJson().find("\t\t\"type\": \"Ruby\",\n"), std::string_view::npos);
  EXPECT_NE(RubyLaunchJson().find("\t\t\"cwd\": \"${workspaceRoot}\",\n"), std::string_view::npos);
  EXPECT_NE(RubyLaunchJson().find("\t\t\"program\": \"${workspaceRoot}/main.rb\",\n\t}"),
            std::string_view::npos);
  EXPECT_NE(NodeLaunchJson().find("\t\t\"type\": \"node\",\n"), std::string_view::npos);
  EXPECT_NE(NodeLaunchJson().find("\t\t\"program\": \"${workspaceRoot}/main.js\",\n\t}"),
            std::string_view::npos);
  for (std::string_view text : {RubyLaunchJson(), NodeLaunchJson()}) {
    EXPECT_EQ(text.substr(0, 23), "{\n\t\"version\": \"0.2.0\",\n");
    EXPECT_NE(text.find("\"name\": \"Debug Local File\""), std::string_view::npos);
    EXPECT_NE(text.find("\"request\": \"launch\""), std::string_view::npos);
    EXPECT_EQ(text.find('\r'), std::string_view::npos);
  }
  const std::string ruby = RubyLaunchJsonFor("Abcd1234");
  EXPECT_EQ(ruby.size(), 196u - 4 + 8);
  EXPECT_NE(ruby.find("${workspaceRoot}/Abcd1234.rb"), std::string::npos);
  EXPECT_EQ(ruby.find("main"), std::string::npos);
}

TEST(CalcWorkspace, HarnessText) {
  const std::string_view h = JsHarnessText();
  EXPECT_EQ(h.substr(0, 38), "var TAMLIB = TAMLIB || (function () {\n");
  for (const char* part : {"init: function (Args) {", "vm.runInThisContext(code", "eval(code);",
                           "fs.readFileSync(file", "path.join(__dirname, \"base.js\")",
                           "// ***** Profile Classes ***** \n", "path.join(__dirname, \"profiles.js\")",
                           "load(args);", "RIVarad.CalculationModule.refreshCalculations();",
                           "var uid = RIVarad.StorageManager.getCurrentFormInstanceId();",
                           "var fa = RIVarad.CalculationModule.getFieldAttributes();",
                           "RIVarad.StorageManager.DumpData(uid, 2, fa);", "console.log(\"done\");"}) {
    EXPECT_NE(h.find(part), std::string_view::npos) << part;
  }
  // base.js before profiles.js before the form's script.
  EXPECT_LT(h.find("\"base.js\""), h.find("\"profiles.js\""));
  EXPECT_LT(h.find("\"profiles.js\""), h.find("load(args)"));
  EXPECT_EQ(MainJsText("Abcd1234"),
            std::string(h) + "\nTAMLIB.init(__dirname + '/Abcd1234.js');\nTAMLIB.run();");
}

TEST(CalcWorkspace, JavaScriptWorkspaceFiles) {
  test::TempFolder folder;
  ASSERT_TRUE(test::WriteFile(folder.File("stale.txt"), "old"));
  std::string scriptPath;
  ASSERT_TRUE(WriteCalcWorkspace(folder.Path(), "Abcd1234", false, "the script\r\n", scriptPath));
  EXPECT_EQ(scriptPath, folder.File("Abcd1234.js"));
  EXPECT_EQ(test::ReadFile(scriptPath), "the script\r\n");
  EXPECT_EQ(test::ReadFile(folder.File(".vscode/launch.json")), NodeLaunchJson());
  EXPECT_EQ(test::ReadFile(folder.File("base.js")), LoadScriptResource("BASE"));
  EXPECT_EQ(test::ReadFile(folder.File("profiles.js")), LoadScriptResource("PROFILES"));
  EXPECT_EQ(test::ReadFile(folder.File("main.js")), MainJsText("Abcd1234"));
  EXPECT_EQ(test::ReadFile(folder.File("stale.txt")), "");

  // Writing again for a Ruby form leaves only that form's files.
  ASSERT_TRUE(WriteCalcWorkspace(folder.Path(), "Efgh5678", true, "ruby\n", scriptPath));
  EXPECT_EQ(scriptPath, folder.File("Efgh5678.rb"));
  EXPECT_EQ(test::ReadFile(scriptPath), "ruby\n");
  EXPECT_EQ(test::ReadFile(folder.File(".vscode/launch.json")), RubyLaunchJsonFor("Efgh5678"));
  for (const char* gone : {"base.js", "profiles.js", "main.js", "Abcd1234.js"}) {
    EXPECT_EQ(test::ReadFile(folder.File(gone)), "") << gone;
  }
}

TEST(CalcWorkspace, RefusesBaseNamesThatAreNotOneFileName) {
  test::TempFolder folder;
  std::string scriptPath = "x";
  for (const char* bad : {"", "a/b", "..", ".", "/etc/passwd"}) {
    EXPECT_FALSE(WriteCalcWorkspace(folder.Path(), bad, false, "s", scriptPath)) << bad;
    EXPECT_EQ(scriptPath, "");
  }
  for (const char* clash : {"base", "profiles", "main"}) {
    EXPECT_FALSE(WriteCalcWorkspace(folder.Path(), clash, false, "s", scriptPath)) << clash;
    EXPECT_TRUE(WriteCalcWorkspace(folder.Path(), clash, true, "s", scriptPath)) << clash;
  }
  EXPECT_FALSE(WriteCalcWorkspace(folder.File("missing/deeper"), "Abcd1234", false, "s", scriptPath));
}

}  // namespace
}  // namespace quadrata
