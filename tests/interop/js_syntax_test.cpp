// Built JavaScript scripts must compile under node: box values and attributes with quotes, line breaks
// and backslashes must never break out of their literals.
#include <gtest/gtest.h>

#include "scripts/js/js_script.h"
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

using test::AddBarcode;
using test::AddCid;
using test::AddText;

TEST(JsSyntax, BuiltScriptsCompileUnderNode) {
  if (!test::HaveProgram("node")) GTEST_SKIP() << "node is not installed";
  test::TempFolder folder;
  const std::string tricky = "it's \"quoted\"\r\nback\\slash\n\x7f \xe9 } ] ], //";

  FormDocument empty;
  empty.ResetPages(1);
  FormDocument doc;
  doc.ResetPages(2);
  Text* text = AddText(doc, 1, "box1_1", tricky);
  text->description = tricky;
  text->regex = "[0-9]{3}-[0-9]{2}-[0-9]{4}";
  text->fontName = "O'Brien";
  AddText(doc, 1, "box1_2", "", false, true);
  AddBarcode(doc, 2, "bar2_1", tricky);
  AddCid(doc, 2, "cid2_2", true, "E\"I'N\\");
  AddCid(doc, 2, "cid2_3", false, "", tricky);
  doc.scripts.calcControlled = {"box1_1"};
  doc.SetJsScript(
      "RIVarad.CalculationModule.register({\r\n   attributes: RIVarad.Attribute[0] = [\r\n   ],\r\n"
      "   calculate: function (formInstanceId) {\r\n\t\t\t// ***** Field Data *****\r\n"
      "\t\t\t// ***** Calculations *****\r\n\t\t\tvar precision = 4;\r\n"
      "\t\t\tbox1_1 = (Number(box1_2) * 2).toFixed(precision);\r\n"
      "\t\t\tRIVarad.StorageManager.setValue(formInstanceId, \"box1_1\", box1_1);\r\n   }\r\n});\r\n");

  struct Case {
    const char* name;
    FormDocument* form;
    bool fullData;
  } cases[] = {{"empty.js", &empty, false},
               {"empty_full.js", &empty, true},
               {"form.js", &doc, false},
               {"form_full.js", &doc, true}};
  for (const Case& c : cases) {
    std::string script = BuildPrepared(*c.form, c.fullData);
    ASSERT_FALSE(script.empty());
    std::string path = folder.File(c.name);
    ASSERT_TRUE(test::WriteFile(path, script));
    test::ProgramResult result = test::RunProgram({"node", "--check", path});
    EXPECT_EQ(result.exitCode, 0) << c.name << "\n" << result.output << "\n" << script;
  }
}

}  // namespace
}  // namespace quadrata
