/*
 * Tests how a Ruby calculation script is built and read back. The build writes the preamble, a
 * fixed code block, the profile stub classes the calculations call for, the field data, and then
 * the user calculations fitted around an optional generated CID block. ExtractRubyCalculations
 * goes the other way: it recovers the calculations and the stored CID check setting from a built
 * or pasted script. PrepareForRubyBuild changes the form (the anchor box and the check setting)
 * and is called before BuildRubyScript, while building the CID block alone leaves the form as it
 * was. Marking reads assignments below the Calculations landmark, and the profile class tables are
 * checked for counts, order and trigger-based selection.
 */
#include "scripts/ruby/ruby_script.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "scripts/ruby/cid_blocks.h"
#include "scripts/ruby/ruby_profile_classes.h"
#include "support/ruby_form_fixtures.h"
#include "support/temp_folder.h"

namespace quadrata {
namespace {

using test::AddCid;
using test::AddText;
using test::ExpectedRubyHead;

TEST(RubyScript, CodeFixesAreTheTwentyThreeLinesOf407Characters) {
  std::string_view fixes = RubyCodeFixes();
  // The length, the two-newline ending and the count of 22 line breaks pin the returned block, and
  // the fixture comparison pins its content.
  EXPECT_EQ(fixes.size(), 407u);
  EXPECT_EQ(fixes.substr(fixes.size() - 5), "end\n\n");
  EXPECT_EQ(std::count(fixes.begin(), fixes.end(), '\n'), 22);
  EXPECT_EQ(fixes, test::TestData("ruby_code_fixes.rb"));
  // The head is the preamble, then the landmark, then that block, with nothing between them.
  EXPECT_EQ(ExpectedRubyHead(),
            std::string(RubyPreamble()) + "# ***** Code Fixes *****\n" + std::string(fixes));
}

TEST(RubyScript, EmptyFormBuildsTheBareSkeleton) {
  FormDocument doc;
  doc.ResetPages(1);
  // Nothing in an empty form triggers a profile class, so the landmarks follow one another with
  // nothing between them, and two blank lines close the script.
  std::string expected = ExpectedRubyHead() +
                         "# ***** Profile Classes *****\n"
                         "# ***** Field Data *****\n"
                         "# ***** Calculations *****\n"
                         "\n"
                         "\n";
  EXPECT_EQ(BuildRubyScript(doc, false), expected);
}

TEST(RubyScript, FullDataEscapesApostrophesAndBackslashesOnce) {
  FormDocument doc;
  doc.ResetPages(2);
  AddText(doc, 1, "x", "it's");
  AddText(doc, 1, "box1_2", "a\\'b\\");
  AddText(doc, 2, "box2_1", "");
  doc.scripts.calculations = "x = 1";
  std::string script = BuildRubyScript(doc, true);
  std::string fieldData =
      "# ***** Field Data *****\n"
      "x = 'it\\'s'\n"
      "box1_2 = 'a\\\\\\'b\\\\'\n"
      "box2_1 = ''\n"
      "\n";
  EXPECT_EQ(BuildRubyFieldData(doc), fieldData);
  // Below the Calculations landmark come a blank line, the two assignments that set Ruby's output
  // field and record separators, another blank line, and then the calculations.
  std::string tail = fieldData +
                     "# ***** Calculations *****\n"
                     "\n"
                     "$,=\"\\x02\"\n"
                     "$\\=\"\\x03\\n\"\n"
                     "\n"
                     "x = 1\n";
  ASSERT_GE(script.size(), tail.size());
  EXPECT_EQ(script.substr(script.size() - tail.size()), tail);
  EXPECT_EQ(script.substr(0, ExpectedRubyHead().size()), ExpectedRubyHead());
  // A full-data build carries every profile class even though "x = 1" triggers none.
  EXPECT_NE(script.find("# ***** Profile Classes *****\n" + AllProfileClasses() + "# ***** Field Data"),
            std::string::npos);
}

TEST(RubyScript, HiddenCidBoxBuildsBlockWithoutElseBranch) {
  FormDocument doc;
  doc.ResetPages(1);
  AddCid(doc, 1, "cid1_1", false, "EIN");
  EXPECT_EQ(BuildRubyCidBlock(doc), test::TestData("ruby_cid_block_hidden.rb"));
  // Building only the block leaves the setting empty. Preparing fills in the default of 1.
  EXPECT_EQ(doc.cidCheckSetting, "") << "building changes nothing";
  PrepareForRubyBuild(doc);
  EXPECT_EQ(doc.cidCheckSetting, "$MAX_CID_CHECK = 1");
}

TEST(RubyScript, TwoCidBoxesWarnOnceAndVisibleOnesReportTheirValue) {
  FormDocument doc;
  doc.ResetPages(2);
  AddCid(doc, 2, "cid2_1", true);
  AddCid(doc, 1, "cid1_1", true);
  // The boxes are added page 2 first, but the block lists them by page.
  EXPECT_EQ(BuildRubyCidBlock(doc), test::TestData("ruby_cid_block_two_boxes.rb"))
      << "pages in order, the warning under the first box only";
}

TEST(RubyScript, StoredCheckSettingSurvivesARebuildAndAMissingOneDefaults) {
  FormDocument doc;
  doc.ResetPages(1);
  AddCid(doc, 1, "cid1_1", false);
  doc.scripts.calculations = "total = 1";
  doc.cidCheckSetting = "$MAX_CID_CHECK = 5";
  std::string stored = BuildRubyScript(doc, false);
  // The stored setting of 5 is written into the block in place of the default.
  ASSERT_NE(stored.find("\n$MAX_CID_CHECK = 5\n"), std::string::npos);

  FormDocument reopened;
  reopened.ResetPages(1);
  AddCid(reopened, 1, "cid1_1", false);
  reopened.scripts.calculations = ExtractRubyCalculations(reopened, stored);
  EXPECT_EQ(reopened.cidCheckSetting, "$MAX_CID_CHECK = 5");
  // Extraction on a reopened form reads the setting back, so rebuilding reproduces the stored
  // script exactly.
  EXPECT_EQ(BuildRubyScript(reopened, false), stored);

  // A block whose setting line was lost: the first "$MAX_CID_CHECK" then stands in the test line,
  // followed by no "=" before its line end.
  std::string withoutSetting = stored;
  // 19 is the length of "$MAX_CID_CHECK = 5\n": 14 characters of name, 4 of " = 5", and the line
  // break.
  withoutSetting.erase(withoutSetting.find("$MAX_CID_CHECK = 5\n"), 19);
  reopened.scripts.calculations = ExtractRubyCalculations(reopened, withoutSetting);
  EXPECT_EQ(reopened.cidCheckSetting, "");
  // With the setting cleared, the rebuild falls back to the default of 1.
  EXPECT_NE(BuildRubyScript(reopened, false).find("\n$MAX_CID_CHECK = 1\n"), std::string::npos);
}

TEST(RubyScript, CheckSettingWithoutLineEndIsLeftAsItWas) {
  FormDocument doc;
  doc.cidCheckSetting = "$MAX_CID_CHECK = 3";
  ExtractRubyCalculations(doc,
                          "# ***** Calculations *****\n$MAX_CID_CHECK = 9"
                          "# ***** End Company Identifier Calculations *****\nx = 1");
  // The value is followed by the end landmark with no line end, so the earlier setting of 3 is
  // kept.
  EXPECT_EQ(doc.cidCheckSetting, "$MAX_CID_CHECK = 3");
  ExtractRubyCalculations(doc,
                          "# ***** Calculations *****\n$MAX_CID_CHECK = 9   \t\nfoo\n"
                          "# ***** End Company Identifier Calculations *****\nx = 1");
  // Blanks and a tab before the line end are trimmed from the setting.
  EXPECT_EQ(doc.cidCheckSetting, "$MAX_CID_CHECK = 9");
  ExtractRubyCalculations(doc,
                          "# ***** Calculations *****\nfoo\n"
                          "# ***** End Company Identifier Calculations *****\nx = 1");
  // A block without a setting line clears it.
  EXPECT_EQ(doc.cidCheckSetting, "");
}

TEST(RubyScript, CalculationsAreFittedToTheCidBlock) {
  // These are the two separator assignments followed by a blank line, the same text the build
  // writes ahead of the calculations.
  const std::string separators = "$,=\"\\x02\"\n$\\=\"\\x03\\n\"\n\n";
  struct Case {
    std::string calculations;
    bool block;
    std::string fitted;
  } cases[] = {
      {"", false, ""},
      {"", true, ""},
      {"x = 1", false, separators + "x = 1"},
      {"mb = Win32API.new(1)", false, "require 'Win32API'\n" + separators + "mb = Win32API.new(1)"},
      {"$,=\"\\x02\"\nx = 1", false, "$\\=\"\\x03\\n\"\n\n$,=\"\\x02\"\nx = 1"},
      {separators + "require 'Win32API'\nx = 1", true, "x = 1"},
      {"x = 1\nrequire 'Win32API'\nrequire 'Win32API'", true, "x = 1\n\nrequire 'Win32API'"},
  };
  // Empty calculations stay empty. Without a block, the separators are added in front, and a
  // require line goes first when the calculations use that library. When the field separator is
  // already there, only the record separator line is added. With a block, any separator and
  // require lines are removed, and of two repeated require lines one remains, with an empty line
  // left behind.
  for (const Case& c : cases)
    EXPECT_EQ(FitRubyCalculations(c.calculations, c.block), c.fitted) << c.calculations;
}

TEST(RubyScript, ExtractionReturnsWhatWasBuiltIn) {
  for (bool withCid : {false, true}) {
    for (const std::string calculations :
         {"x = 1", "total = a.to_f + b.to_f\nprint \"total\", total", "  indented = 2\n\n\ny = 3"}) {
      FormDocument doc;
      doc.ResetPages(1);
      AddText(doc, 1, "box1_1", "5");
      if (withCid) AddCid(doc, 1, "cid1_1", true);
      doc.scripts.calculations = calculations;
      std::string script = BuildRubyScript(doc, false);
      std::string fitted = FitRubyCalculations(calculations, withCid);
      TrimLeadingBlanks(fitted);
      TrimTrailingBlanks(fitted);
      // Extraction returns the fitted calculations trimmed at both ends, with or without a CID
      // block.
      EXPECT_EQ(ExtractRubyCalculations(doc, script), fitted) << withCid << " " << calculations;

      std::string crlf;
      for (char ch : script) crlf += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
      std::string extracted = ExtractRubyCalculations(doc, crlf);
      // Changing every LF to CRLF gives the same result, and no CR comes through.
      EXPECT_EQ(extracted, fitted);
      EXPECT_EQ(extracted.find('\r'), std::string::npos);
    }
  }
}

TEST(RubyScript, ScriptWithoutMarkerIsTakenWholeAsCalculations) {
  FormDocument doc;
  // Without the landmark the whole text is taken. CRs are dropped and trailing blanks trimmed, but
  // the leading line break and the indentation are kept.
  EXPECT_EQ(ExtractRubyCalculations(doc, "\n  x = 1\r\ny = 2 \r\n\t\n"), "\n  x = 1\ny = 2");
}

TEST(RubyScript, AnchorBoxFollowsTheCidBoxes) {
  FormDocument doc;
  doc.ResetPages(2);
  AddText(doc, 1, "box1_1");
  AddText(doc, 1, "box1_2");
  // Removing box1_1 leaves box1_2 as the last box of page 1, and the anchor's order index is
  // worked out from that box.
  doc.RemoveBox(doc.FindBox("box1_1"));
  CID* cid = AddCid(doc, 2, "cid2_1", false);
  PrepareForRubyBuild(doc);
  BuildRubyScript(doc, false);
  Field* anchor = doc.FindBox("box1_65535");
  ASSERT_NE(anchor, nullptr);
  EXPECT_EQ(anchor->page, 1);
  EXPECT_EQ(anchor->orderIndex, 2) << "one more than the last box of page 1";
  EXPECT_EQ(anchor->data, "0");
  EXPECT_FALSE(AsText(anchor)->visible);
  // The anchor is appended at the end of page 1's list.
  EXPECT_EQ(doc.GetPageList(0)->back().get(), anchor);

  PrepareForRubyBuild(doc);
  BuildRubyScript(doc, true);
  // A second prepare finds the anchor already in place.
  EXPECT_EQ(doc.GetPageList(0)->size(), 2u) << "a second build adds no second anchor";
  EXPECT_EQ(doc.cidCheckSetting, "$MAX_CID_CHECK = 1");

  doc.RemoveBox(cid);
  PrepareForRubyBuild(doc);
  std::string script = BuildRubyScript(doc, true);
  EXPECT_EQ(doc.FindBox("box1_65535"), nullptr);
  EXPECT_EQ(doc.GetPageList(0)->size(), 1u);
  // With the last CID box gone, prepare removes the anchor and clears the setting, and the script
  // no longer mentions the anchor.
  EXPECT_EQ(doc.cidCheckSetting, "");
  EXPECT_EQ(script.find("box1_65535"), std::string::npos);
}

TEST(RubyScript, EmptyCidValueStandsForItsReference) {
  FormDocument doc;
  doc.ResetPages(1);
  AddCid(doc, 1, "cid1_1", true, "EIN");
  AddCid(doc, 1, "cid1_2", true, "O'Brien\\", "");
  AddCid(doc, 1, "cid1_3", true, "SSN", "123");
  PrepareForRubyBuild(doc);
  std::string data = BuildRubyFieldData(doc);
  EXPECT_NE(data.find("\ncid1_1 = 'EIN'\n"), std::string::npos);
  EXPECT_NE(data.find("\ncid1_2 = 'O\\'Brien\\\\'\n"), std::string::npos);
  // When a CID box has no value or an empty one, its reference is written in its place, escaped in
  // the same way as other data. A value, when present, is written instead.
  EXPECT_NE(data.find("\ncid1_3 = '123'\n"), std::string::npos);
  // The anchor line comes last and is followed by the blank line that ends the field data.
  EXPECT_NE(data.find("\nbox1_65535 = '0'\n\n"), std::string::npos);
}

TEST(RubyScript, ProfileClassesHaveTheirMethodCounts) {
  // The class order here is the table order that indexes into RubyProfileClassText use.
  const std::pair<const char*, size_t> expected[] = {{"Individual", 89}, {"Entity", 30},    {"Preparer", 21},
                                                     {"Fcc", 33},        {"Fiduciary", 31}, {"Equifax", 735}};
  const auto& classes = RubyProfileClasses();
  ASSERT_EQ(classes.size(), 6u);
  for (size_t i = 0; i < classes.size(); ++i) {
    EXPECT_EQ(classes[i].name, expected[i].first);
    EXPECT_EQ(classes[i].methods.size(), expected[i].second) << classes[i].name;
    std::set<std::string> unique(classes[i].methods.begin(), classes[i].methods.end());
    // Copying the methods into a set exposes any name listed twice.
    EXPECT_EQ(unique.size(), classes[i].methods.size()) << classes[i].name << " repeats a method";
  }
  const auto& equifax = classes[5].methods;
  EXPECT_EQ(equifax[0], "account_name");
  EXPECT_EQ(equifax[9], "open_new_business");
  EXPECT_EQ(equifax[205], "AK_succ_unemp_acct_number");
  EXPECT_EQ(equifax[734], "WY_est_state_wh_tax");
  // In the sixth class, every method from index 10 through 204 starts with "succ_" or "pred_".
  for (size_t i = 10; i < 205; ++i)
    EXPECT_TRUE(equifax[i].rfind("succ_", 0) == 0 || equifax[i].rfind("pred_", 0) == 0) << equifax[i];
  const auto& individual = classes[0].methods;
  EXPECT_EQ(individual[19], "sixty_five_plus");
  EXPECT_EQ(individual[39], "spouse_65_plus");
  EXPECT_EQ(individual[49], "dependent1_first_name");
  EXPECT_EQ(individual[88], "business_email");
}

TEST(RubyScript, ProfileClassTextsHaveTheStubForm) {
  const std::string& entity = RubyProfileClassText(1);
  // Each method is a stub, "def name; ''; end", that returns an empty string. The second class
  // indents its methods by one space; the sixth does not.
  EXPECT_EQ(entity.substr(0, 37), "class Entity\n def name; ''; end\n def ");
  EXPECT_EQ(entity.substr(entity.size() - 31), " def agent_phone; ''; end\nend\n\n");
  const std::string& equifax = RubyProfileClassText(5);
  EXPECT_EQ(equifax.substr(0, 41), "class Equifax\ndef account_name; ''; end\nd");
}

TEST(RubyScript, SelectionFollowsTriggersAndFullModeHasItsOwnOrder) {
  // Calculations that name no class select nothing.
  EXPECT_EQ(SelectProfileClasses("x = 1"), "");
  // The capitalised ".new" trigger counts even inside a comment, while the lowercase spelling of
  // the fourth class does not.
  EXPECT_EQ(SelectProfileClasses("# Equifax.new is not used\nfcc.new"), RubyProfileClassText(5))
      << "a trigger in a comment counts; triggers are case-sensitive";
  // Selected classes come out in table order (0, 3, 4), not in the order the calculations name
  // them.
  EXPECT_EQ(SelectProfileClasses("a = Fcc.new\nb = Individual.new\nc = Fiduciary.new"),
            RubyProfileClassText(0) + RubyProfileClassText(3) + RubyProfileClassText(4));
  // Full mode uses its own fixed order: 0, 2, 1, 4, 5, 3.
  EXPECT_EQ(AllProfileClasses(), RubyProfileClassText(0) + RubyProfileClassText(2) + RubyProfileClassText(1) +
                                     RubyProfileClassText(4) + RubyProfileClassText(5) +
                                     RubyProfileClassText(3));

  FormDocument doc;
  doc.ResetPages(1);
  doc.scripts.calculations = "# Equifax.new\nx = 1";
  const std::string built = BuildRubyScript(doc, false);
  // A class triggered from a comment is still written under the Profile Classes landmark.
  EXPECT_NE(built.find("# ***** Profile Classes *****\n" + RubyProfileClassText(5) + "# ***** Field Data"),
            std::string::npos);
}

TEST(RubyScript, MarkingFollowsTheAssignmentsOfTheCalculations) {
  FormDocument doc;
  doc.ResetPages(1);
  for (const char* name : {"total", "a", "b", "big", "sum", "in_data", "flag", "twice"})
    AddText(doc, 1, name);
  std::string script =
      "# ***** Profile Classes *****\n# ***** Field Data *****\nin_data = '1'\n"
      "# ***** Calculations *****\n"
      "total += a\n"
      "_override_sum = 5\n"
      "\t  a == b\n"
      "Big = 1\n"
      "flag ||= 2\n"
      "_override_twice = 1\n"
      "twice = 6\n"
      "x = total; b = 1\n";
  // Only text below the Calculations landmark counts, so "in_data", assigned under Field Data, is
  // not marked. "+=", "||=" and the left side of "==" all mark, while "b", assigned after a
  // semicolon, and "Big" do not. "_override_sum" marks "sum" both calculated and overridden. A
  // plain assignment after "_override_twice" leaves "twice" calculated but not overridden.
  EXPECT_TRUE(MarkRubyCalculatedBoxes(doc, script));
  struct Expect {
    const char* name;
    bool calculated;
    bool overridden;
  } expected[] = {{"total", true, false}, {"sum", true, true},      {"a", true, false},
                  {"b", false, false},    {"big", false, false},    {"flag", true, false},
                  {"twice", true, false}, {"in_data", false, false}};
  for (const Expect& e : expected) {
    EXPECT_EQ(doc.Names().at(e.name).calculated, e.calculated) << e.name;
    EXPECT_EQ(doc.Names().at(e.name).overridden, e.overridden) << e.name;
  }
  // A script without the Profile Classes landmark gives false and marks nothing.
  EXPECT_FALSE(MarkRubyCalculatedBoxes(doc, "# ***** Calculations *****\nb = 1\n")) << "no profile marker";
  EXPECT_FALSE(doc.Names().at("b").calculated);
}

TEST(RubyScript, MarkingCountsTheAssignmentsOfTheCidBlock) {
  FormDocument doc;
  doc.ResetPages(1);
  AddText(doc, 1, "box1_1", "");
  AddCid(doc, 1, "cid1_1", true);
  doc.scripts.calculations = "box1_1 = 'x'";
  PrepareForRubyBuild(doc);
  std::string script = BuildRubyScript(doc, true);
  ClearCalculatedFlags(doc);
  // With the flags cleared first, marking picks up the assignments inside the CID block, so the
  // CID box and the anchor are marked alongside the user's box.
  ASSERT_TRUE(MarkRubyCalculatedBoxes(doc, script));
  EXPECT_TRUE(doc.Names().at("cid1_1").calculated);
  EXPECT_TRUE(doc.Names().at("box1_65535").calculated);
  EXPECT_TRUE(doc.Names().at("box1_1").calculated);
}

TEST(RubyScript, TrimmingRemovesOnlyBlanksTabsAndLineEnds) {
  std::string text = " \t\r\nx \v y\n\r\t ";
  TrimLeadingBlanks(text);
  EXPECT_EQ(text, "x \v y\n\r\t ");
  TrimTrailingBlanks(text);
  // Only spaces, tabs, CRs and LFs are trimmed; the vertical tab stays.
  EXPECT_EQ(text, "x \v y");
  std::string blanks = " \n";
  TrimTrailingBlanks(blanks);
  // A string made only of blanks trims to empty.
  EXPECT_EQ(blanks, "");
}

TEST(RubyScript, ClipboardCarriesTheUserCalculations) {
  FormDocument doc;
  doc.ResetPages(1);
  EXPECT_EQ(BuildClipboardRubyScript(doc), "") << "no calculations, no text";
  doc.scripts.calculations = "# ***** Calculations *****\n";
  // Calculations that hold only the landmark also give no text.
  EXPECT_EQ(BuildClipboardRubyScript(doc), "");

  doc.scripts.calculations = "# ***** Calculations *****\n  x = Individual.new.ssn \n";
  std::string expected = ExpectedRubyHead() + "# ***** Profile Classes *****\n" + RubyProfileClassText(0) +
                         "# ***** Field Data *****\n# ***** Calculations *****\nx = Individual.new.ssn";
  EXPECT_EQ(BuildClipboardRubyScript(doc), expected);
  doc.scripts.calculations = "x = Individual.new.ssn";
  // The landmark is stripped and blanks are trimmed, so the text with and without the landmark
  // builds the same clipboard script. The class is selected by its ".new" call.
  EXPECT_EQ(BuildClipboardRubyScript(doc), expected);

  AddCid(doc, 1, "cid1_1", false);
  doc.scripts.calculations =
      "# ***** Calculations *****\n$,=\"\\x02\"\n"
      "# ***** End Company Identifier Calculations *****\n y = 1\n";
  std::string withBlock = BuildClipboardRubyScript(doc);
  std::string tail = "# ***** End Company Identifier Calculations *****y = 1";
  // With a CID box, the calculations are appended straight after the end landmark, with no line
  // break between.
  EXPECT_EQ(withBlock.substr(withBlock.size() - tail.size()), tail);
  // Extraction on the pasting side still recovers "y = 1".
  EXPECT_EQ(ExtractRubyCalculations(doc, withBlock), "y = 1") << "the paste side gets the calculations back";
}

}  // namespace
}  // namespace quadrata
