// DcMapping against GDI's arithmetic, above all the page view's y-up mapping and the rounding of negatives.
#include "framework/dc_mapping.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <limits>
#include <string>

namespace quadrata {
namespace {

// The int32 limits probe the two overflow cases below: a product that only fits in 64 bits, and a
// result that does not fit in 32 bits at all.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();

// The four values an anisotropic mapping needs, in the order the brace initialisers below list
// them: window origin, window extent, viewport origin, viewport extent.
struct MappingSetup {
  DcPoint windowOrg;
  DcSize windowExt;
  DcPoint viewportOrg;
  DcSize viewportExt;
};

// Sets the mode before the extents, so the extents are set while the mode that uses them is
// already in force.
DcMapping Anisotropic(const MappingSetup& s) {
  DcMapping m;
  m.SetMapMode(MapMode::Anisotropic);
  m.SetWindowOrg(s.windowOrg.x, s.windowOrg.y);
  m.SetWindowExt(s.windowExt.cx, s.windowExt.cy);
  m.SetViewportOrg(s.viewportOrg.x, s.viewportOrg.y);
  m.SetViewportExt(s.viewportExt.cx, s.viewportExt.cy);
  return m;
}

// A letter page (6120 x 7920 tenths of a point, origin bottom-left, y up) at 100 pixels per inch.
const MappingSetup kPage{{0, 7920}, {720, 720}, {0, 0}, {100, -100}};
// The same page at 133 %, scrolled so that its corner sits at (17, -23).
const MappingSetup kZoomedPage{{0, 7920}, {720, 720}, {17, -23}, {133, -133}};
// Scales of one half and one third put odd logical values exactly on half and third pixels. For
// example, kHalves maps 1 to 0.5, which rounds to 1, and -3 to -1.5, which rounds to -2, so halves
// round away from zero.
const MappingSetup kHalves{{0, 0}, {2, 2}, {0, 0}, {1, 1}};
const MappingSetup kThirds{{0, 0}, {3, 3}, {0, 0}, {1, 1}};

// The name is streamed into each failure message so a failing row can be told apart from the
// others in the table.
struct PointCase {
  std::string name;
  MappingSetup setup;
  DcPoint from;
  DcPoint to;
};

// Device = (logical - window origin) * viewport extent / window extent + viewport origin. On
// kPage, y 7200 gives (7200 - 7920) * -100 / 720 = 100. On kZoomedPage, x 720 gives 720 * 133 /
// 720 + 17 = 150. Just above the page, y 7924 gives -0.56, which rounds to -1, while 7923 gives
// -0.42, which rounds to 0. A zero extent on either side makes that axis scale by 1: x 12 becomes
// (12 - 10) + 5 = 7. kMax * kMax / kMax needs a 64-bit product, and a difference of kMax - kMin
// times kMax clamps to the int32 limits.
TEST(DcMapping, LogicalToDevice) {
  const PointCase cases[] = {
      {"page top-left is the device origin", kPage, {0, 7920}, {0, 0}},
      {"page bottom-right", kPage, {6120, 0}, {850, 1100}},
      {"one inch in from the top-left", kPage, {720, 7200}, {100, 100}},
      {"page centre", kPage, {3060, 3960}, {425, 550}},
      {"above the page is above the device origin", kPage, {0, 7924}, {0, -1}},
      {"less than half a pixel above rounds to zero", kPage, {0, 7923}, {0, 0}},
      {"scrolled and zoomed", kZoomedPage, {720, 7200}, {150, 110}},
      {"half rounds up", kHalves, {1, 3}, {1, 2}},
      {"negative half rounds down", kHalves, {-1, -3}, {-1, -2}},
      {"a third rounds to zero, two thirds to one", kThirds, {1, 2}, {0, 1}},
      {"negative thirds mirror the positive ones", kThirds, {-1, -2}, {0, -1}},
      {"origins shift both ways", {{10, 20}, {1, 1}, {100, 200}, {1, 1}}, {10, 20}, {100, 200}},
      {"zero window extent keeps a unit scale", {{10, 0}, {0, 720}, {5, 0}, {100, 100}}, {12, 720}, {7, 100}},
      {"zero viewport extent keeps a unit scale", {{0, 0}, {720, 720}, {0, 0}, {100, 0}}, {720, 7}, {100, 7}},
      {"products beyond 32 bits are exact", {{0, 0}, {kMax, 1}, {0, 0}, {kMax, 1}}, {kMax, 0}, {kMax, 0}},
      {"results beyond 32 bits saturate",
       {{kMin, kMax}, {1, 1}, {0, 0}, {kMax, kMax}},
       {kMax, kMin},
       {kMax, kMin}},
  };
  // Each row builds a fresh mapping, so no state carries over from one case to the next.
  for (const PointCase& c : cases) {
    EXPECT_EQ(Anisotropic(c.setup).LPtoDP(c.from), c.to) << c.name;
  }
}

// The inverse runs logical = (device - viewport origin) * window extent / viewport extent + window
// origin. On kPage, device (3, 3) gives 21.6 and -21.6 + 7920, which round to 22 and 7898. With a
// zero viewport width, x 9 maps to 9 + 3 = 12, while y still scales, 100 to 720.
TEST(DcMapping, DeviceToLogical) {
  const PointCase cases[] = {
      {"device origin is the page top-left", kPage, {0, 0}, {0, 7920}},
      {"device bottom-right is the page bottom-right", kPage, {850, 1100}, {6120, 0}},
      {"21.6 rounds to 22 on both axes", kPage, {3, 3}, {22, 7898}},
      {"scrolled and zoomed", kZoomedPage, {150, 110}, {720, 7200}},
      {"negative half rounds down", {{0, 0}, {1, 1}, {0, 0}, {2, 2}}, {-1, 1}, {-1, 1}},
      {"zero viewport extent keeps a unit scale",
       {{3, 0}, {720, 720}, {0, 0}, {0, 100}},
       {9, 100},
       {12, 720}},
  };
  // As above, the case name labels any mismatch.
  for (const PointCase& c : cases) {
    EXPECT_EQ(Anisotropic(c.setup).DPtoLP(c.from), c.to) << c.name;
  }
}

// Text mode maps points one to one and gives lengths without their sign (-120 becomes 120).
// Switching back to anisotropic then maps (720, 720) to (100, -100), which shows the extents set
// before the switch were kept.
TEST(DcMapping, TextModeIgnoresTheExtentsButKeepsThemForLater) {
  DcMapping m = Anisotropic({{0, 0}, {720, 720}, {0, 0}, {100, -100}});
  m.SetMapMode(MapMode::Text);
  EXPECT_EQ(m.LPtoDP(DcPoint{123, -45}), (DcPoint{123, -45}));
  EXPECT_EQ(m.DPtoLP(DcPoint{-7, 9}), (DcPoint{-7, 9}));
  EXPECT_EQ(m.ScaleHeightToDevice(-120), 120);
  m.SetMapMode(MapMode::Anisotropic);
  EXPECT_EQ(m.LPtoDP(DcPoint{720, 720}), (DcPoint{100, -100}));
}

// Logical units are finer than pixels, so every pixel comes back exactly, and every logical point comes
// back within half a pixel's worth of logical units.
TEST(DcMapping, RoundTripsStayWithinRounding) {
  // Both the plain and the zoomed page are checked, where one pixel covers 7.2 and about 5.4
  // logical units.
  for (const MappingSetup& setup : {kPage, kZoomedPage}) {
    DcMapping m = Anisotropic(setup);
    // Device points run along a diagonal from -40 to 1200 in steps of 3, reaching off the page on
    // both sides and covering negative coordinates.
    for (int32_t d = -40; d <= 1200; d += 3) {
      DcPoint device{d, 1160 - d};
      EXPECT_EQ(m.LPtoDP(m.DPtoLP(device)), device);
    }
    // Half a pixel in logical units, plus the half unit the way back rounds away.
    const auto tolerance = static_cast<int32_t>(720.0 / setup.viewportExt.cx / 2 + 0.5);
    // The tolerance works out to 720 / 100 / 2 + 0.5 = 4.1, truncated to 4, on kPage, and 720 /
    // 133 / 2 + 0.5 = 3.2, truncated to 3, when zoomed.
    for (int32_t l = -300; l <= 8200; l += 7) {
      DcPoint logical{l, 7920 - l};
      DcPoint back = m.DPtoLP(m.LPtoDP(logical));
      EXPECT_LE(std::abs(back.x - logical.x), tolerance) << l;
      EXPECT_LE(std::abs(back.y - logical.y), tolerance) << l;
    }
  }
}

// Device rectangles come back with left <= right and top <= bottom whatever order the corners were
// given in. The mirrored mapping sends {1, 2, 5, 7} to corners -1, -2, -5, -7, which normalise to
// {-5, -7, -1, -2}.
TEST(DcMapping, DeviceRectanglesAreNormalised) {
  DcMapping page = Anisotropic(kPage);
  // A box one inch square, one inch in from the top-left, held y-up (top above bottom).
  EXPECT_EQ(page.LPtoDP(DcRect{720, 7200, 1440, 6480}), (DcRect{100, 100, 200, 200}));
  EXPECT_EQ(page.LPtoDP(DcRect{1440, 6480, 720, 7200}), (DcRect{100, 100, 200, 200}));
  DcMapping mirrored = Anisotropic({{0, 0}, {1, 1}, {0, 0}, {-1, -1}});
  EXPECT_EQ(mirrored.LPtoDP(DcRect{1, 2, 5, 7}), (DcRect{-5, -7, -1, -2}));
}

// DPtoLP maps each corner on its own, so on the y-up page top 7200 stays above bottom 6480.
// Normalized swaps them to put the smaller value first.
TEST(DcMapping, LogicalRectanglesKeepTheirCorners) {
  DcMapping page = Anisotropic(kPage);
  EXPECT_EQ(page.DPtoLP(DcRect{100, 100, 200, 200}), (DcRect{720, 7200, 1440, 6480}));
  EXPECT_EQ((DcRect{720, 7200, 1440, 6480}.Normalized()), (DcRect{720, 6480, 1440, 7200}));
}

// Lengths scale by the extent ratio alone and drop their sign: 120 * 100 / 720 = 16.67 becomes 17,
// 35 gives 4.86 and so 5, 32 gives 4.44 and so 4, and 4 gives 0.56 and so 1. The height results
// are positive even though the viewport height is -100.
TEST(DcMapping, LengthsAreScaledWithoutSignOrOrigin) {
  struct LengthCase {
    int32_t length;
    int32_t widthToDevice;
    int32_t heightToDevice;
  };
  DcMapping page = Anisotropic(kPage);
  const LengthCase cases[] = {
      {120, 17, 17},  // 16.67: 12 pt at 100 pixels per inch
      {-120, 17, 17}, {36, 5, 5}, {35, 5, 5}, {32, 4, 4}, {3, 0, 0}, {4, 1, 1}, {0, 0, 0},
  };
  for (const LengthCase& c : cases) {
    EXPECT_EQ(page.ScaleWidthToDevice(c.length), c.widthToDevice) << c.length;
    EXPECT_EQ(page.ScaleHeightToDevice(c.length), c.heightToDevice) << c.length;
  }
  // Going back, 17 * 720 / 100 = 122.4 becomes 122, and -1 gives 7.2 and so 7.
  EXPECT_EQ(page.ScaleWidthToLogical(17), 122);
  EXPECT_EQ(page.ScaleHeightToLogical(-1), 7);
  // A zero window height means heights scale by 1, so -7 becomes 7 and the viewport height of 5 is
  // not used. Widths scale by 30 / 10: -7 becomes 21, and 31 back to logical is 10.33, which
  // becomes 10.
  DcMapping stretched = Anisotropic({{0, 0}, {10, 0}, {0, 0}, {30, 5}});
  EXPECT_EQ(stretched.ScaleWidthToDevice(-7), 21);
  EXPECT_EQ(stretched.ScaleHeightToDevice(-7), 7);
  EXPECT_EQ(stretched.ScaleWidthToLogical(31), 10);
}

}  // namespace
}  // namespace quadrata
