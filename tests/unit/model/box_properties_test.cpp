/*
 * Checks property editing across copies of boxes. MergeFonts folds the fonts of several copies
 * into one view and leaves a value empty where the copies differ, and ApplyFontChoice writes back
 * only the parts that were chosen. WithKind rebuilds a box as another kind while keeping what the
 * kinds share. SettleNumberTraits fixes number formatting for justifications that take none, and
 * FillNumbers fills the number places of a format.
 */
#include "model/box_properties.h"

#include <gtest/gtest.h>

namespace quadrata {
namespace {

std::unique_ptr<Field> TextBox(const std::string& face, int32_t size, bool bold, bool italic = false) {
  auto text = std::make_unique<Text>();
  // The name is built from the face, so each copy gets its own, such as boxArial.
  text->ref = "box" + face;
  text->fontName = face;
  text->fontSize = size;
  text->bold = bold;
  text->italic = italic;
  return text;
}

TEST(BoxProperties, MergedFontLeavesOutWhatDiffers) {
  BoxCopies copies;
  copies.push_back(TextBox("Arial", 10, false));
  copies.push_back(TextBox("Courier New", 10, false));
  copies.push_back(std::make_unique<Barcode>());  // no font: takes no part
  // The faces differ (Arial and Courier New), so face is left empty, while size 10 and bold false
  // agree on both copies.
  const MergedFont merged = MergeFonts(copies);
  EXPECT_TRUE(merged.any);
  EXPECT_FALSE(merged.face.has_value());
  EXPECT_EQ(merged.size, 10);
  EXPECT_EQ(merged.bold, false);
  EXPECT_EQ(merged.fontLocked, false);

  copies.push_back(TextBox("Arial", 12, true));
  // The third copy differs in both size and bold, so bold and italic are both left empty even
  // though italic is false on every copy.
  const MergedFont mixed = MergeFonts(copies);
  EXPECT_FALSE(mixed.size.has_value());
  EXPECT_FALSE(mixed.bold.has_value()) << "the style differs as a whole";
  EXPECT_FALSE(mixed.italic.has_value());
}

TEST(BoxProperties, ChoosingOnlyBoldKeepsFacesAndSizes) {
  BoxCopies copies;
  copies.push_back(TextBox("Arial", 10, false, true));
  copies.push_back(TextBox("Courier New", 12, false));
  // Only bold is set. The unset parts of the choice leave each copy's face, size and italic as
  // they were.
  FontChoice bold;
  bold.bold = true;
  ApplyFontChoice(copies, bold);
  const Text* a = AsText(copies[0].get());
  const Text* b = AsText(copies[1].get());
  EXPECT_TRUE(a->bold && b->bold);
  EXPECT_TRUE(a->italic) << "italic was not chosen";
  EXPECT_EQ(a->fontName, "Arial");
  EXPECT_EQ(b->fontName, "Courier New");
  EXPECT_EQ(a->fontSize, 10);
  EXPECT_EQ(b->fontSize, 12);
}

TEST(BoxProperties, KindChangesKeepTheSharedMembers) {
  Text text;
  text.ref = "box1_3";
  text.rect = {100, 400, 500, 300};
  text.page = 2;
  text.data = "42";
  text.origRef = "box9";
  text.justification = 3;
  // Converting to a QR code keeps the name, rectangle, page, data and origRef, and KindChoiceOf
  // reads the same choice back. The justification of 3 has no place in a barcode and is lost on
  // the way back to text.
  const std::unique_ptr<Field> qr = WithKind(text, kChoiceQrCode);
  ASSERT_NE(AsBarcode(qr.get()), nullptr);
  EXPECT_EQ(AsBarcode(qr.get())->barcodeType, kQrCode);
  EXPECT_EQ(qr->ref, "box1_3");
  EXPECT_EQ(qr->rect, text.rect);
  EXPECT_EQ(qr->page, 2);
  EXPECT_EQ(qr->data, "42");
  EXPECT_EQ(qr->origRef, "box9");
  EXPECT_EQ(KindChoiceOf(*qr), kChoiceQrCode);

  const std::unique_ptr<Field> back = WithKind(*qr, kChoiceText);
  ASSERT_NE(AsText(back.get()), nullptr);
  EXPECT_EQ(AsText(back.get())->justification, 0) << "a new text box, with the defaults";
  EXPECT_TRUE(SameBox(*WithKind(text, kChoiceText), text)) << "the same kind is a plain copy";
}

TEST(BoxProperties, LeftAndCentredTextTakeNoNumberFormatting) {
  for (int justification : {0, 1, 2, 3, 4}) {
    Text text;
    text.justification = justification;
    // Only justifications 0 and 2 get commas off and negatives locked. The call reports whether it
    // changed anything, so a second call returns false.
    const bool settles = justification == 0 || justification == 2;
    EXPECT_EQ(SettleNumberTraits(text), settles) << justification;
    EXPECT_EQ(text.insertCommas, !settles) << justification;
    EXPECT_EQ(text.negativesLocked, settles) << justification;
    EXPECT_FALSE(SettleNumberTraits(text)) << "a second time changes nothing";
  }
}

TEST(BoxProperties, NumbersFillOnlyTheirPlaces) {
  const struct {
    const char* format;
    const char* filled;
  } cases[] = {
      {"[0-9]{%d,%d}", "[0-9]{2,5}"}, {"Enter %d to %d digits", "Enter 2 to 5 digits"},
      {"%d %d %d", "2 5 0"},          {"100%% sure %s %n %", "100% sure %s %n %"},  // never read as a format
      {"no numbers", "no numbers"},
  };
  // Each %d takes 2, then 5, then 0 for any further places. %% becomes %, and any other % sequence
  // is copied as it stands.
  for (const auto& c : cases) EXPECT_EQ(FillNumbers(c.format, 2, 5), c.filled) << c.format;
}

}  // namespace
}  // namespace quadrata
