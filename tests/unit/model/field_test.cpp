/*
 * Checks the box model: that every member of Text, Barcode and CID is compared by SameBox and
 * carried by Clone, that boxes of different kinds never compare equal, that Clone drops the
 * tracker, where HitTest puts a rectangle's edges, and that the justification and barcode type
 * tables map codes and names both ways. Each Change pairs a label with one mutation. BaseChanges
 * gives the mutations of members all three kinds share, and each kind's test appends its own.
 * ExpectEachChangeIsSeenAndCloned then applies every one to a fresh box.
 */
#include "model/field.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace quadrata {
namespace {

// One member of a box changed away from what a new box holds.
template <typename Box>
struct Change {
  // Used only in failure messages, to name the member whose check failed.
  const char* member;
  // Must set the member to a value other than its default, or the first check fails even when
  // SameBox compares it.
  std::function<void(Box&)> apply;
};

// Every member a change can reach must tell the box from a new one and survive Clone: SameBox (undo
// and round trips rely on it) compares it and the copy carries it.
template <typename Box>
void ExpectEachChangeIsSeenAndCloned(const std::vector<Change<Box>>& changes) {
  for (const Change<Box>& change : changes) {
    // A fresh box per change, so each check sees exactly one member away from its default.
    Box box;
    change.apply(box);
    EXPECT_FALSE(SameBox(box, Box())) << change.member << " is not compared, or its change is its default";
    std::unique_ptr<Field> copy = box.Clone();
    // ASSERT returns from this helper, so a copy of the wrong kind skips the remaining changes
    // instead of comparing unlike boxes.
    ASSERT_EQ(copy->kind, box.kind);
    EXPECT_TRUE(SameBox(box, *copy)) << change.member << " is not copied";
  }
}

// Templated on the box type so one list of shared members serves Text, Barcode and CID alike.
template <typename Box>
std::vector<Change<Box>> BaseChanges() {
  return {
      {"orderIndex", [](Box& b) { b.orderIndex = 3; }},
      {"page", [](Box& b) { b.page = 2; }},
      {"textAlignMark", [](Box& b) { b.textAlignMark = 1; }},
      {"rect.left", [](Box& b) { b.rect.left = 1; }},
      {"rect.top", [](Box& b) { b.rect.top = 1; }},
      {"rect.right", [](Box& b) { b.rect.right = 1; }},
      {"rect.bottom", [](Box& b) { b.rect.bottom = 1; }},
      {"ref", [](Box& b) { b.ref = "box1_1"; }},
      {"data", [](Box& b) { b.data = "1"; }},
      {"origRef", [](Box& b) { b.origRef = "old"; }},
  };
}

TEST(FieldClone, TextMembersAreComparedAndCopied) {
  std::vector<Change<Text>> changes = BaseChanges<Text>();
  const std::vector<Change<Text>> own = {
      {"justification", [](Text& t) { t.justification = 3; }},
      {"fontCase", [](Text& t) { t.fontCase = 0; }},
      {"verticalAlignment", [](Text& t) { t.verticalAlignment = 1; }},
      {"multiline", [](Text& t) { t.multiline = true; }},
      {"visible", [](Text& t) { t.visible = false; }},
      {"editable", [](Text& t) { t.editable = false; }},
      {"insertCommas", [](Text& t) { t.insertCommas = false; }},
      {"commasLocked", [](Text& t) { t.commasLocked = true; }},
      {"negativesInParenthesis", [](Text& t) { t.negativesInParenthesis = false; }},
      {"negativesLocked", [](Text& t) { t.negativesLocked = true; }},
      {"checkbox", [](Text& t) { t.checkbox = true; }},
      {"link", [](Text& t) { t.link = 4; }},
      {"fontName", [](Text& t) { t.fontName = "Arial"; }},
      {"fontSize", [](Text& t) { t.fontSize = 12; }},
      {"bold", [](Text& t) { t.bold = true; }},
      {"italic", [](Text& t) { t.italic = true; }},
      {"fontLocked", [](Text& t) { t.fontLocked = true; }},
      {"regex", [](Text& t) { t.regex = "[0-9]"; }},
      {"description", [](Text& t) { t.description = "d"; }},
      {"required", [](Text& t) { t.required = true; }},
  };
  changes.insert(changes.end(), own.begin(), own.end());
  ExpectEachChangeIsSeenAndCloned(changes);
}

TEST(FieldClone, BarcodeMembersAreComparedAndCopied) {
  std::vector<Change<Barcode>> changes = BaseChanges<Barcode>();
  const std::vector<Change<Barcode>> own = {
      {"barcodeType", [](Barcode& b) { b.barcodeType = kQrCode; }},
      {"rotate", [](Barcode& b) { b.rotate = 90; }},
      {"eccLevel", [](Barcode& b) { b.eccLevel = 2; }},
      {"quietZone", [](Barcode& b) { b.quietZone = 0; }},
  };
  changes.insert(changes.end(), own.begin(), own.end());
  ExpectEachChangeIsSeenAndCloned(changes);
}

TEST(FieldClone, CidMembersAreComparedAndCopied) {
  std::vector<Change<CID>> changes = BaseChanges<CID>();
  const std::vector<Change<CID>> own = {
      {"visible", [](CID& c) { c.visible = false; }},
      {"rotate", [](CID& c) { c.rotate = 270; }},
      {"cidRef", [](CID& c) { c.cidRef = "EIN"; }},
      {"justification", [](CID& c) { c.justification = 2; }},
      {"fontName", [](CID& c) { c.fontName = "OCR"; }},
      {"fontSize", [](CID& c) { c.fontSize = 9; }},
      {"bold", [](CID& c) { c.bold = true; }},
      {"italic", [](CID& c) { c.italic = true; }},
  };
  changes.insert(changes.end(), own.begin(), own.end());
  ExpectEachChangeIsSeenAndCloned(changes);
}

// Two default Text boxes are the same, but default boxes of two different kinds never are.
TEST(FieldClone, BoxesOfDifferentKindsAreNeverTheSame) {
  const Text text;
  const Barcode barcode;
  const CID cid;
  EXPECT_TRUE(SameBox(text, Text()));
  EXPECT_FALSE(SameBox(text, barcode));
  EXPECT_FALSE(SameBox(barcode, cid));
  EXPECT_FALSE(SameBox(cid, text));
}

// Adds nothing to BoxTracker; it only gives the test a concrete tracker for a box to own.
struct CountingTracker : BoxTracker {};

TEST(FieldClone, CopiesEverythingButTheTracker) {
  Text t;
  t.ref = "box1_1";
  t.data = "value";
  t.origRef = "box1";
  t.rect = {10, 200, 300, 40};
  t.orderIndex = 4;
  t.page = 2;
  t.textAlignMark = 1;
  t.fontName = "Arial";
  t.required = true;
  t.tracker = std::make_unique<CountingTracker>();
  std::unique_ptr<Field> copy = t.Clone();
  ASSERT_EQ(copy->kind, kKindText);
  // The copy comes back with no tracker yet still matches the original, so SameBox leaves the
  // tracker out of its comparison.
  EXPECT_EQ(copy->tracker, nullptr);
  EXPECT_TRUE(SameBox(t, *copy));

  CID c;
  c.cidRef = "cid_ver";
  c.tracker = std::make_unique<CountingTracker>();
  auto cidCopy = c.Clone();
  EXPECT_EQ(cidCopy->tracker, nullptr);
  EXPECT_TRUE(SameBox(c, *cidCopy));

  Barcode b;
  b.barcodeType = kQrCode;
  b.eccLevel = 3;
  EXPECT_TRUE(SameBox(b, *b.Clone()));
  // A plain copy changed only in quietZone must no longer match.
  Barcode other = b;
  other.quietZone = 0;
  EXPECT_FALSE(SameBox(b, other));
}

TEST(FieldHitTest, RightAndBottomEdgesInsideLeftAndTopOutside) {
  // Left 10, top 50, right 20, bottom 40: x must be above 10 and at most 20, and y at least 40 and
  // below 50. So 10 and 50 fall outside while 20 and 40 fall inside.
  Rect r{10, 50, 20, 40};
  struct Case {
    int x, y;
    bool inside;
  } cases[] = {
      {15, 45, true},  {20, 45, true},  {15, 40, true},  {20, 40, true},
      {10, 45, false}, {15, 50, false}, {21, 45, false}, {15, 39, false},
  };
  for (const Case& c : cases) EXPECT_EQ(HitTest(r, c.x, c.y), c.inside) << c.x << "," << c.y;
}

// A new box has not been drawn yet: its empty rectangle, like any without width or height, holds no
// point, so a click never lands on it.
TEST(FieldHitTest, RectanglesWithoutAreaHoldNoPoint) {
  // Default boxes, then zero width (left equals right), zero height (top equals bottom) and a
  // rectangle with both pairs of sides swapped; the loops sweep one unit past each edge.
  const Rect empty[] = {Text().GetRect(), Barcode().GetRect(), CID().GetRect(),
                        {10, 50, 10, 40}, {10, 40, 20, 40},    {20, 40, 10, 50}};
  for (const Rect& r : empty) {
    for (int32_t x = -1; x <= 21; ++x) {
      for (int32_t y = -1; y <= 51; ++y) EXPECT_FALSE(HitTest(r, x, y)) << r.left << " " << x << "," << y;
    }
  }
}

TEST(FieldNames, CodesAndNamesGoBothWays) {
  // Indexed by code, so each name's position is its justification code.
  const char* justifications[] = {"left", "right", "center", "decimal", "decimal_no_point"};
  for (int32_t code = 0; code < 5; ++code) {
    ASSERT_NE(JustificationName(code), nullptr) << code;
    EXPECT_STREQ(JustificationName(code), justifications[code]);
    // The second argument is what JustificationCode returns for an unknown name, as the checks
    // with 7 below show.
    EXPECT_EQ(JustificationCode(justifications[code], -1), code);
  }
  // A new text box starts with code 0.
  EXPECT_EQ(JustificationName(Text().justification), std::string("left")) << "a new text box";
  EXPECT_EQ(JustificationName(-1), nullptr);
  EXPECT_EQ(JustificationName(5), nullptr);
  EXPECT_EQ(JustificationCode("Left", 7), 7) << "names are exact";
  EXPECT_EQ(JustificationCode("", 7), 7);

  const char* barcodes[] = {"code39", "pdf417", "int2of5", "qrcode"};
  // The names are indexed by the constant's value, so this relies on kCode39 to kQrCode being 0 to
  // 3.
  for (int32_t type : {kCode39, kPdf417, kInt2of5, kQrCode}) {
    ASSERT_NE(BarcodeTypeName(type), nullptr) << type;
    EXPECT_STREQ(BarcodeTypeName(type), barcodes[type]);
  }
  EXPECT_EQ(BarcodeTypeName(-1), nullptr);
  // 4 is the first code past the four known types.
  EXPECT_EQ(BarcodeTypeName(4), nullptr);
}

}  // namespace
}  // namespace quadrata
