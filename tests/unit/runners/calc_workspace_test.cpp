// The calc-editor workspace files: launch configurations, the node harness and what is written where.
#include "runners/calc_workspace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "scripts/script_resources.h"
#include "support/temp_folder.h"

namespace quadrata {
namespace {

// The names in a folder, sorted; folders marked with a trailing "/".
std::vector<std::string> Listing(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    names.push_back(entry.path().filename().string() + (entry.is_directory() ? "/" : ""));
  // Sorting makes the result independent of the order the directory iterator yields, which is
  // unspecified.
  std::sort(names.begin(), names.end());
  return names;
}

// The file the editor starts, as launch.json names it, with the workspace root put in.
std::string LaunchedProgram(const std::string& folder) {
  // Finds the first program entry and cuts at the next double quote. If launch.json has no program
  // entry it returns empty, and the test's comparisons then fail.
  const std::string launch = test::ReadFile(folder + "/.vscode/launch.json");
  const std::string key = "\"program\": \"${workspaceRoot}";
  size_t at = launch.find(key);
  if (at == std::string::npos) return "";
  at += key.size();
  // For "program": "${workspaceRoot}/main.js" this returns the folder followed by /main.js.
  return folder + launch.substr(at, launch.find('"', at) - at);
}

TEST(CalcWorkspace, LaunchConfigurations) {
  // Checks tab indentation and exact line endings, because the texts are compared byte for byte
  // later on.
  EXPECT_NE(RubyLaunchJson().find("\t\t\"type\": \"Ruby\",\n"), std::string_view::npos);
  EXPECT_NE(RubyLaunchJson().find("\t\t\"cwd\": \"${workspaceRoot}\",\n"), std::string_view::npos);
  EXPECT_NE(RubyLaunchJson().find("\t\t\"program\": \"${workspaceRoot}/main.rb\",\n\t}"),
            std::string_view::npos);
  EXPECT_NE(NodeLaunchJson().find("\t\t\"type\": \"node\",\n"), std::string_view::npos);
  EXPECT_NE(NodeLaunchJson().find("\t\t\"program\": \"${workspaceRoot}/main.js\",\n\t}"),
            std::string_view::npos);
  for (std::string_view text : {RubyLaunchJson(), NodeLaunchJson()}) {
    // Both texts start with the same 23-byte version header and contain no carriage return.
    EXPECT_EQ(text.substr(0, 23), "{\n\t\"version\": \"0.2.0\",\n");
    EXPECT_NE(text.find("\"name\": \"Debug Local File\""), std::string_view::npos);
    EXPECT_NE(text.find("\"request\": \"launch\""), std::string_view::npos);
    EXPECT_EQ(text.find('\r'), std::string_view::npos);
  }
}

// Only the program line changes: "main.rb" becomes the form's script, whatever its base name.
TEST(CalcWorkspace, RubyLaunchNamesTheFormsScript) {
  // Swapping the one program line back to main.rb must give RubyLaunchJson exactly, so nothing
  // else depends on the base name. The base main.rb yields main.rb.rb.
  const std::string generic(RubyLaunchJson());
  for (const std::string base : {"Abcd1234", "main", "x", "a.b", "main.rb", "with space"}) {
    std::string text = RubyLaunchJsonFor(base);
    const std::string line = "\"program\": \"${workspaceRoot}/" + base + ".rb\",\n";
    size_t at = text.find(line);
    ASSERT_NE(at, std::string::npos) << base;
    text.replace(at, line.size(), "\"program\": \"${workspaceRoot}/main.rb\",\n");
    EXPECT_EQ(text, generic) << base;
  }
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
    // Each fragment only has to appear somewhere; order is checked only for the three loads below.
    EXPECT_NE(h.find(part), std::string_view::npos) << part;
  }
  // base.js before profiles.js before the form's script.
  EXPECT_LT(h.find("\"base.js\""), h.find("\"profiles.js\""));
  EXPECT_LT(h.find("\"profiles.js\""), h.find("load(args)"));
  // MainJsText is the harness followed by an init call that names the form's script beside
  // main.js, then a run call.
  EXPECT_EQ(MainJsText("Abcd1234"),
            std::string(h) + "\nTAMLIB.init(__dirname + '/Abcd1234.js');\nTAMLIB.run();");
}

TEST(CalcWorkspace, JavaScriptWorkspaceFiles) {
  test::TempFolder folder;
  // The stale file shows that writing replaces the folder's contents rather than adding to them.
  ASSERT_TRUE(test::WriteFile(folder.File("stale.txt"), "old"));
  std::string scriptPath;
  // The script text is written unchanged, CRLF included.
  ASSERT_TRUE(WriteCalcWorkspace(folder.Path(), "Abcd1234", false, "the script\r\n", scriptPath));
  EXPECT_EQ(scriptPath, folder.File("Abcd1234.js"));
  EXPECT_EQ(test::ReadFile(scriptPath), "the script\r\n");
  EXPECT_EQ(test::ReadFile(folder.File(".vscode/launch.json")), NodeLaunchJson());
  EXPECT_EQ(test::ReadFile(folder.File("base.js")), LoadScriptResource("BASE"));
  EXPECT_EQ(test::ReadFile(folder.File("profiles.js")), LoadScriptResource("PROFILES"));
  EXPECT_EQ(test::ReadFile(folder.File("main.js")), MainJsText("Abcd1234"));
  // The node workspace holds exactly the script, base.js, profiles.js, main.js and
  // .vscode/launch.json.
  EXPECT_EQ(Listing(folder.Path()),
            (std::vector<std::string>{".vscode/", "Abcd1234.js", "base.js", "main.js", "profiles.js"}));
  EXPECT_EQ(Listing(folder.File(".vscode")), std::vector<std::string>{"launch.json"});

  // Writing again for a Ruby form leaves only that form's files.
  ASSERT_TRUE(WriteCalcWorkspace(folder.Path(), "Efgh5678", true, "ruby\n", scriptPath));
  EXPECT_EQ(scriptPath, folder.File("Efgh5678.rb"));
  EXPECT_EQ(test::ReadFile(scriptPath), "ruby\n");
  EXPECT_EQ(test::ReadFile(folder.File(".vscode/launch.json")), RubyLaunchJsonFor("Efgh5678"));
  EXPECT_EQ(Listing(folder.Path()), (std::vector<std::string>{".vscode/", "Efgh5678.rb"}));
  EXPECT_EQ(Listing(folder.File(".vscode")), std::vector<std::string>{"launch.json"});
}

// What the editor starts is the form's script (Ruby) or main.js, which loads the form's script (node).
TEST(CalcWorkspace, TheLaunchedProgramRunsTheFormsScript) {
  test::TempFolder folder;
  std::string scriptPath;
  ASSERT_TRUE(WriteCalcWorkspace(folder.Path(), "Abcd1234", true, "x = 1\n", scriptPath));
  // For Ruby, the launched program is the script itself.
  EXPECT_EQ(LaunchedProgram(folder.Path()), scriptPath);
  EXPECT_EQ(test::ReadFile(LaunchedProgram(folder.Path())), "x = 1\n");

  ASSERT_TRUE(WriteCalcWorkspace(folder.Path(), "Abcd1234", false, "var x = 1;\r\n", scriptPath));
  const std::string main = LaunchedProgram(folder.Path());
  EXPECT_EQ(main, folder.File("main.js"));
  const std::string mainText = test::ReadFile(main);
  const std::string init = "TAMLIB.init(__dirname + '/";
  // rfind takes the last init call in main.js, which is the one MainJsText appends after the
  // harness.
  size_t at = mainText.rfind(init);
  ASSERT_NE(at, std::string::npos);
  at += init.size();
  // __dirname is the folder holding main.js, so the quoted Abcd1234.js resolves to the folder plus
  // /Abcd1234.js, the script just written.
  EXPECT_EQ(folder.Path() + "/" + mainText.substr(at, mainText.find('\'', at) - at), scriptPath);
  EXPECT_EQ(test::ReadFile(scriptPath), "var x = 1;\r\n");
}

TEST(CalcWorkspace, RefusesBaseNamesThatAreNotOneFileName) {
  test::TempFolder folder;
  // scriptPath starts out non-empty to show that each refusal clears it.
  std::string scriptPath = "x";
  // An empty name, a path with a slash, the dot entries and an absolute path are none of them a
  // single file name.
  for (const char* bad : {"", "a/b", "..", ".", "/etc/passwd"}) {
    EXPECT_FALSE(WriteCalcWorkspace(folder.Path(), bad, false, "s", scriptPath)) << bad;
    EXPECT_EQ(scriptPath, "");
  }
  // For node these names would clash with base.js, profiles.js or main.js. A Ruby workspace writes
  // none of those files, so the same names pass there.
  for (const char* clash : {"base", "profiles", "main"}) {
    EXPECT_FALSE(WriteCalcWorkspace(folder.Path(), clash, false, "s", scriptPath)) << clash;
    EXPECT_TRUE(WriteCalcWorkspace(folder.Path(), clash, true, "s", scriptPath)) << clash;
  }
  // A target inside a folder that does not exist is refused.
  EXPECT_FALSE(WriteCalcWorkspace(folder.File("missing/deeper"), "Abcd1234", false, "s", scriptPath));
}

}  // namespace
}  // namespace quadrata
