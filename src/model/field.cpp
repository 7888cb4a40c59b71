/*
 * Maps justification and barcode codes to and from their names, hit-tests rectangles, copies a
 * box's base members and compares boxes member by member. SameBox checks the shared members first,
 * the kind among them, and only then casts both boxes to that kind's class.
 */
#include "model/field.h"

#include <cstring>

namespace quadrata {

namespace {
// Indexed by code; the bounds checked in the functions below must match these lengths.
constexpr const char* kJustificationNames[] = {"left", "right", "center", "decimal", "decimal_no_point"};
constexpr const char* kBarcodeTypeNames[] = {"code39", "pdf417", "int2of5", "qrcode"};
}  // namespace

const char* BarcodeTypeName(int32_t barcodeType) {
  return barcodeType >= 0 && barcodeType < 4 ? kBarcodeTypeNames[barcodeType] : nullptr;
}

const char* JustificationName(int32_t justification) {
  return justification >= 0 && justification < 5 ? kJustificationNames[justification] : nullptr;
}

// Linear, exact and case-sensitive matching; name must point to a NUL-terminated string.
int32_t JustificationCode(const char* name, int32_t fallback) {
  for (int32_t code = 0; code < 5; ++code)
    if (std::strcmp(name, kJustificationNames[code]) == 0) return code;
  return fallback;
}

bool HitTest(const Rect& rect, int32_t x, int32_t y) {
  // Example: with left 0 and right 100, x 0 misses and x 100 hits; likewise y equal to bottom hits
  // and y equal to top misses.
  return rect.left < x && x <= rect.right && rect.bottom <= y && y < rect.top;
}

// Copies every base member except tracker, which starts empty, so a clone never shares the
// original's on-screen handle.
Field::Field(const Field& other)
    : kind(other.kind),
      orderIndex(other.orderIndex),
      page(other.page),
      textAlignMark(other.textAlignMark),
      rect(other.rect),
      ref(other.ref),
      data(other.data),
      origRef(other.origRef) {}

namespace {

bool SameBase(const Field& a, const Field& b) {
  return a.kind == b.kind && a.orderIndex == b.orderIndex && a.page == b.page &&
         a.textAlignMark == b.textAlignMark && a.rect == b.rect && a.ref == b.ref && a.data == b.data &&
         a.origRef == b.origRef;
}

bool SameText(const Text& a, const Text& b) {
  return a.justification == b.justification && a.fontCase == b.fontCase &&
         a.verticalAlignment == b.verticalAlignment && a.multiline == b.multiline && a.visible == b.visible &&
         a.editable == b.editable && a.insertCommas == b.insertCommas && a.commasLocked == b.commasLocked &&
         a.negativesInParenthesis == b.negativesInParenthesis && a.negativesLocked == b.negativesLocked &&
         a.checkbox == b.checkbox && a.link == b.link && a.fontName == b.fontName &&
         a.fontSize == b.fontSize && a.bold == b.bold && a.italic == b.italic &&
         a.fontLocked == b.fontLocked && a.regex == b.regex && a.description == b.description &&
         a.required == b.required;
}

bool SameBarcode(const Barcode& a, const Barcode& b) {
  return a.barcodeType == b.barcodeType && a.rotate == b.rotate && a.eccLevel == b.eccLevel &&
         a.quietZone == b.quietZone;
}

bool SameCid(const CID& a, const CID& b) {
  return a.visible == b.visible && a.rotate == b.rotate && a.cidRef == b.cidRef &&
         a.justification == b.justification && a.fontName == b.fontName && a.fontSize == b.fontSize &&
         a.bold == b.bold && a.italic == b.italic;
}

}  // namespace

bool SameBox(const Field& a, const Field& b) {
  // SameBase compares the kinds, so the casts below always match the dynamic types of both boxes.
  if (!SameBase(a, b)) return false;
  switch (a.kind) {
    case kKindText:
      return SameText(static_cast<const Text&>(a), static_cast<const Text&>(b));
    case kKindBarcode:
      return SameBarcode(static_cast<const Barcode&>(a), static_cast<const Barcode&>(b));
    case kKindCid:
      return SameCid(static_cast<const CID&>(a), static_cast<const CID&>(b));
  }
  // A kind outside the three never compares equal, not even to itself.
  return false;
}

}  // namespace quadrata
