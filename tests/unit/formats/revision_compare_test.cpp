#include "formats/revision_compare.h"

#include <gtest/gtest.h>

#include <memory>

namespace quadrata {
namespace {

using Names = std::set<std::string>;

TEST(RevisionCompare, ARenamedBoxIsAddedUnderItsNewNameAndDeletedUnderItsOld) {
  const BoxComparison result =
      CompareBoxSets(Names{"box1_1", "box1_3", "total"}, Names{"box1_1", "box1_2", "total"});
  EXPECT_EQ(result, (BoxComparison{{"Added", {"box1_3"}}, {"Deleted", {"box1_2"}}}));
}

TEST(RevisionCompare, NamesAreInByteOrderAndOnlyNonEmptyGroupsExist) {
  // Upper case sorts before lower case, and a Latin-1 letter after both.
  const BoxComparison added = CompareBoxSets(Names{"b", "\xe9t\xe9", "Z", "a"}, Names{"a"});
  EXPECT_EQ(added, (BoxComparison{{"Added", {"Z", "b", "\xe9t\xe9"}}}));
  const BoxComparison deleted = CompareBoxSets(Names{}, Names{"y", "x"});
  EXPECT_EQ(deleted, (BoxComparison{{"Deleted", {"x", "y"}}}));
}

TEST(RevisionCompare, TheAnchorNeverCounts) {
  EXPECT_TRUE(CompareBoxSets(Names{"box1_1", kAnchorBoxName}, Names{"box1_1"}).empty());
  EXPECT_TRUE(CompareBoxSets(Names{"box1_1"}, Names{"box1_1", kAnchorBoxName}).empty());
  const BoxComparison result = CompareBoxSets(Names{kAnchorBoxName}, Names{"gone"});
  EXPECT_EQ(result, (BoxComparison{{"Deleted", {"gone"}}}));
}

TEST(RevisionCompare, NameIndexesCompareByTheirNames) {
  NameIndex current{{"kept", {}}, {"new", {}}, {kAnchorBoxName, {}}};
  NameIndex previous{{"kept", {}}, {"old", {}}};
  EXPECT_EQ(CompareBoxSets(current, previous), (BoxComparison{{"Added", {"new"}}, {"Deleted", {"old"}}}));
}

TEST(RevisionCompare, CopyTextPutsAddedFirstWithCrlfLinesAndABlankLineBetweenGroups) {
  EXPECT_EQ(ComparisonCopyText({{"Deleted", {"a"}}, {"Added", {"b", "c"}}}),
            "Added\r\nb\r\nc\r\n\r\nDeleted\r\na\r\n");
  EXPECT_EQ(ComparisonCopyText({{"Deleted", {"a"}}}), "Deleted\r\na\r\n");
  EXPECT_EQ(ComparisonCopyText({{"Added", {"z"}}}), "Added\r\nz\r\n");
  EXPECT_EQ(ComparisonCopyText({}), "");
}

// One side of a comparison: the boxes of a one-page form, and the reference index the form XML
// reader would give it (text boxes under their previous name, else their own; company-identifier
// boxes under their own; barcodes only when renamed).
struct Side {
  Side() { doc.ResetPages(1); }
  Side& Add(uint32_t kind, const std::string& name, const std::string& previousName = "") {
    std::unique_ptr<Field> box;
    if (kind == kKindText) box = std::make_unique<quadrata::Text>();
    if (kind == kKindBarcode) box = std::make_unique<Barcode>();
    if (kind == kKindCid) box = std::make_unique<CID>();
    box->ref = name;
    box->origRef = previousName;
    Field* added = doc.AppendBox(1, std::move(box));
    std::string key = kind == kKindBarcode ? previousName : previousName.empty() ? name : previousName;
    if (kind == kKindText && name == kAnchorBoxName && previousName.empty()) key.clear();
    if (!key.empty()) references[key] = kind == kKindText ? added : nullptr;
    return *this;
  }
  Side& Box(const std::string& name, const std::string& previousName = "") {
    return Add(kKindText, name, previousName);
  }
  FormDocument doc;
  ReferenceIndex references;
};

bool Differ(const Side& current, const Side& previous) {
  return BoxSetsDiffer(current.doc.Names(), current.references, previous.doc.Names(), previous.references);
}

TEST(RevisionCompare, ASideUsesTheNewSchemeByItsTextAndBarcodeNames) {
  struct Case {
    const char* what;
    Side side;
    bool newScheme;
  } cases[] = {
      {"old names only", std::move(Side().Box("box1").Box("box2")), false},
      {"one new name", std::move(Side().Box("box1").Box("box2_7")), true},
      {"a match inside a name", std::move(Side().Box("mybox1_2x")), true},
      {"digits are optional", std::move(Side().Box("box_")), true},
      {"a barcode counts", std::move(Side().Box("box1").Add(kKindBarcode, "box1_2")), true},
      {"the anchor does not", std::move(Side().Box("box1").Box(kAnchorBoxName)), false},
      {"an identifier box does not", std::move(Side().Box("box1").Add(kKindCid, "cidbox1_1")), false},
  };
  for (const Case& c : cases) EXPECT_EQ(UsesNewBoxScheme(c.side.doc.Names()), c.newScheme) << c.what;

  // Names without their boxes, as a previous revision keeps them, go by the name alone.
  EXPECT_TRUE(UsesNewBoxScheme(NameIndex{{"cidbox1_1", {}}}));
  EXPECT_FALSE(UsesNewBoxScheme(NameIndex{{kAnchorBoxName, {}}, {"box3", {}}}));
}

TEST(RevisionCompare, SidesInOneSchemeCompareTheirNames) {
  EXPECT_FALSE(Differ(Side().Box("box1").Box("box2"), Side().Box("box2").Box("box1")));
  EXPECT_TRUE(Differ(Side().Box("box1").Box("box2"), Side().Box("box1").Box("box3")));
  EXPECT_FALSE(Differ(Side().Box("box1_1").Box(kAnchorBoxName).Add(kKindCid, "cid1_1"),
                      Side().Box("box1_1").Add(kKindCid, "cid1_1")));
  EXPECT_TRUE(Differ(Side().Box("box1_1").Box("box1_2"), Side().Box("box1_1")));
  // Previous names play no part while both sides are in one scheme.
  EXPECT_TRUE(Differ(Side().Box("box1_1", "box1_9"), Side().Box("box1_9")));
}

TEST(RevisionCompare, AFormRenamedSinceItsPreviousRevisionIsMatchedByItsPreviousNames) {
  // The current form was moved to new names, each keeping its old one.
  Side renamed;
  renamed.Box("box1_1", "box7").Box("box1_2", "box9").Add(kKindBarcode, "box1_3", "box8");
  EXPECT_FALSE(Differ(renamed, Side().Box("box7").Box("box9").Box("box8")));
  EXPECT_TRUE(Differ(renamed, Side().Box("box7").Box("box9").Box("box6")));
  // A box more or less differs however the names fall.
  EXPECT_TRUE(Differ(renamed, Side().Box("box7").Box("box9").Box("box8").Box("box10")));
  // The anchor is no box of the comparison, not even in the count.
  Side withAnchor;
  withAnchor.Box("box1_1", "box7").Box("box1_2", "box9").Add(kKindBarcode, "box1_3", "box8");
  withAnchor.Box(kAnchorBoxName);
  EXPECT_FALSE(Differ(withAnchor, Side().Box("box7").Box("box9").Box("box8")));
}

TEST(RevisionCompare, APreviousRevisionRenamedSinceIsMatchedByItsPreviousNames) {
  // Comparing with a later file that was renamed: its previous names are the current form's names.
  Side previous;
  previous.Box("box1_1", "box7").Box("box1_2", "box9");
  EXPECT_FALSE(Differ(Side().Box("box7").Box("box9"), previous));
  EXPECT_TRUE(Differ(Side().Box("box7").Box("box5"), previous));
  EXPECT_TRUE(Differ(Side().Box("box7"), previous));
}

}  // namespace
}  // namespace quadrata
