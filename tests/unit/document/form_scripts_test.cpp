/*
 * Checks how a form's stored Ruby and JavaScript scripts are normalised on opening
 * (NormalizeScriptsOnOpen), rebuilt on saving (RegenerateScriptsOnSave) and confirmed as written
 * (MarkScriptsStored), and how the Ruby script is imported from and exported to files. Each test
 * fills a two-page FormDocument through FillForm, puts a script in place as a file would hold it,
 * then checks the returned flags, the held script, the parsed calculations member and the
 * calculated or overridden marks on names. The order that matters is open, then save, then
 * confirm: until MarkScriptsStored runs, each regeneration keeps reporting a change.
 */
#include "document/form_scripts.h"

#include <gtest/gtest.h>

#include "scripts/ruby/ruby_script.h"
#include "scripts/ruby/ruby_script_files.h"
#include "support/ruby_form_fixtures.h"
#include "support/temp_folder.h"

namespace quadrata {
namespace {

using test::AddCid;
using test::AddText;

// A two-page form as the opener leaves it: boxes read, the stored scripts as found in the file.
void FillForm(FormDocument& doc, bool withCid) {
  // Pages must exist before AddText places boxes on pages 1 and 2.
  doc.ResetPages(2);
  AddText(doc, 1, "box1_1", "2");
  AddText(doc, 1, "box1_2", "3");
  AddText(doc, 2, "box2_1");
  if (withCid) {
    // The company-identifier box needs the anchor box, which the remove step below shows is
    // box1_65535, so it is added here as the opener would.
    AddCid(doc, 2, "cid2_1", true);
    doc.AddAnchorIfMissing();
  }
}

TEST(FormScripts, SavedFormOpensAgainUnchanged) {
  // Both variants are run because a company-identifier box moves the separator lines out of the
  // calculations member into its own block.
  for (bool withCid : {false, true}) {
    FormDocument doc;
    FillForm(doc, withCid);
    // The leading spaces and trailing blank lines are not in the built form, so the first
    // regeneration must report a change.
    doc.SetRubyScript(
        "# ***** Calculations *****\n\n  box2_1 = (box1_1.to_i + box1_2.to_i).to_s\n"
        "_override_box1_2 = '7'\n\n\n");
    ScriptSaveResult saved = RegenerateScriptsOnSave(doc);
    EXPECT_TRUE(saved.rubyChanged);
    EXPECT_FALSE(saved.rubyEmpty);
    const std::string stored = doc.RubyScript();

    FormDocument reopened;
    FillForm(reopened, withCid);
    reopened.SetRubyScript(stored);
    // A script in its built form needs no normalising, whichever variant is used.
    EXPECT_FALSE(NormalizeScriptsOnOpen(reopened)) << "cid " << withCid;
    EXPECT_EQ(reopened.RubyScript(), stored);
    EXPECT_EQ(reopened.scripts.calculations, doc.scripts.calculations);
    // The marks are taken from the script: box2_1 is assigned, so it is calculated, and the
    // _override_ prefix marks box1_2 as overridden.
    EXPECT_TRUE(reopened.Names().at("box2_1").calculated);
    EXPECT_TRUE(reopened.Names().at("box1_2").overridden);
    EXPECT_FALSE(reopened.Names().at("box1_1").calculated);
    // A freshly opened script counts as stored, so no MarkScriptsStored is needed before this
    // check.
    EXPECT_FALSE(RegenerateScriptsOnSave(reopened).rubyChanged);
    EXPECT_EQ(reopened.RubyScript(), stored);
  }
}

TEST(FormScripts, SeparatorsMoveIntoTheBlockAndBackAsCidBoxesComeAndGo) {
  FormDocument doc;
  FillForm(doc, false);
  doc.SetRubyScript("# ***** Calculations *****\nbox2_1 = '1'\n");
  RegenerateScriptsOnSave(doc);
  MarkScriptsStored(doc);
  // Without a company-identifier box, the calculations member begins with the two separator
  // assignments and a blank line.
  EXPECT_EQ(doc.scripts.calculations, "$,=\"\\x02\"\n$\\=\"\\x03\\n\"\n\nbox2_1 = '1'");

  CID* cid = AddCid(doc, 2, "cid2_1", false);
  EXPECT_TRUE(RegenerateScriptsOnSave(doc).rubyChanged);
  MarkScriptsStored(doc);
  // Once a company-identifier box exists, the separators leave the member and are written into its
  // block of the built script.
  EXPECT_EQ(doc.scripts.calculations, "box2_1 = '1'");
  size_t calc = doc.RubyScript().find("# ***** Calculations *****\n$,=");
  ASSERT_NE(calc, std::string::npos);
  // The header plus newline is 27 characters, so calc + 30 starts the search just past the first
  // "$,=", and any second copy would be found.
  EXPECT_EQ(doc.RubyScript().find("$,=", calc + 30), std::string::npos) << "separators once, in the block";
  EXPECT_FALSE(RegenerateScriptsOnSave(doc).rubyChanged);

  doc.RemoveBox(cid);
  // Removing the last company-identifier box returns the separators to the member, drops the
  // anchor box and clears the check setting.
  EXPECT_TRUE(RegenerateScriptsOnSave(doc).rubyChanged);
  EXPECT_EQ(doc.scripts.calculations, "$,=\"\\x02\"\n$\\=\"\\x03\\n\"\n\nbox2_1 = '1'");
  EXPECT_EQ(doc.FindBox("box1_65535"), nullptr);
  EXPECT_EQ(doc.cidCheckSetting, "");
}

TEST(FormScripts, ScriptIsStoredUntilASaveIsConfirmed) {
  // Scripts in their built form, as this program stores them.
  auto built = [](const std::string& calculations) {
    // The build runs in a separate document, so the document under test keeps its own stored
    // state.
    FormDocument other;
    FillForm(other, false);
    other.SetRubyScript(calculations);
    RegenerateScriptsOnSave(other);
    return other.RubyScript();
  };
  FormDocument doc;
  FillForm(doc, false);
  doc.SetRubyScript(built("box2_1 = '1'"));
  // The script is already built, so opening finds nothing to normalise.
  EXPECT_FALSE(NormalizeScriptsOnOpen(doc));
  EXPECT_FALSE(RegenerateScriptsOnSave(doc).rubyChanged) << "nothing new for the file";

  // A script put in place whole (import, calculation editor) that is already in its built form: the
  // member as held equals the build, but the file still holds the old script.
  doc.SetRubyScript(built("box1_1 = '4'"));
  // The change flag compares against what was last confirmed as written, not against the member,
  // so an unconfirmed save is reported again.
  EXPECT_TRUE(RegenerateScriptsOnSave(doc).rubyChanged);
  EXPECT_TRUE(RegenerateScriptsOnSave(doc).rubyChanged) << "the first save was never confirmed";
  MarkScriptsStored(doc);
  EXPECT_FALSE(RegenerateScriptsOnSave(doc).rubyChanged);
  // This form has no JavaScript script, so jsChanged stays false.
  EXPECT_FALSE(RegenerateScriptsOnSave(doc).jsChanged);
}

TEST(FormScripts, FormWithoutScriptsStaysWithout) {
  FormDocument doc;
  FillForm(doc, false);
  EXPECT_FALSE(NormalizeScriptsOnOpen(doc));
  EXPECT_EQ(doc.RubyScript(), "");
  ScriptSaveResult saved = RegenerateScriptsOnSave(doc);
  EXPECT_FALSE(saved.rubyChanged);
  // With no script at all, the save neither builds one nor reports it as emptied.
  EXPECT_FALSE(saved.rubyEmpty);
  EXPECT_EQ(doc.RubyScript(), "");

  FormDocument withCid;
  FillForm(withCid, true);
  // Normalisation returns true here because it adds the check block the box requires.
  EXPECT_TRUE(NormalizeScriptsOnOpen(withCid)) << "a company-identifier box needs its check block";
  EXPECT_NE(withCid.RubyScript().find("# ***** End Company Identifier Calculations *****"),
            std::string::npos);
}

TEST(FormScripts, ScriptOfAnotherWriterIsNormalisedOnce) {
  FormDocument doc;
  FillForm(doc, false);
  // Carriage returns, a $SAFE line and a Profile Classes header mark a script written elsewhere.
  doc.SetRubyScript(
      "$SAFE = 2\r\n# ***** Profile Classes *****\r\n# ***** Calculations *****\r\n"
      "box2_1 = '5'\r\n\r\n");
  EXPECT_TRUE(NormalizeScriptsOnOpen(doc));
  EXPECT_EQ(doc.RubyScript().find('\r'), std::string::npos);
  EXPECT_TRUE(doc.Names().at("box2_1").calculated);
  // A second pass finds the script already normalised.
  EXPECT_FALSE(NormalizeScriptsOnOpen(doc));
}

// A JavaScript form regenerates only its JavaScript script; the Ruby script is carried as read.
TEST(FormScripts, JavaScriptFormCarriesTheRubyScriptAsRead) {
  FormDocument doc;
  FillForm(doc, true);
  doc.SetJsScript(
      "\t\t\t// ***** Field Data *****\r\n\t\t\t// ***** Calculations *****\r\n"
      "\t\t\tvar precision = 2;\r\nbox2_1 = 1;\r\n");
  doc.SetRubyScript("old ruby");
  EXPECT_TRUE(NormalizeScriptsOnOpen(doc));  // the stored script lacks what a build adds
  ScriptSaveResult saved = RegenerateScriptsOnSave(doc);
  // Only the JavaScript is rebuilt, and the Ruby text is kept byte for byte.
  EXPECT_FALSE(saved.rubyChanged);
  EXPECT_TRUE(saved.jsChanged);
  EXPECT_EQ(doc.RubyScript(), "old ruby");
  // The JavaScript keeps its CRLF line endings and the precision line through the build.
  EXPECT_NE(doc.JsScript().find("var precision = 2;\r\n"), std::string::npos);
  EXPECT_NE(doc.JsScript().find("box2_1 = 1;\r\n"), std::string::npos);
  const std::string stored = doc.JsScript();

  FormDocument reopened;
  FillForm(reopened, true);
  reopened.SetJsScript(stored);
  reopened.SetRubyScript("old ruby");
  // Reopening the built JavaScript finds nothing left to normalise.
  EXPECT_FALSE(NormalizeScriptsOnOpen(reopened));
  EXPECT_TRUE(reopened.Names().at("box2_1").calculated);
  EXPECT_FALSE(RegenerateScriptsOnSave(reopened).jsChanged);
  EXPECT_EQ(reopened.RubyScript(), "old ruby");
}

TEST(FormScripts, ImportedScriptIsTakenApartAtTheNextSave) {
  test::TempFolder folder;
  const std::string cidScript =
      "anything\n# ***** Calculations *****\n$MAX_CID_CHECK = 4\n"
      "# ***** End Company Identifier Calculations *****\n\n  box2_1 = '9'\n\n";
  struct Case {
    std::string file;
    std::string heldAfterImport;
    std::string calculationsAfterSave;
  } cases[] = {
      {cidScript, "# ***** Calculations *****\nbox2_1 = '9'", "box2_1 = '9'"},
      {"box2_1 = '8'\n", "# ***** Calculations *****\n", "box2_1 = '8'"},
      {"x\r\n# ***** Calculations *****\r\nbox2_1 = '7' \r\n", "# ***** Calculations *****\r\nbox2_1 = '7'",
       "box2_1 = '7'"},
  };
  // In each case the script is held as read right after import, and the calculations are only
  // pulled out of it at the next save.
  for (const Case& c : cases) {
    FormDocument doc;
    FillForm(doc, true);
    ASSERT_TRUE(test::WriteFile(folder.File("in.rb"), c.file));
    ASSERT_TRUE(ImportRubyCalculations(doc, folder.File("in.rb")));
    EXPECT_TRUE(doc.IsDirty());
    EXPECT_EQ(doc.RubyScript(), c.file);
    // Right after import the member holds the Calculations section as found, with CRLF kept and
    // trailing space trimmed, or only the header when the file has none.
    EXPECT_EQ(doc.scripts.calculations, c.heldAfterImport);
    RegenerateScriptsOnSave(doc);
    // The form has a company-identifier box: the separators stay in its block.
    EXPECT_EQ(doc.scripts.calculations, c.calculationsAfterSave);
    // The check setting comes from the file's $MAX_CID_CHECK line when it has one, and is
    // "$MAX_CID_CHECK = 1" otherwise.
    EXPECT_EQ(doc.cidCheckSetting, c.file == cidScript ? "$MAX_CID_CHECK = 4" : "$MAX_CID_CHECK = 1");
    EXPECT_TRUE(doc.Names().at("box2_1").calculated);
  }
}

TEST(FormScripts, ImportRefusesUnreadableAndEmptyFilesAndLeavesTheFormAlone) {
  test::TempFolder folder;
  FormDocument doc;
  FillForm(doc, false);
  doc.SetRubyScript("kept");
  ASSERT_TRUE(test::WriteFile(folder.File("empty.rb"), ""));
  // An empty file, a missing file and a folder path are each refused.
  EXPECT_FALSE(ImportRubyCalculations(doc, folder.File("empty.rb")));
  EXPECT_FALSE(ImportRubyCalculations(doc, folder.File("missing.rb")));
  EXPECT_FALSE(ImportRubyCalculations(doc, folder.Path()));
  EXPECT_EQ(doc.RubyScript(), "kept");
  // A refused import leaves both the script and the dirty flag as they were.
  EXPECT_FALSE(doc.IsDirty());
}

TEST(FormScripts, ExportWritesTheStoredScriptUnchanged) {
  test::TempFolder folder;
  FormDocument closed;
  // A document with no script gives false, and nothing readable is found at the target.
  EXPECT_FALSE(ExportRubyScript(closed, folder.File("none.rbw")));
  EXPECT_EQ(test::ReadFile(folder.File("none.rbw")), "");

  FormDocument doc;
  FillForm(doc, true);
  doc.SetRubyScript("stored as it is\r\n");
  ASSERT_TRUE(test::WriteFile(folder.File("out.rbw"), "an older, longer file's text"));
  // The export replaces the longer existing file entirely rather than writing over its start.
  EXPECT_TRUE(ExportRubyScript(doc, folder.File("out.rbw")));
  EXPECT_EQ(test::ReadFile(folder.File("out.rbw")), "stored as it is\r\n");
  // A target inside a folder that does not exist makes the export fail.
  EXPECT_FALSE(ExportRubyScript(doc, folder.File("no/such/folder/out.rbw")));
}

}  // namespace
}  // namespace quadrata
