/*
 * Reads and writes the shared font of a batch of box copies, turns a copy into another kind and
 * fills validation text. Font gives pointers into a text or company-identifier box's font members,
 * so MergeFonts and ApplyFontChoice treat both kinds alike and skip barcodes. WithKind uses
 * KindChoiceOf to decide whether a copy changes at all.
 */
#include "model/box_properties.h"

namespace quadrata {
namespace {

// Points straight into one box's members, so reads and writes go through the same view; it is
// valid only while that box lives.
struct FontOf {
  std::string* face;
  bool* bold;
  bool* italic;
  int32_t* size;
  bool* locked;  // nullptr: the box has no font lock
};

std::optional<FontOf> Font(Field& box) {
  if (Text* text = AsText(&box))
    return FontOf{&text->fontName, &text->bold, &text->italic, &text->fontSize, &text->fontLocked};
  if (CID* cid = AsCid(&box))
    return FontOf{&cid->fontName, &cid->bold, &cid->italic, &cid->fontSize, nullptr};
  return std::nullopt;
}

// Keeps the value while every box agrees, and drops it for good once one differs.
template <typename T>
void Merge(std::optional<T>& merged, bool& first, bool& differs, const T& value) {
  // Once a part differs it stays unset, even when later boxes match the first again: sizes 10, 12,
  // 10 leave the size unset.
  if (differs) return;
  if (first) {
    merged = value;
  } else if (merged != value) {
    merged.reset();
    differs = true;
  }
}

}  // namespace

MergedFont MergeFonts(const BoxCopies& copies) {
  MergedFont merged;
  bool first = true;
  bool faceDiffers = false, styleDiffers = false, sizeDiffers = false, lockDiffers = false;
  // The lock keeps its own first flag because company identifiers have none: with an identifier
  // first and a text box second, the text box's lock must still be taken as the first value.
  bool firstLock = true;
  for (const auto& copy : copies) {
    std::optional<FontOf> font = Font(*copy);
    if (!font) continue;
    merged.any = true;
    Merge(merged.face, first, faceDiffers, *font->face);
    // Bold and italic are compared as a pair, so boxes that differ in either leave both unset.
    if (!styleDiffers && !first && (merged.bold != *font->bold || merged.italic != *font->italic)) {
      merged.bold.reset();
      merged.italic.reset();
      styleDiffers = true;
    } else if (first) {
      merged.bold = *font->bold;
      merged.italic = *font->italic;
    }
    Merge(merged.size, first, sizeDiffers, *font->size);
    if (font->locked) {
      Merge(merged.fontLocked, firstLock, lockDiffers, *font->locked);
      firstLock = false;
    }
    // Cleared only after every part has seen the box, so each Merge call of the first font box
    // takes its value.
    first = false;
  }
  return merged;
}

void ApplyFontChoice(BoxCopies& copies, const FontChoice& choice) {
  for (auto& copy : copies) {
    std::optional<FontOf> font = Font(*copy);
    if (!font) continue;
    if (choice.face) *font->face = *choice.face;
    if (choice.bold) *font->bold = *choice.bold;
    if (choice.italic) *font->italic = *choice.italic;
    if (choice.size) *font->size = *choice.size;
    if (choice.fontLocked && font->locked) *font->locked = *choice.fontLocked;
  }
}

int KindChoiceOf(const Field& box) {
  if (box.kind == kKindText) return kChoiceText;
  if (const Barcode* barcode = AsBarcode(&box)) {
    switch (barcode->barcodeType) {
      case kPdf417:
        return kChoicePdf417;
      case kInt2of5:
        return kChoiceInt2of5;
      case kQrCode:
        return kChoiceQrCode;
      // Any other barcode type, Code 39 included, maps to the Code 39 choice.
      default:
        return kChoiceCode39;
    }
  }
  return -1;
}

std::unique_ptr<Field> WithKind(const Field& box, int choice) {
  // The same kind, a company identifier or a choice outside 0-4 gives an unchanged clone.
  if (KindChoiceOf(box) == choice || box.kind == kKindCid || choice < kChoiceText || choice > kChoiceQrCode)
    return box.Clone();
  std::unique_ptr<Field> made;
  if (choice == kChoiceText) {
    made = std::make_unique<Text>();
  } else if (const Barcode* barcode = AsBarcode(&box)) {
    // A barcode staying a barcode keeps its rotation, ECC level and quiet zone; only the type
    // changes.
    made = barcode->Clone();
  } else {
    made = std::make_unique<Barcode>();
  }
  if (Barcode* barcode = AsBarcode(made.get())) {
    // Indexed by the choice; slot 0 is never read, since choice 0 makes a text box.
    static constexpr int32_t kTypes[] = {kCode39, kCode39, kPdf417, kInt2of5, kQrCode};
    barcode->barcodeType = kTypes[choice];
  }
  // Only the base members carry over, the tracker not, so the new box starts without one.
  made->orderIndex = box.orderIndex;
  made->page = box.page;
  made->textAlignMark = box.textAlignMark;
  made->rect = box.rect;
  made->ref = box.ref;
  made->data = box.data;
  made->origRef = box.origRef;
  return made;
}

bool SettleNumberTraits(Text& text) {
  if (text.justification != 0 && text.justification != 2) return false;
  const bool changed =
      text.insertCommas || !text.commasLocked || text.negativesInParenthesis || !text.negativesLocked;
  text.insertCommas = false;
  text.commasLocked = true;
  text.negativesInParenthesis = false;
  text.negativesLocked = true;
  return changed;
}

std::string FillNumbers(const std::string& format, int32_t first, int32_t second) {
  std::string out;
  out.reserve(format.size() + 16);
  int used = 0;
  for (size_t i = 0; i < format.size(); ++i) {
    // Example: "from %d to %d%%" with 5 and 10 gives "from 5 to 10%"; a third "%d" gives 0, and a
    // lone trailing "%" is copied as is.
    if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'd') {
      out += std::to_string(used == 0 ? first : used == 1 ? second : 0);
      ++used;
      ++i;
    } else if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      ++i;
    } else {
      out += format[i];
    }
  }
  return out;
}

}  // namespace quadrata
