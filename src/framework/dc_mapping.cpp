#include "framework/dc_mapping.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

namespace quadrata {
namespace {

int32_t Saturate(int64_t value) {
  return static_cast<int32_t>(
      std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// numerator / denominator, halves away from zero. The callers keep |numerator| below 2^63 - 2^31 and
// |denominator| within 2^31, so neither the division nor the remainder test can overflow.
int64_t RoundedDivide(int64_t numerator, int64_t denominator) {
  int64_t quotient = numerator / denominator;
  int64_t remainder = numerator % denominator;
  if (2 * std::llabs(remainder) >= std::llabs(denominator)) {
    quotient += ((numerator < 0) == (denominator < 0)) ? 1 : -1;
  }
  return quotient;
}

// One axis of the mapping: from the source space (origin, extent) to the target space. An axis with a
// zero extent on either side keeps a scale of one rather than collapsing or dividing by zero.
int32_t MapAxis(int32_t value, int32_t fromOrg, int32_t fromExt, int32_t toExt, int32_t toOrg) {
  int64_t offset = int64_t{value} - fromOrg;
  if (fromExt != 0 && toExt != 0) offset = RoundedDivide(offset * toExt, fromExt);
  return Saturate(offset + toOrg);
}

int32_t ScaleLength(int32_t length, int32_t fromExt, int32_t toExt) {
  int64_t scaled = length;
  if (fromExt != 0 && toExt != 0) scaled = RoundedDivide(scaled * toExt, fromExt);
  return Saturate(std::llabs(scaled));
}

// The text mode keeps the extents set for a later switch back but maps one to one meanwhile.
DcSize UsedExtent(const DcMapping& mapping, DcSize extent) {
  return mapping.GetMapMode() == MapMode::Text ? DcSize{1, 1} : extent;
}

}  // namespace

DcRect DcRect::Normalized() const {
  return {std::min(left, right), std::min(top, bottom), std::max(left, right), std::max(top, bottom)};
}

DcPoint DcMapping::LPtoDP(DcPoint logical) const {
  DcSize we = UsedExtent(*this, windowExt_), ve = UsedExtent(*this, viewportExt_);
  return {MapAxis(logical.x, windowOrg_.x, we.cx, ve.cx, viewportOrg_.x),
          MapAxis(logical.y, windowOrg_.y, we.cy, ve.cy, viewportOrg_.y)};
}

DcPoint DcMapping::DPtoLP(DcPoint device) const {
  DcSize we = UsedExtent(*this, windowExt_), ve = UsedExtent(*this, viewportExt_);
  return {MapAxis(device.x, viewportOrg_.x, ve.cx, we.cx, windowOrg_.x),
          MapAxis(device.y, viewportOrg_.y, ve.cy, we.cy, windowOrg_.y)};
}

DcRect DcMapping::LPtoDP(const DcRect& logical) const {
  DcPoint a = LPtoDP(DcPoint{logical.left, logical.top});
  DcPoint b = LPtoDP(DcPoint{logical.right, logical.bottom});
  return DcRect{a.x, a.y, b.x, b.y}.Normalized();
}

DcRect DcMapping::DPtoLP(const DcRect& device) const {
  DcPoint a = DPtoLP(DcPoint{device.left, device.top});
  DcPoint b = DPtoLP(DcPoint{device.right, device.bottom});
  return {a.x, a.y, b.x, b.y};
}

int32_t DcMapping::ScaleWidthToDevice(int32_t width) const {
  return ScaleLength(width, UsedExtent(*this, windowExt_).cx, UsedExtent(*this, viewportExt_).cx);
}

int32_t DcMapping::ScaleHeightToDevice(int32_t height) const {
  return ScaleLength(height, UsedExtent(*this, windowExt_).cy, UsedExtent(*this, viewportExt_).cy);
}

int32_t DcMapping::ScaleWidthToLogical(int32_t width) const {
  return ScaleLength(width, UsedExtent(*this, viewportExt_).cx, UsedExtent(*this, windowExt_).cx);
}

int32_t DcMapping::ScaleHeightToLogical(int32_t height) const {
  return ScaleLength(height, UsedExtent(*this, viewportExt_).cy, UsedExtent(*this, windowExt_).cy);
}

}  // namespace quadrata
