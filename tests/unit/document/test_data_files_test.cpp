/*
 * Covers the form's test-data files and the Ruby script runner around them. SaveTestData writes
 * one line per box that is an input or an output, and LoadTestData reads name=value lines back
 * into boxes on the page the name points at. WriteRenameList lists boxes that carry an old name,
 * and ParseRubyRecords splits a script's printed output into name and value pairs. The Ruby config
 * comes from an ini section, and a runner whose interpreter cannot start reports failure after one
 * try. Every test builds its own form in memory and its own temporary folder, and the config tests
 * save and restore the global Ruby config.
 */
#include "document/test_data_files.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/ruby_form_fixtures.h"
#include "support/temp_folder.h"

namespace quadrata {
namespace {

using test::AddBarcode;
using test::AddCid;
using test::AddText;

TEST(TestData, LettersFollowKindVisibilityAndCalculation) {
  FormDocument doc;
  doc.ResetPages(2);
  // Each row pairs a box's visibility, editability and calculation flags with the line it should
  // produce, as the trailing comments state.
  struct Row {
    const char* name;
    const char* data;
    bool visible, editable, calculated, overridden;
  } rows[] = {
      {"box1_7", "typed", true, true, false, false},     // input
      {"box1_8", "sum", true, true, true, false},        // output
      {"box1_9", "kept", true, true, true, true},        // overridden: input again
      {"box1_10", "ro", true, false, true, false},       // read-only but calculated: output
      {"box1_11", "fixed", true, false, false, false},   // read-only, not calculated: no line
      {"box1_12", "hidden", false, true, false, false},  // hidden: no line
      {"box1_13", "", true, true, true, false},          // empty: no line
      {"ab", "short \"q\"", true, true, false, false},   // a name shorter than three characters
  };
  for (const Row& r : rows) {
    AddText(doc, 1, r.name, r.data, r.visible, r.editable);
    // Flags are set after the box is added, so the name already exists when its flags are looked
    // up.
    doc.SetNameFlags(r.name, r.calculated, r.overridden);
  }
  // The calculated barcode gives an output line. The barcode that is not calculated and the
  // company identifier, though flagged calculated, give none.
  AddBarcode(doc, 2, "box2_1", "code");
  doc.SetNameFlags("box2_1", true, false);
  AddBarcode(doc, 2, "box2_2", "not calculated");
  AddCid(doc, 2, "cid2_1", true, "", "123");
  doc.SetNameFlags("cid2_1", true, false);

  test::TempFolder folder;
  ASSERT_TRUE(SaveTestData(doc, folder.File("t.dat")));
  EXPECT_EQ(test::ReadFile(folder.File("t.dat")),
            "I1_7,\"typed\"\n"
            "O1_8,\"sum\"\n"
            "I1_9,\"kept\"\n"
            "O1_10,\"ro\"\n"
            "I,\"short \"q\"\"\n"
            "O2_1,\"code\"\n");
}

TEST(TestData, EmptyFormWritesAnEmptyFileAndAnUnwritablePathFails) {
  FormDocument doc;
  doc.ResetPages(1);
  test::TempFolder folder;
  ASSERT_TRUE(test::WriteFile(folder.File("t.dat"), "old contents"));
  EXPECT_TRUE(SaveTestData(doc, folder.File("t.dat")));
  // Saving truncates an existing file even when there is nothing to write. A folder that does not
  // exist fails.
  EXPECT_EQ(test::ReadFile(folder.File("t.dat")), "");
  EXPECT_FALSE(SaveTestData(doc, folder.File("missing/t.dat")));
}

TEST(TestData, LoadTakesNameValueLinesAndPassesOverTheRest) {
  FormDocument doc;
  doc.ResetPages(2);
  for (const char* name : {"box1_1", "box1_2", "box1_3", "box1_4", "box2_1", "box2_5", "box1_6"})
    AddText(doc, name[3] - '0', name, "unchanged");
  AddText(doc, 1, "box2_9", "unchanged");  // a name whose page part names another page
  AddText(doc, 1, "other", "unchanged");

  std::string longValue(5000, 'x');
  test::TempFolder folder;
  // Spaces, tabs and a carriage return around the name and value are trimmed. A quoted value keeps
  // what lies between its first and last quote. The split is at the first '=', so "box1_6==x"
  // gives "=x". Lines with no '=' are passed over, and so are names that are not box names, name a
  // page the form lacks, or name no box on their page. A last line with no newline still counts.
  ASSERT_TRUE(test::WriteFile(folder.File("in.dat"),
                              " box1_1 = plain value \r\n"
                              "box1_2=say \"hello, \"world\"\" after\n"
                              "box1_3=\"\n"
                              "box1_4 =\t\n"
                              "box2_1=\"" +
                                  longValue +
                                  "\"\n"
                                  "no equals sign here\n"
                                  "other=5\n"
                                  "box9_1=5\n"
                                  "box2_9=5\n"
                                  "box2_7=5\n"
                                  "box1_6==x\n"
                                  "box2_5=last line without end"));
  ASSERT_TRUE(LoadTestData(doc, folder.File("in.dat")));
  EXPECT_TRUE(doc.IsDirty());
  EXPECT_EQ(doc.FindBox("box1_1")->data, "plain value");
  EXPECT_EQ(doc.FindBox("box1_2")->data, "hello, \"world\"");
  EXPECT_EQ(doc.FindBox("box1_3")->data, "") << "one quote keeps nothing";
  EXPECT_EQ(doc.FindBox("box1_4")->data, "");
  EXPECT_EQ(doc.FindBox("box2_1")->data, longValue) << "long lines are not cut";
  EXPECT_EQ(doc.FindBox("other")->data, "unchanged");
  // box2_9 sits on page 1 but its name points at page 2, so it is not found and keeps its data.
  EXPECT_EQ(doc.FindBox("box2_9")->data, "unchanged") << "looked for on page 2 only";
  EXPECT_EQ(doc.FindBox("box1_6")->data, "=x");
  EXPECT_EQ(doc.FindBox("box2_5")->data, "last line without end");

  FormDocument untouched;
  untouched.ResetPages(1);
  // A file that cannot be opened fails without marking the form dirty.
  EXPECT_FALSE(LoadTestData(untouched, folder.File("missing.dat")));
  EXPECT_FALSE(untouched.IsDirty());
}

TEST(RenameList, ListsRenamedBoxesOnly) {
  FormDocument doc;
  doc.ResetPages(2);
  // Only text and barcode boxes with an origRef are listed, in page order. The identifier's cid9
  // and the anchor's box65535 are left out.
  AddText(doc, 1, "box1_1")->origRef = "box4";
  AddText(doc, 1, "box1_2");
  AddCid(doc, 1, "cid1_1")->origRef = "cid9";
  doc.AddAnchorIfMissing();
  doc.FindBox("box1_65535")->origRef = "box65535";
  AddBarcode(doc, 2, "box2_1")->origRef = "box2";

  test::TempFolder folder;
  ASSERT_TRUE(WriteRenameList(doc, folder.File("map.csv")));
  EXPECT_EQ(test::ReadFile(folder.File("map.csv")), "OLD,NEW\nbox4,box1_1\nbox2,box2_1\n");

  FormDocument none;
  none.ResetPages(1);
  AddText(none, 1, "box1_1");
  EXPECT_TRUE(WriteRenameList(none, folder.File("none.csv")));
  // With nothing to list the call still succeeds, but no file is created.
  EXPECT_FALSE(std::ifstream(folder.File("none.csv")).good()) << "no list, no file";
}

TEST(RubyRecords, ParseSkipsNoiseAndKeepsOrder) {
  // A record is a name, a 0x02 separator and a value ending at 0x03. A leading tab and a newline
  // left from the previous record are dropped. Lines with no 0x02 are passed over, any name is
  // accepted, and the split is at the first 0x02, so the value of "multi" keeps the second one.
  std::string output =
      "\tbox1_1\x02"
      "12.50\x03\n"
      "New Software Available: This document will not function\n"
      "box1_65535\x02"
      "0\x03\n"
      "plain print\x03\n"
      "nobox\x02"
      "x\x03\n"
      "multi\x02"
      "a\x02"
      "b\x03\n"
      "\ndone\n\x03\n";
  auto records = ParseRubyRecords(output);
  std::vector<std::pair<std::string, std::string>> expected = {{"box1_1", "12.50"},
                                                               {"box1_65535", "0"},
                                                               {"nobox", "x"},
                                                               {"multi",
                                                                "a\x02"
                                                                "b"}};
  EXPECT_EQ(records, expected);
  // A value with no 0x03 runs to the end of the output.
  EXPECT_EQ(ParseRubyRecords("name\x02value without end"),
            (std::vector<std::pair<std::string, std::string>>{{"name", "value without end"}}));
  // A 5000-character name is cut to 4095 characters.
  EXPECT_EQ(ParseRubyRecords(std::string(5000, 'n') + "\x02v\x03")[0].first.size(), 4095u);
}

TEST(RubyConfigTest, ConfigFileSetsCommandAndTimeout) {
  RubyConfig saved = CurrentRubyConfig();
  // Section and key names match without regard to case.
  ApplyRubyConfig(IniFile("[ruby]\ncommand=/opt/ruby/bin/ruby -W0\ntimeoutseconds=3\n"));
  EXPECT_EQ(CurrentRubyConfig().command, "/opt/ruby/bin/ruby -W0");
  EXPECT_EQ(CurrentRubyConfig().timeoutSeconds, 3);
  // An empty command and a zero timeout each leave the current value in place.
  ApplyRubyConfig(IniFile("[RUBY]\nTimeoutSeconds=0\nCommand=\n"));
  EXPECT_EQ(CurrentRubyConfig().command, "/opt/ruby/bin/ruby -W0")
      << "an empty command keeps the current one";
  EXPECT_EQ(CurrentRubyConfig().timeoutSeconds, 3);
  CurrentRubyConfig() = saved;
}

TEST(RubyRunner, MissingInterpreterIsAFailedStart) {
  RubyConfig saved = CurrentRubyConfig();
  CurrentRubyConfig().command = "no-such-ruby-interpreter-here";
  FormDocument doc;
  doc.ResetPages(1);
  RubyRunReport report;
  // An interpreter that cannot be started fails on the first run and is not tried again.
  // RunRubyProcess reports the same failure through started.
  EXPECT_FALSE(RunRubyScript(doc, "x = 1", 0, &report));
  EXPECT_EQ(report.runs, 1) << "a failed start is not retried";
  CurrentRubyConfig().command = "/nonexistent/ruby";
  EXPECT_FALSE(RunRubyProcess("x = 1").started);
  CurrentRubyConfig() = saved;
}

}  // namespace
}  // namespace quadrata
