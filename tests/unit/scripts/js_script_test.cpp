/*
 * Tests how a form's boxes, company-identifier boxes and stored designer script become one
 * generated JavaScript calculation script, and how a built script is normalised back into what the
 * form stores. PrepareForJsBuild changes the form: it marks calculated boxes and adds the anchor
 * box. BuildJsScript only reads the form, so the prepare step must come first, as BuildPrepared
 * does. Most tests are round trips: building, storing the result, normalising and building again
 * must give the same text, with each generated region appearing once. The last test moves scripts
 * in and out through files.
 */
#include "scripts/js/js_script.h"

#include <gtest/gtest.h>

#include "scripts/js/js_cid_block.h"
#include "scripts/js/js_script_files.h"
#include "support/ruby_form_fixtures.h"
#include "support/temp_folder.h"

namespace quadrata {
namespace {

// A build as the document layer makes one: the form brought in step with its script first.
std::string BuildPrepared(FormDocument& doc, bool fullData) {
  // BuildJsScript takes the form as it stands, so without this step the calculated flags and the
  // anchor box in the output would lag behind the script, as BuildingChangesNothingInTheForm
  // shows.
  PrepareForJsBuild(doc);
  return BuildJsScript(doc, fullData);
}

using test::AddBarcode;
using test::AddCid;
using test::AddText;

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  // The search restarts one character past each match, so overlapping hits count: "aa" in "aaa"
  // gives 2.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

// A stored script in the shape the template gives, holding the designer's calculations.
std::string StoredScript(const std::string& calculations, const std::string& precision = "2") {
  // Lines end in CRLF and both landmarks are present. The calculations follow the precision line.
  // The default "2" is what the build writes back, so tests can compare whole text.
  return "RIVarad.CalculationModule.register({\r\n"
         "   attributes: RIVarad.Attribute[0] = [\r\n"
         "   ],\r\n"
         "   calculate: function (formInstanceId) {\r\n"
         "\t\t\t// ***** Field Data *****\r\n"
         "\t\t\t// ***** Calculations *****\r\n"
         "\t\t\tvar precision = " +
         precision + ";\r\n" + calculations + "\r\n   }\r\n});\r\n";
}

TEST(JsScript, EmptyFormBuildsTheTemplate) {
  FormDocument doc;
  doc.ResetPages(1);
  EXPECT_EQ(BuildPrepared(doc, false), test::TestData("js_empty_form.js"));
  // Building from the template does not write the template into the form, so the stored script
  // stays empty.
  EXPECT_TRUE(doc.JsScript().empty());
}

TEST(JsScript, BuildingChangesNothingInTheForm) {
  FormDocument doc;
  doc.ResetPages(1);
  AddText(doc, 1, "total");
  AddCid(doc, 1, "cid1_2");
  doc.SetJsScript(StoredScript("total = 1;"));
  const FormDocument& form = doc;
  // Building through a const reference proves the build alone changes nothing: "total" is assigned
  // in the script but is still written as calculated 'false', and no anchor is added for the CID
  // box.
  const std::string built = BuildJsScript(form, true);
  EXPECT_FALSE(form.Names().at("total").calculated);
  EXPECT_EQ(form.Names().size(), 2u) << "no anchor box is added";
  EXPECT_NE(built.find("{ name: 'total', fieldType: 'TextField', initialValue: '', calculated: 'false'"),
            std::string::npos);

  // Preparing marks "total" because the script assigns it, and adds a third name, the anchor box,
  // because a CID box exists. After that, two builds give equal text.
  PrepareForJsBuild(doc);
  EXPECT_TRUE(form.Names().at("total").calculated);
  EXPECT_EQ(form.Names().size(), 3u);
  EXPECT_EQ(BuildJsScript(form, true), BuildJsScript(form, true));
}

TEST(JsScript, ScriptWithoutPrecisionGetsOneAfterTheLandmark) {
  FormDocument doc;
  doc.ResetPages(1);
  doc.SetJsScript("x\r\n\t\t\t// ***** Field Data *****\r\n\t\t\t// ***** Calculations *****\r\ny = 1;\r\n");
  // The landmarks are kept. An empty Field Data region is inserted after the Field Data landmark,
  // and the precision line is placed straight after the Calculations landmark, ahead of the
  // original line break.
  EXPECT_EQ(
      BuildPrepared(doc, false),
      "x\r\n\t\t\t// ***** Field Data *****\r\n\t\t\t// #region Field Data //\r\n\r\n"
      "\t\t\t// #endregion Field Data\r\n\t\t\t// ***** Calculations *****\n\t\t\tvar precision = 2;\r\n"
      "\r\ny = 1;\r\n");
}

TEST(JsScript, PrecisionIsAlwaysTwo) {
  FormDocument doc;
  doc.ResetPages(1);
  doc.SetJsScript(StoredScript("var total = 1;", "4"));
  std::string built = BuildPrepared(doc, false);
  // A stored precision of 4 is rewritten in place: only one "precision" remains, so no second line
  // is added.
  EXPECT_NE(built.find("var precision = 2;\r\nvar total = 1;"), std::string::npos);
  EXPECT_EQ(Count(built, "precision"), 1u);
  doc.SetJsScript("// ***** Calculations *****\r\nvar  precision=\t14;\r\n");
  // Only the number is replaced: the double space and the tab around "=" survive, so "14" becomes
  // "2" and the rest of the line is unchanged.
  EXPECT_EQ(BuildPrepared(doc, false), "// ***** Calculations *****\r\nvar  precision=\t2;\r\n");
}

TEST(JsScript, FieldDataReadEveryBoxAndFullDataStoresValuesFirst) {
  FormDocument doc;
  doc.ResetPages(2);
  AddText(doc, 1, "box1_1", "a\r\nb\nc");
  AddText(doc, 2, "box2_1", "say \"it's\" \\ \x7f!");
  AddBarcode(doc, 2, "bar2_2", "");
  AddCid(doc, 2, "cid2_3", true, "E\"IN");
  PrepareForJsBuild(doc);
  // One getValue line per box, by page and then by box order. The anchor box sits after page 1's
  // boxes because prepare added it for the CID box on page 2.
  EXPECT_EQ(BuildJsFieldData(doc, false),
            "\t\t\tvar box1_1 = RIVarad.StorageManager.getValue(formInstanceId, \"box1_1\");\r\n"
            "\t\t\tvar box1_65535 = RIVarad.StorageManager.getValue(formInstanceId, \"box1_65535\");\r\n"
            "\t\t\tvar box2_1 = RIVarad.StorageManager.getValue(formInstanceId, \"box2_1\");\r\n"
            "\t\t\tvar bar2_2 = RIVarad.StorageManager.getValue(formInstanceId, \"bar2_2\");\r\n"
            "\t\t\tvar cid2_3 = RIVarad.StorageManager.getValue(formInstanceId, \"cid2_3\");\r\n"
            "\r\n");
  std::string full = BuildJsFieldData(doc, true);
  // Full data puts a setValue line for every box before the reads. The values are escaped: each CR
  // and each LF becomes an \r escape, so "a\r\nb\nc" gives a\r\rb\rc. Quotes, apostrophes and
  // backslashes get a backslash, the 0x7f character is dropped, and the anchor box holds "0".
  EXPECT_EQ(
      full.substr(0, full.find("\t\t\tvar box1_1")),
      "\t\t\tRIVarad.StorageManager.setValue(formInstanceId, \"box1_1\", \"a\\r\\rb\\rc\");\r\n"
      "\t\t\tRIVarad.StorageManager.setValue(formInstanceId, \"box1_65535\", \"0\");\r\n"
      "\t\t\tRIVarad.StorageManager.setValue(formInstanceId, \"box2_1\", \"say \\\"it\\'s\\\" \\\\ !\");\r\n"
      "\t\t\tRIVarad.StorageManager.setValue(formInstanceId, \"bar2_2\", \"\");\r\n"
      "\t\t\tRIVarad.StorageManager.setValue(formInstanceId, \"cid2_3\", \"E\\\"IN\");\r\n");
  const std::string tail =
      "\t\t\tvar cid2_3 = RIVarad.StorageManager.getValue(formInstanceId, \"cid2_3\");\r\n"
      "\t\t\tRIVarad.StorageManager.beginEdit(formInstanceId);\r\n\r\n";
  ASSERT_GT(full.size(), tail.size());
  // In full mode the reads are followed by a beginEdit call and a blank line.
  EXPECT_EQ(full.substr(full.size() - tail.size()), tail);
}

TEST(JsScript, CalcControlledLineAndItsReload) {
  FormDocument doc;
  doc.ResetPages(1);
  AddText(doc, 1, "a");
  AddText(doc, 1, "b");
  AddText(doc, 1, "c");
  doc.scripts.calcControlled = {"a", "b"};
  doc.SetJsScript(StoredScript("a = 1;\r\nb = 2;"));
  // In full mode the calc-controlled names are written as an array directly after the Calculations
  // landmark, ahead of the precision line.
  std::string full = BuildPrepared(doc, true);
  EXPECT_NE(full.find("// ***** Calculations *****\r\n\t\t\tvar calc_controlled = [\"a\", \"b\"];\r\n"
                      "\t\t\tvar precision = 2;"),
            std::string::npos)
      << full;
  // A plain build never carries the array.
  EXPECT_EQ(BuildPrepared(doc, false).find("calc_controlled"), std::string::npos);

  doc.scripts.calcControlled.clear();
  // An empty list is still written in full mode, as an empty array.
  EXPECT_NE(BuildPrepared(doc, true).find("\t\t\tvar calc_controlled = [];\r\n"), std::string::npos);

  std::string script = StoredScript("\t\t\tvar calc_controlled = [ \"a\" , b,\"zz\", \"\"];\r\na = 1;");
  // Normalising reads the array back into the form. The quoted "a" and the bare b are kept, while
  // "zz", which names no box, and the empty entry are not. The array line is removed and the
  // precision line stays.
  ASSERT_TRUE(NormalizeJsScript(doc, script));
  EXPECT_EQ(doc.scripts.calcControlled, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(script.find("calc_controlled"), std::string::npos);
  EXPECT_NE(script.find("var precision = 2;\r\na = 1;"), std::string::npos);
}

TEST(JsScript, AttributeBlockKeepsCalcControlledBoxesEditable) {
  FormDocument doc;
  doc.ResetPages(1);
  AddText(doc, 1, "a");
  AddText(doc, 1, "b");
  doc.SetJsScript(StoredScript("a = 1;\r\nb = 2;"));
  doc.scripts.calcControlled = {"b"};
  std::string built = BuildPrepared(doc, false);
  // "a" is assigned and so is calculated 'true'. "b" is assigned too but is calc-controlled, so it
  // is written as 'false' and stays editable.
  EXPECT_NE(built.find("{ name: 'a', fieldType: 'TextField', initialValue: '', calculated: 'true'"),
            std::string::npos);
  EXPECT_NE(built.find("{ name: 'b', fieldType: 'TextField', initialValue: '', calculated: 'false'"),
            std::string::npos);

  // Opening the form again learns the list back from the block.
  FormDocument reopened;
  reopened.ResetPages(1);
  AddText(reopened, 1, "a");
  AddText(reopened, 1, "b");
  // Working from the built text alone, this recovers "b" as calc-controlled and marks "a"
  // calculated.
  RebuildCalcControlledList(reopened, built);
  EXPECT_EQ(reopened.scripts.calcControlled, std::vector<std::string>{"b"});
  EXPECT_TRUE(reopened.Names().at("a").calculated);
}

TEST(JsScript, OnlyVisibleEditableTextBoxesAreMarked) {
  FormDocument doc;
  doc.ResetPages(1);
  const char* marked[] = {"plain", "sum", "xor", "shift", "ushift", "cmp"};
  // These six names are written with =, +=, ^=, <<=, >>>= and ==, and each is marked; even the
  // comparison counts.
  for (const char* name : marked) AddText(doc, 1, name);
  AddText(doc, 1, "hidden", "", false, true);
  AddText(doc, 1, "readonly", "", true, false);
  AddBarcode(doc, 1, "barcode");
  AddCid(doc, 1, "cid");
  AddText(doc, 1, "declared");
  AddText(doc, 1, "upper");
  // "upper" starts out calculated. The script only assigns "Upper", and matching is
  // case-sensitive, so the flag is cleared.
  doc.SetNameFlags("upper", true, false);  // a stale flag from an earlier marking goes
  // Hidden and read-only text boxes, barcode and CID boxes, and names declared with var are never
  // marked.
  MarkJsCalculatedBoxes(
      doc,
      "\r\nplain = 1;\n  sum += 2;\n\txor ^= 3;\nshift <<= 1;\nushift >>>= 2;\ncmp == 4;\n"
      "hidden = 1;\nreadonly = 2;\nbarcode = 3;\ncid = 4;\nvar declared = 5;\nUpper = 6;\n");
  for (const char* name : marked) EXPECT_TRUE(doc.Names().at(name).calculated) << name;
  for (const char* name : {"hidden", "readonly", "barcode", "cid", "declared", "upper"})
    EXPECT_FALSE(doc.Names().at(name).calculated) << name;
}

TEST(JsScript, CidRegionAppearsOnceAfterBuildNormaliseBuild) {
  FormDocument doc;
  doc.ResetPages(2);
  AddText(doc, 1, "box1_1");
  AddCid(doc, 2, "cid2_1", false);
  AddCid(doc, 2, "cid2_2", true);
  doc.SetJsScript(StoredScript("box1_1 = 'x';"));
  std::string first = BuildPrepared(doc, false);
  doc.SetJsScript(first);
  // Storing a build and normalising it strips the generated CID region, so nothing about CIDs
  // remains in the stored script.
  ASSERT_TRUE(NormalizeStoredJsScript(doc));
  EXPECT_EQ(doc.JsScript().find("CID"), std::string::npos);
  std::string second = BuildPrepared(doc, false);
  // The second build is byte-equal to the first, and the region, its message box and its check
  // setting each appear once.
  EXPECT_EQ(second, first);
  EXPECT_EQ(Count(second, "// #region CID Calculations //"), 1u);
  EXPECT_EQ(Count(second, "MessageBox"), 1u);
  EXPECT_EQ(Count(second, "var MAX_CID_CHECK = 1;"), 1u);

  // A script kept as it was read, generated regions and all, builds the same text.
  doc.SetJsScript(first);
  // A build over a script that still holds its generated regions recognises them instead of adding
  // a second copy.
  EXPECT_EQ(BuildPrepared(doc, false), first);
}

TEST(JsScript, CidBlockText) {
  FormDocument doc;
  doc.ResetPages(1);
  // A form with no CID box gives no block.
  EXPECT_EQ(BuildJsCidBlock(doc), "");
  AddCid(doc, 1, "cid1_1", false);
  AddCid(doc, 1, "cid1_2", true);
  EXPECT_EQ(BuildJsCidBlock(doc), test::TestData("js_cid_block.js"));

  std::string script = "a\r\n// ***** Calculations *****\r\nb\r\n";
  InsertJsCidBlock(doc, script);
  // The block goes straight after the Calculations landmark line. Without the landmark the script
  // is left as it was.
  EXPECT_EQ(script, "a\r\n// ***** Calculations *****\r\n" + BuildJsCidBlock(doc) + "b\r\n");
  std::string without = "no landmark\r\n";
  InsertJsCidBlock(doc, without);
  EXPECT_EQ(without, "no landmark\r\n");
}

TEST(JsScript, NormaliseRemovesTheOlderCidBlockToo) {
  FormDocument doc;
  doc.ResetPages(1);
  std::string script =
      "head\r\n// ***** Field Data *****\r\nvar x = 1;\r\n// ***** Calculations *****\r\n"
      "\t\t\tvar MAX_CID_CHECK = 5;\n\t\t\tif (x) {}\n\t\t\t// ***** End Company Identifier Calculations "
      "*****\n"
      "calc();\r\n";
  ASSERT_TRUE(NormalizeJsScript(doc, script));
  // Normalising drops the older block form, from the MAX_CID_CHECK line through the closing end
  // landmark. It also drops the Field Data content and indents both landmarks with three tabs.
  EXPECT_EQ(script,
            "head\r\n\t\t\t// ***** Field Data *****\r\n\t\t\t// ***** Calculations *****\r\ncalc();\r\n");
  std::string empty;
  // An empty script gives false.
  EXPECT_FALSE(NormalizeJsScript(doc, empty));
  // A region whose closing landmark is missing stays.
  std::string open = "a\r\n\t\t\t// #region CID Calculations //\r\nb\r\n";
  std::string before = open;
  NormalizeJsScript(doc, open);
  EXPECT_EQ(open, before);
}

// For every form: the build of a normalised built script is the built script.
TEST(JsScript, NormaliseThenBuildGivesTheSameText) {
  struct Form {
    const char* what;
    int pages;
    bool cid;
    std::vector<std::string> controlled;
    std::string stored;  // empty: the template
  } forms[] = {
      {"empty template", 1, false, {}, ""},
      {"boxes on template", 2, false, {}, ""},
      {"cid on template", 2, true, {}, ""},
      {"calculations", 2, false, {}, StoredScript("\t\t\tbox1_1 = box2_1 * 2;\r\n\t\t\tbox2_1 += 1;")},
      {"calc-controlled", 2, true, {"box1_1"}, StoredScript("box1_1 = 1;\r\n", "7")},
      {"no precision",
       1,
       true,
       {},
       "a\r\n// ***** Field Data *****\r\n// ***** Calculations *****\r\nb = 1;"},
  };
  // Each form is checked in both build modes.
  for (const Form& form : forms) {
    for (bool fullData : {false, true}) {
      FormDocument doc;
      doc.ResetPages(form.pages);
      AddText(doc, 1, "box1_1", "it's \"1\"\r\n");
      if (form.pages > 1) AddText(doc, 2, "box2_1", "2");
      if (form.cid) AddCid(doc, form.pages, "cid9_1", true, "EIN");
      doc.scripts.calcControlled = form.controlled;
      doc.SetJsScript(form.stored);
      std::string built = BuildPrepared(doc, false);
      doc.SetJsScript(built);
      NormalizeStoredJsScript(doc);
      std::string rebuilt = BuildPrepared(doc, false);
      doc.SetJsScript(rebuilt);
      NormalizeStoredJsScript(doc);
      // After one round of storing and normalising, the build is a fixed point: further rounds
      // change nothing.
      EXPECT_EQ(BuildPrepared(doc, false), rebuilt) << form.what;
      if (form.stored.find("precision") != std::string::npos || form.stored.empty()) {
        // Equality with the very first build is only expected where the stored script had a
        // precision line or was the template.
        EXPECT_EQ(rebuilt, built) << form.what;
      }
      std::string full = BuildPrepared(doc, fullData);
      std::string normalisedFull = full;
      NormalizeJsScript(doc, normalisedFull);
      // Normalising a full-data build gives back exactly what the form stores, so the setValue
      // lines and the array line are all generated text.
      EXPECT_EQ(normalisedFull, doc.JsScript()) << form.what << " full " << fullData;
      // The calc-controlled list survives the whole round unchanged.
      EXPECT_EQ(doc.scripts.calcControlled, form.controlled) << form.what;
    }
  }
}

TEST(JsScript, ImportKeepsTheFileAndExportWritesTheBuild) {
  test::TempFolder folder;
  FormDocument doc;
  doc.ResetPages(1);
  AddText(doc, 1, "a");
  AddText(doc, 1, "b");
  std::string file = StoredScript("\t\t\tvar calc_controlled = [\"b\"];\r\na = 1;\r\nb = 2;");
  ASSERT_TRUE(test::WriteFile(folder.File("in.js"), file));
  // Export needs a stored script, and none has been imported yet.
  EXPECT_FALSE(ExportJsScript(doc, folder.File("none.js")));  // not a JavaScript form yet
  ASSERT_TRUE(ImportJsCalculations(doc, folder.File("in.js")));
  // Import stores the file verbatim and marks the form dirty. It also learns the calc-controlled
  // list from the array line and marks the assigned box "a".
  EXPECT_EQ(doc.JsScript(), file);
  EXPECT_TRUE(doc.IsDirty());
  EXPECT_EQ(doc.scripts.calcControlled, std::vector<std::string>{"b"});
  EXPECT_TRUE(doc.Names().at("a").calculated);

  ASSERT_TRUE(ExportJsScript(doc, folder.File("out.js")));
  std::string exported = test::ReadFile(folder.File("out.js"));
  // Export writes the plain build, not the full-data one, so the array line the file came with is
  // gone.
  EXPECT_EQ(exported, BuildPrepared(doc, false));
  EXPECT_EQ(exported.find("calc_controlled"), std::string::npos);

  FormDocument untouched;
  untouched.ResetPages(1);
  ASSERT_TRUE(test::WriteFile(folder.File("empty.js"), ""));
  // An empty file, a missing file and a folder in place of a file all fail.
  EXPECT_FALSE(ImportJsCalculations(untouched, folder.File("empty.js")));
  EXPECT_FALSE(ImportJsCalculations(untouched, folder.File("missing.js")));
  EXPECT_FALSE(ImportJsCalculations(untouched, folder.Path()));
  // A failed import leaves the form as it was: no script and not dirty.
  EXPECT_TRUE(untouched.JsScript().empty());
  EXPECT_FALSE(untouched.IsDirty());
  // Export fails when the target folder does not exist.
  EXPECT_FALSE(ExportJsScript(doc, folder.File("no/such/folder/out.js")));
}

}  // namespace
}  // namespace quadrata
