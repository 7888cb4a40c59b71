#pragma once

#include <cstdint>
#include <string>

namespace quadrata {

// Page sizes a form can have, in points: 14,400 points (200 inches) is the largest page PDF readers
// are required to handle, and it keeps every coordinate in tenths of a point well inside 32 bits.
inline constexpr int32_t kMinPageSizePt = 1;
inline constexpr int32_t kMaxPageSizePt = 14400;
inline constexpr bool PageSizeInBounds(int32_t widthPt, int32_t heightPt) {
  return widthPt >= kMinPageSizePt && heightPt >= kMinPageSizePt && widthPt <= kMaxPageSizePt &&
         heightPt <= kMaxPageSizePt;
}

// The PDF operations the form container needs; the PDF library boundary implements them.
class PdfEngine {
 public:
  virtual ~PdfEngine() = default;
  virtual uint32_t Open(const std::string& path) = 0;
  virtual void Close(uint32_t handle) = 0;
  virtual bool PageCount(uint32_t handle, int32_t& count) = 0;
  virtual bool PageSize(uint32_t handle, int32_t page, int32_t& widthPt, int32_t& heightPt) = 0;
};

}  // namespace quadrata
