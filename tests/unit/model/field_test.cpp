#include "model/field.h"

#include <gtest/gtest.h>

namespace quadrata {
namespace {

TEST(FieldDefaults, TextBarcodeAndCidStartAsDocumented) {
  Text t;
  EXPECT_EQ(t.kind, kKindText);
  EXPECT_EQ(t.justification, 0);
  EXPECT_EQ(t.fontCase, 2);
  EXPECT_EQ(t.verticalAlignment, 0);
  EXPECT_TRUE(t.visible && t.editable && t.insertCommas && t.negativesInParenthesis);
  EXPECT_FALSE(t.commasLocked || t.negativesLocked || t.checkbox || t.multiline || t.required);
  EXPECT_FALSE(t.bold || t.italic || t.fontLocked);
  EXPECT_EQ(t.link, 0);
  EXPECT_EQ(t.fontSize, 10);
  EXPECT_TRUE(t.regex.empty() && t.description.empty());
  EXPECT_EQ(t.GetRect(), Rect{});

  Barcode b;
  EXPECT_EQ(b.kind, kKindBarcode);
  EXPECT_EQ(b.rotate, 0);
  EXPECT_EQ(b.eccLevel, 0);
  EXPECT_EQ(b.quietZone, 1);

  CID c;
  EXPECT_EQ(c.kind, kKindCid);
  EXPECT_TRUE(c.visible);
  EXPECT_EQ(c.justification, 0);
  EXPECT_EQ(c.rotate, 0);
  EXPECT_EQ(c.fontSize, 10);
}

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
  Barcode other = b;
  other.quietZone = 0;
  EXPECT_FALSE(SameBox(b, other));
}

TEST(FieldHitTest, RightAndBottomEdgesInsideLeftAndTopOutside) {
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

}  // namespace
}  // namespace quadrata
