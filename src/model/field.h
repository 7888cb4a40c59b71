#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace quadrata {

// Box kinds, as stored in Field::kind and written everywhere a kind code is needed.
enum FieldKind : uint32_t { kKindText = 0, kKindBarcode = 1, kKindCid = 2 };

// Barcode types, as stored in Barcode::barcodeType.
enum BarcodeType : int32_t { kCode39 = 0, kPdf417 = 1, kInt2of5 = 2, kQrCode = 3 };

// The names of the text justification codes 0-4, as doc.xml and the attribute block write them.
// nullptr for a code outside the table.
const char* JustificationName(int32_t justification);
// The code of a justification name, or fallback for a name outside the table.
int32_t JustificationCode(const char* name, int32_t fallback);

// The names of the barcode types 0-3 ("code39", "pdf417", "int2of5", "qrcode"); nullptr outside.
const char* BarcodeTypeName(int32_t barcodeType);

// A box rectangle in tenths of a PDF point, origin bottom left, y growing upwards.
struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  bool operator==(const Rect&) const = default;
};

// True when the point lies inside: the right and bottom edges belong to the box, the left and top do not.
bool HitTest(const Rect& rect, int32_t x, int32_t y);

// The on-screen handle of a box. The view derives from it; the model only owns and destroys it.
class BoxTracker {
 public:
  virtual ~BoxTracker() = default;
};

// Abstract base of the three box kinds. Every member is a plain value owned by the box.
class Field {
 public:
  virtual ~Field() = default;

  virtual std::unique_ptr<Field> Clone() const = 0;

  Rect GetRect() const { return rect; }

  uint32_t kind;
  int32_t orderIndex = 0;
  int32_t page = 0;
  std::unique_ptr<BoxTracker> tracker;  // never copied: a clone starts without one
  uint8_t textAlignMark = 0;
  Rect rect;
  std::string ref;
  std::string data;
  std::string origRef;

 protected:
  explicit Field(uint32_t k) : kind(k) {}
  Field(const Field& other);
  Field& operator=(const Field&) = delete;
};

class Text final : public Field {
 public:
  Text() : Field(kKindText) {}
  std::unique_ptr<Field> Clone() const override { return std::make_unique<Text>(*this); }
  Text(const Text&) = default;

  int32_t justification = 0;      // 0 left, 1 right, 2 center, 3 decimal, 4 decimal without point
  int32_t fontCase = 2;           // 0 upper, 1 lower, 2 mixed
  int32_t verticalAlignment = 0;  // 0 bottom, 1 baseline
  bool multiline = false;
  bool visible = true;
  bool editable = true;
  bool insertCommas = true;
  bool commasLocked = false;
  bool negativesInParenthesis = true;
  bool negativesLocked = false;
  bool checkbox = false;
  int32_t link = 0;
  std::string fontName;
  int32_t fontSize = 10;  // points; 0 or less means not set
  bool bold = false;
  bool italic = false;
  bool fontLocked = false;
  std::string regex;  // validation pattern, without the optional wrapper
  std::string description;
  bool required = false;
};

class Barcode final : public Field {
 public:
  Barcode() : Field(kKindBarcode) {}
  std::unique_ptr<Field> Clone() const override { return std::make_unique<Barcode>(*this); }
  Barcode(const Barcode&) = default;

  int32_t barcodeType = kCode39;  // always set by whoever creates the box
  uint16_t rotate = 0;
  int16_t eccLevel = 0;   // 0 = not set
  uint8_t quietZone = 1;  // 1 = the QR symbol has a quiet zone
};

class CID final : public Field {
 public:
  CID() : Field(kKindCid) {}
  std::unique_ptr<Field> Clone() const override { return std::make_unique<CID>(*this); }
  CID(const CID&) = default;

  bool visible = true;
  int16_t rotate = 0;
  std::string cidRef;
  int32_t justification = 0;  // 0 left, 1 right, 2 center
  std::string fontName;
  int32_t fontSize = 10;
  bool bold = false;
  bool italic = false;
};

// Member-by-member equality of two boxes, the tracker left out. Used by round trips and undo checks.
bool SameBox(const Field& a, const Field& b);

inline Text* AsText(Field* f) { return f && f->kind == kKindText ? static_cast<Text*>(f) : nullptr; }
inline const Text* AsText(const Field* f) {
  return f && f->kind == kKindText ? static_cast<const Text*>(f) : nullptr;
}
inline Barcode* AsBarcode(Field* f) {
  return f && f->kind == kKindBarcode ? static_cast<Barcode*>(f) : nullptr;
}
inline const Barcode* AsBarcode(const Field* f) {
  return f && f->kind == kKindBarcode ? static_cast<const Barcode*>(f) : nullptr;
}
inline CID* AsCid(Field* f) { return f && f->kind == kKindCid ? static_cast<CID*>(f) : nullptr; }
inline const CID* AsCid(const Field* f) {
  return f && f->kind == kKindCid ? static_cast<const CID*>(f) : nullptr;
}

}  // namespace quadrata
