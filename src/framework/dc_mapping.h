#pragma once

#include <cstdint>

namespace quadrata {

struct DcPoint {
  int32_t x = 0;
  int32_t y = 0;
  friend bool operator==(const DcPoint&, const DcPoint&) = default;
};

struct DcSize {
  int32_t cx = 0;
  int32_t cy = 0;
  friend bool operator==(const DcSize&, const DcSize&) = default;
};

// A rectangle as GDI keeps one: two corners, right and bottom exclusive once on the device. Nothing makes
// left <= right or top <= bottom; in a y-up logical space a box's top is the larger y.
struct DcRect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;

  // The same rectangle with left <= right and top <= bottom.
  DcRect Normalized() const;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  friend bool operator==(const DcRect&, const DcRect&) = default;
};

enum class MapMode {
  Text,         // one logical unit is one device pixel, y down; the extents are kept but not used
  Anisotropic,  // the window extent maps onto the viewport extent, each axis on its own
};

// The logical-to-device mapping of a GDI device context, with GDI's arithmetic:
//   Dx = (Lx - WOx) * VEx / WEx + VOx        Lx = (Dx - VOx) * WEx / VEx + WOx
// (and the same for y). The product is taken in 64 bits, so no int32 input overflows, and the quotient
// is rounded to the nearest integer with halves away from zero (-0.5 -> -1), as GDI's LPtoDP does.
// Results beyond the int32 range saturate. An axis whose window or viewport extent is zero has a scale
// of one, so the mapping never divides by zero. The origins apply in both modes, as in GDI.
class DcMapping {
 public:
  void SetMapMode(MapMode mode) { mode_ = mode; }
  MapMode GetMapMode() const { return mode_; }

  void SetWindowOrg(int32_t x, int32_t y) { windowOrg_ = {x, y}; }
  void SetWindowExt(int32_t cx, int32_t cy) { windowExt_ = {cx, cy}; }
  void SetViewportOrg(int32_t x, int32_t y) { viewportOrg_ = {x, y}; }
  void SetViewportExt(int32_t cx, int32_t cy) { viewportExt_ = {cx, cy}; }
  DcPoint GetWindowOrg() const { return windowOrg_; }
  DcSize GetWindowExt() const { return windowExt_; }
  DcPoint GetViewportOrg() const { return viewportOrg_; }
  DcSize GetViewportExt() const { return viewportExt_; }

  DcPoint LPtoDP(DcPoint logical) const;
  DcPoint DPtoLP(DcPoint device) const;

  // Device rectangles are what painting wants, so LPtoDP returns the mapped rectangle normalised (a y-up
  // box comes back with top < bottom). DPtoLP maps corner by corner and keeps the orientation: a
  // normalised device rectangle becomes, under a y-up mapping, a logical one whose top is the larger y.
  DcRect LPtoDP(const DcRect& logical) const;
  DcRect DPtoLP(const DcRect& device) const;

  // Lengths (pen widths, font heights) scaled along one axis, without the origins; always >= 0.
  // Rounded on their own, so one may differ by one from the distance between two mapped points.
  int32_t ScaleWidthToDevice(int32_t width) const;
  int32_t ScaleHeightToDevice(int32_t height) const;
  int32_t ScaleWidthToLogical(int32_t width) const;
  int32_t ScaleHeightToLogical(int32_t height) const;

 private:
  MapMode mode_ = MapMode::Text;
  DcPoint windowOrg_;
  DcSize windowExt_{1, 1};
  DcPoint viewportOrg_;
  DcSize viewportExt_{1, 1};
};

}  // namespace quadrata
