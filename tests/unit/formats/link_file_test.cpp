// doc.link: the text built from a form's links and what reading one gives back to the form.
#include "formats/link_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace quadrata {
namespace {

// page is 1-based, as AppendBox takes it.
struct LinkedBox {
  int32_t page;
  std::string name;
  int32_t link;
};

// Returns null when AppendBox refuses the box, which the build test asserts against.
Text* AddLinked(FormDocument& doc, const LinkedBox& box) {
  auto text = std::make_unique<Text>();
  text->ref = box.name;
  text->link = box.link;
  return AsText(doc.AppendBox(box.page, std::move(text)));
}

struct BuildCase {
  const char* what;
  int32_t taxTables;
  std::vector<LinkedBox> boxes;
  std::string expected;
};

// Lets gtest print a failing case by its description instead of its bytes.
std::ostream& operator<<(std::ostream& out, const BuildCase& c) { return out << c.what; }

class LinkTextBuild : public testing::TestWithParam<BuildCase> {};

TEST_P(LinkTextBuild, GivesTheText) {
  const BuildCase& c = GetParam();
  FormDocument doc;
  doc.ResetPages(3);
  doc.taxTables = c.taxTables;
  for (const LinkedBox& box : c.boxes) ASSERT_NE(AddLinked(doc, box), nullptr) << box.name;
  EXPECT_EQ(BuildLinkText(doc), c.expected);
}

// Links of zero or below count as none. Positive tax tables replace all link output. [Pages] and
// [Fields] are separated by a blank line, and keys sort by bytes, so "10" precedes "2". The page
// part runs from the fourth character to the first underscore or the end: "abc7_1" gives "7",
// "box10" gives "10", and "box_9" and "abc" have none.
const BuildCase kBuilds[] = {
    {"no boxes", 0, {}, ""},
    {"no box has a link", 0, {{1, "box1_1", 0}, {2, "box2_1", 0}}, ""},
    {"negative links are none", 0, {{1, "box1_1", -4}}, ""},
    {"tax tables alone", 12, {}, "[Global]\nTaxtables=12\n"},
    {"tax tables take the place of the links", 3, {{1, "box1_1", 5}}, "[Global]\nTaxtables=3\n"},
    {"negative tax tables are none", -1, {{1, "box1_1", 5}}, "[Pages]\n1=5\n\n[Fields]\nbox1_1=5\n"},
    {"one link", 0, {{1, "box1_1", 5}, {1, "box1_2", 0}}, "[Pages]\n1=5\n\n[Fields]\nbox1_1=5\n"},
    {"byte order, not page order",
     0,
     {{3, "box2_5", 9}, {1, "box12_3", 4}, {2, "box2_1", 7}, {1, "box10", 1}},
     "[Pages]\n10=1\n12=4\n2=7\n\n[Fields]\nbox10=1\nbox12_3=4\nbox2_1=7\nbox2_5=9\n"},
    {"the part is what follows the first three characters",
     0,
     {{1, "abc7_1", 2}, {1, "xyzP1_2", 6}},
     "[Pages]\n7=2\nP1=6\n\n[Fields]\nabc7_1=2\nxyzP1_2=6\n"},
    {"names without a part are fields only",
     0,
     {{1, "box1_1", 3}, {1, "box_9", 4}, {1, "abc", 8}},
     "[Pages]\n1=3\n\n[Fields]\nabc=8\nbox1_1=3\nbox_9=4\n"},
};
INSTANTIATE_TEST_SUITE_P(Cases, LinkTextBuild, testing::ValuesIn(kBuilds));

// Barcode and CID boxes are neither written to the link text nor updated from it, even when
// [Fields] names them.
TEST(LinkFile, OnlyTextBoxesAreLinked) {
  FormDocument doc;
  doc.ResetPages(1);
  AddLinked(doc, {1, "box1_1", 2});
  auto barcode = std::make_unique<Barcode>();
  barcode->ref = "bar1_2";
  ASSERT_NE(doc.AppendBox(1, std::move(barcode)), nullptr);
  auto cid = std::make_unique<CID>();
  cid->ref = "cid1_3";
  ASSERT_NE(doc.AppendBox(1, std::move(cid)), nullptr);
  EXPECT_EQ(BuildLinkText(doc), "[Pages]\n1=2\n\n[Fields]\nbox1_1=2\n");

  IniFile link("[Fields]\nbar1_2=4\ncid1_3=5\nbox1_1=6\n");
  ApplyFieldLinks(doc, link);
  EXPECT_EQ(BuildLinkText(doc), "[Pages]\n1=6\n\n[Fields]\nbox1_1=6\n");
}

// Of two boxes under one name (a state the page lists can reach without the name index), the first
// with a link speaks for the name, and of two names in one page part the first in byte order.
TEST(LinkFile, FirstLinkOfANameOrAPartWins) {
  FormDocument doc;
  doc.ResetPages(2);
  auto push = [&](int32_t page, const char* name, int32_t link) {
    auto text = std::make_unique<Text>();
    text->ref = name;
    text->link = link;
    // Pushes straight into the page list, skipping AppendBox, so duplicate names are possible.
    doc.GetPageList(page - 1)->push_back(std::move(text));
  };
  push(1, "box1_1", 0);
  push(1, "box1_1", 8);
  push(2, "box1_1", 5);
  push(2, "box2_2", 3);
  push(2, "box2_10", 9);
  // For box1_1, links 0, 8 and 5 give 8, since 0 is no link. For part "2", "box2_10" sorts before
  // "box2_2", so 9 wins over 3.
  EXPECT_EQ(BuildLinkText(doc), "[Pages]\n1=8\n2=9\n\n[Fields]\nbox1_1=8\nbox2_10=9\nbox2_2=3\n");
}

TEST(LinkFile, TaxTablesAreReadOnlyForDocumentsThatAreNoForm) {
  struct Case {
    int16_t form;
    std::string text;
    int32_t expected;
  } cases[] = {
      {2, "[Global]\nTaxtables=7\n", 7}, {2, "[global]\r\ntaxtables = 7\r\n", 7},
      {2, "[Global]\nOther=7\n", 0},     {2, "", 0},
      {1, "[Global]\nTaxtables=7\n", 0}, {0, "[Global]\nTaxtables=7\n", 0},
  };
  for (const Case& c : cases) {
    DocumentProperties props;
    props.form = c.form;
    EXPECT_EQ(ReadTaxTables(IniFile(c.text), props), c.expected) << c.form << " " << c.text;
  }
}

TEST(LinkFile, FieldLinksAreAppliedByName) {
  FormDocument doc;
  doc.ResetPages(2);
  Text* plain = AddLinked(doc, {1, "box1_1", 0});
  Text* upper = AddLinked(doc, {1, "box1_2", 0});
  Text* kept = AddLinked(doc, {2, "box2_1", 4});
  Text* zero = AddLinked(doc, {2, "box2_2", 4});
  Text* negative = AddLinked(doc, {2, "box2_3", 4});
  Text* unlisted = AddLinked(doc, {2, "box2_4", 4});
  // Only [Fields] is read, with section and names matched regardless of case. A leading number
  // counts ("12x" gives 12). Junk, zero and negative values leave the link as it was, and unknown
  // names are skipped.
  IniFile link(
      "[Pages]\nbox2_4=9\n[FIELDS]\nbox1_1 = 3\nBOX1_2=12x\nbox2_2=0\nbox2_3=-2\nbox2_1=junk\nbox9_9=1\n");
  ApplyFieldLinks(doc, link);
  EXPECT_EQ(plain->link, 3);
  EXPECT_EQ(upper->link, 12) << "names compare without regard to case, the leading number counts";
  EXPECT_EQ(kept->link, 4) << "no number: the box keeps its link";
  EXPECT_EQ(zero->link, 4);
  EXPECT_EQ(negative->link, 4);
  EXPECT_EQ(unlisted->link, 4) << "only [Fields] names boxes";
}

// Saving links and applying the text to fresh boxes restores every link. Rebuilding gives the same
// text, and box1_2 stays at 0 because it is never listed.
TEST(LinkFile, ABuiltTextGivesTheLinksBack) {
  const std::vector<LinkedBox> boxes = {
      {1, "box1_1", 3}, {1, "box1_2", 0}, {2, "box2_1", 17}, {2, "box2_12", 2}, {3, "abc", 5}};
  FormDocument saved;
  saved.ResetPages(3);
  for (const LinkedBox& box : boxes) AddLinked(saved, box);
  const std::string text = BuildLinkText(saved);

  FormDocument opened;
  opened.ResetPages(3);
  for (LinkedBox box : boxes) {
    box.link = 0;
    AddLinked(opened, box);
  }
  ApplyFieldLinks(opened, IniFile(text));
  for (const LinkedBox& box : boxes) EXPECT_EQ(AsText(opened.FindBox(box.name))->link, box.link) << box.name;
  EXPECT_EQ(BuildLinkText(opened), text);
}

}  // namespace
}  // namespace quadrata
