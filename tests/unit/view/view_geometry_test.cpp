// The page view's geometry: the zoom mapping's fractions, the zoom limits, scrolling at the page's ends,
// page changes and the status read-outs, on a letter page in a 1000 x 700 pixel view at 96 dpi.
#include "view/view_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>

namespace quadrata {

// gtest calls these when an EXPECT_EQ on a DcPoint, DcSize or ScrollBarState fails, so the message
// shows the fields; they sit in namespace quadrata beside the types so argument-dependent lookup
// finds them.
void PrintTo(const DcPoint& p, std::ostream* os) { *os << "(" << p.x << ", " << p.y << ")"; }
void PrintTo(const DcSize& s, std::ostream* os) { *os << s.cx << " x " << s.cy; }
void PrintTo(const ScrollBarState& b, std::ostream* os) {
  *os << "{" << b.minimum << ".." << b.maximum << ", page " << b.page << ", position " << b.position << "}";
}

namespace {

// The int32 extremes, used as inputs to check the fraction, GCD and origin code at the ends of the
// range.
constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
constexpr int32_t kLetterW = 612, kLetterH = 792;  // points
// Ten logical units per point: the base mapping's 720 units per inch over 72 points per inch, so
// the 612 x 792 point letter page is 6120 x 7920 units.
constexpr int32_t kPW = 6120, kPH = 7920;          // logical units

// A three-page letter document on page 1, top-left in view, at the initial zoom 1.
ViewGeometry LetterView(int32_t clientWidth = 1000, int32_t clientHeight = 700) {
  // The client size is set first and the page size reaches the geometry only through GoToPage,
  // whose fourth argument makes it take the page's size and whose fifth picks the page's bottom
  // over its top.
  ViewGeometry g;
  g.Resize(clientWidth, clientHeight);
  g.OpenDocument(3);
  g.GoToPage(1, kLetterW, kLetterH, true, false);
  return g;
}

ViewGeometry FitWidthView() {
  ViewGeometry g = LetterView();
  // Zoom(0) selects fit width: the page's 6120 units fill the 1000-pixel client, a factor of 7500
  // / 6120, about 1.225.
  g.Zoom(0);
  return g;
}

// Each value must map to the listed fraction: the first convergent close enough to x, with NaN
// giving 0/1, values past the int32 range clamped to kMax/1, and tiny values kept at 1/kMax when
// the next convergent would not fit.
TEST(ViewGeometry, ApproximateFraction) {
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double x;
    int32_t p, q;
  } cases[] = {
      {7.5, 15, 2},
      {0.5, 1, 2},
      {3.0, 3, 1},
      {1.0 / 3.0, 1, 3},
      {3.14159265358979, 355, 113},          // 333/106 is 0.0026 % off, 355/113 within 0.00001 %
      {std::sqrt(2.0), 3363, 2378},          // 1393/985 is still 0.000026 % off
      {(1 + std::sqrt(5.0)) / 2, 233, 144},  // all terms 1: no convergent is close enough, the twelfth
      {-7.5, -15, 2},
      {0.0, 0, 1},
      {std::nan(""), 0, 1},
      {2147483647.5, kMax, 1},  // already within 0.00001 %
      {1e12, kMax, 1},
      {inf, kMax, 1},
      {1e-12, 1, kMax},  // the second convergent, 1/10^12, is past the int32 range
  };
  for (const auto& c : cases) {
    // Both outputs start at -7, a value no case expects, so a path that leaves p or q unwritten
    // fails.
    int32_t p = -7, q = -7;
    ApproximateFraction(c.x, p, q);
    EXPECT_EQ(p, c.p) << c.x;
    EXPECT_EQ(q, c.q) << c.x;
  }
}

// The cases pin that a zero on either side gives 1 rather than the other value, that a negative
// argument counts by its magnitude (-12 and 18 give 6), and that kMax with 1 finishes quickly.
TEST(ViewGeometry, GcdBySubtraction) {
  const struct {
    int32_t a, b, gcd;
  } cases[] = {
      {12, 18, 6},  {18, 12, 6},     {7, 13, 1},   {0, 5, 1},
      {5, 0, 1},    {-12, 18, 6},    {kMax, 1, 1},  // must not take 2^31 subtractions
      {kMin, 2, 2}, {kMin, kMin, 1},
  };
  for (const auto& c : cases) EXPECT_EQ(GcdBySubtraction(c.a, c.b), c.gcd) << c.a << ", " << c.b;
}

TEST(ViewGeometry, BaseMappingAndZoomScaling) {
  ViewGeometry g;
  DcMapping base;
  // PrepareDC sets the base mapping: 720 logical units to 96 pixels is 7.5 units per pixel at 96
  // dpi, and the negative vertical viewport extent makes logical y grow upward, so page y 7920 is
  // the top.
  g.PrepareDC(base);
  EXPECT_EQ(base.GetMapMode(), MapMode::Anisotropic);
  EXPECT_EQ(base.GetWindowExt(), (DcSize{720, 720}));
  EXPECT_EQ(base.GetViewportExt(), (DcSize{96, -96}));

  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    const char* name;
    DcSize window, viewport;
    float f;
    DcSize wantWindow, wantViewport;
  } cases[] = {
      {"96 dpi, zoom 1: 7.5 logical units per pixel", {720, 720}, {96, -96}, 1.0f, {15, 15}, {2, -2}},
      {"zoom 2", {720, 720}, {96, -96}, 0.5f, {15, 15}, {4, -4}},
      {"zoom 3 rounds 2.50000007 to 5/2", {720, 720}, {96, -96}, 1.0f / 3, {5, 5}, {2, -2}},
      {"120 dpi", {720, 720}, {120, -120}, 1.0f, {6, 6}, {1, -1}},
      {"a zero factor changes nothing", {720, 720}, {96, -96}, 0.0f, {720, 720}, {96, -96}},
      {"nor does NaN", {720, 720}, {96, -96}, nan, {720, 720}, {96, -96}},
      {"an axis with a zero viewport extent stays", {720, 720}, {0, -96}, 1.0f, {720, 15}, {0, -2}},
  };
  // ApplyZoom multiplies the units-per-pixel ratio by f, the reciprocal of the zoom, and stores it
  // reduced: 720/96 = 7.5 at f = 1 becomes 15/2, at f = 0.5 it becomes 3.75 = 15/4, and at 120 dpi
  // 720/120 = 6 becomes 6/1. The viewport's sign is kept, and a zero or NaN factor leaves the
  // extents alone.
  for (const auto& c : cases) {
    DcMapping m;
    m.SetMapMode(MapMode::Anisotropic);
    m.SetWindowExt(c.window.cx, c.window.cy);
    m.SetViewportExt(c.viewport.cx, c.viewport.cy);
    ViewGeometry::ApplyZoom(m, c.f);
    EXPECT_EQ(m.GetWindowExt(), c.wantWindow) << c.name;
    EXPECT_EQ(m.GetViewportExt(), c.wantViewport) << c.name;
  }

  // MakeMapping(false) on a fresh letter view gives the same 15/2 extents as the base mapping
  // reduced at zoom 1.
  const DcMapping zoomed = LetterView().MakeMapping(false);
  EXPECT_EQ(zoomed.GetWindowExt(), (DcSize{15, 15}));
  EXPECT_EQ(zoomed.GetViewportExt(), (DcSize{2, -2}));
}

TEST(ViewGeometry, ConversionsUseZoomAndOrigin) {
  const ViewGeometry g = LetterView();
  // At zoom 1 the page (6120 wide) is narrower than the view (7500): centred, top in view.
  EXPECT_EQ(g.ClientSizeLogical(), (DcSize{7500, 5250}));
  EXPECT_EQ(g.Origin(), (DcPoint{-690, kPH}));
  EXPECT_EQ(g.DeviceToLogical({0, 0}), (DcPoint{-690, kPH}));
  EXPECT_EQ(g.DeviceToLogical({100, 100}), (DcPoint{60, 7170}));
  EXPECT_EQ(g.LogicalToDevice({60, 7170}), (DcPoint{100, 100}));
  // The page's left edge is 690 units from the client's, 690 / 7.5 = 92 pixels.
  EXPECT_EQ(g.LogicalToDevice({0, kPH}), (DcPoint{92, 0}));
}

TEST(ViewGeometry, FitWidthThenFourZoomInsAndTheFifthIsRefused) {
  ViewGeometry g = FitWidthView();
  // Fit width keeps RasterScale in pixels per point: 1000 pixels over 612 points, so the page's
  // 792 points are 1294.1 pixels, rounded to 1294.
  EXPECT_FLOAT_EQ(g.ZoomFactor(), 7500.0f / 6120.0f);
  EXPECT_DOUBLE_EQ(g.RasterScale(), 1000.0 / 612.0);
  EXPECT_EQ(g.RasterPixelSize(), (DcSize{1000, 1294}));
  EXPECT_EQ(g.ClientSizeLogical().cx, kPW);

  // Each ZoomStep multiplies the factor by 1.5, so four steps reach 1.5^4 = 5.0625 times fit
  // width.
  for (int i = 1; i <= 4; ++i) {
    const float before = g.ZoomFactor();
    const ViewUpdate update = g.Zoom(g.ZoomStep());
    EXPECT_TRUE(update.render) << i;
    EXPECT_FLOAT_EQ(g.ZoomFactor(), before * 1.5f) << i;
  }
  EXPECT_EQ(g.RasterPixelSize().cx, 5063);  // 5062.5 pixels: the limit is 5.0625 x 1000, rounded
  const float zoom = g.ZoomFactor();
  const double raster = g.RasterScale();
  const DcPoint origin = g.Origin();

  DcPoint out{1, 1};
  bool refused = false;
  // One step beyond, SetZoom flags the request refused while still returning true, and writes the
  // unchanged origin to out; out starts at (1, 1) so an unwritten value would show.
  EXPECT_TRUE(g.SetZoom(zoom * 1.5f, 1.5, &out, &refused));
  EXPECT_TRUE(refused);
  EXPECT_EQ(out, origin);  // offset zero

  // Zoom then refuses the same step: no render, and zoom, raster scale and origin are exactly as
  // before.
  const ViewUpdate fifth = g.Zoom(g.ZoomStep());
  EXPECT_FALSE(fifth.render);
  EXPECT_EQ(g.ZoomFactor(), zoom);
  EXPECT_EQ(g.RasterScale(), raster);
  EXPECT_EQ(g.Origin(), origin);
}

TEST(ViewGeometry, ZoomKeepsTheCentreOfTheView) {
  ViewGeometry g = FitWidthView();
  g.ScrollVertical(ScrollRequest::kThumbPosition, 2000);
  // At fit width, device (500, 350) is the centre of the 1000 x 700 client; after the zoom the
  // logical point under it may move by at most 2 units of rounding.
  const DcPoint centre = g.DeviceToLogical({500, 350});
  g.Zoom(g.ZoomStep());
  const DcPoint after = g.DeviceToLogical({500, 350});
  EXPECT_NEAR(after.x, centre.x, 2);
  EXPECT_NEAR(after.y, centre.y, 2);
  // After one step the client spans 6120 / 1.5 = 4080 units, so the horizontal range 0..6120 has a
  // page of 4080 and the centred position (6120 - 4080) / 2 = 1020; the vertical position is kPH
  // minus the origin's y, the distance from the page's top.
  EXPECT_EQ(g.HorizontalBar(), (ScrollBarState{0, kPW, 4080, 1020}));
  EXPECT_EQ(g.VerticalBar().position, kPH - g.Origin().y);
}

TEST(ViewGeometry, ZoomOutStopsAtFitPage) {
  ViewGeometry fitPage = LetterView();
  // Zoom(-1) selects fit page, the lowest zoom these tests reach.
  fitPage.Zoom(-1);
  // Height-limited: 5250 / 7920 of the physical size, the page 700 pixels tall.
  EXPECT_FLOAT_EQ(fitPage.ZoomFactor(), 5250.0f / 7920.0f);
  EXPECT_DOUBLE_EQ(fitPage.RasterScale(), 700.0 / 792.0);
  // 612 points at 700 / 792 pixels per point are 540.9 pixels, rounded to 541.
  EXPECT_EQ(fitPage.RasterPixelSize(), (DcSize{541, 700}));

  ViewGeometry g = FitWidthView();
  // From fit width, about 1.225, one step out gives about 0.817, still above the fit-page factor
  // of about 0.663; the next step, about 0.545, is clamped.
  EXPECT_TRUE(g.Zoom(1 / g.ZoomStep()).render);
  EXPECT_GT(g.ZoomFactor(), fitPage.ZoomFactor());
  EXPECT_TRUE(g.Zoom(1 / g.ZoomStep()).render);  // would go below: lands on the limit
  EXPECT_EQ(g.ZoomFactor(), fitPage.ZoomFactor());
  EXPECT_EQ(g.RasterScale(), fitPage.RasterScale());
  // At the limit a further step out changes nothing and asks for no render.
  EXPECT_FALSE(g.Zoom(1 / g.ZoomStep()).render);
  EXPECT_EQ(g.ZoomFactor(), fitPage.ZoomFactor());

  bool refused = true;
  // A factor far below the limit is clamped rather than refused: the flag is cleared and the zoom
  // stays at fit page.
  g.SetZoom(0.01f, 1, nullptr, &refused);
  EXPECT_FALSE(refused);
  EXPECT_EQ(g.ZoomFactor(), fitPage.ZoomFactor());
}

TEST(ViewGeometry, SmallPagesAreCentred) {
  // Fit page of a letter page: narrower than the view, as tall as it.
  ViewGeometry narrow = LetterView();
  narrow.Zoom(-1);
  // 7500 / (5250 / 7920) = 11314.3 units across, rounded to 11314; the page is centred with (11314
  // - 6120) / 2 = 2597 units on its left, about 230 pixels at 11.314 units per pixel, and its
  // right edge at about 770.
  EXPECT_EQ(narrow.ClientSizeLogical(), (DcSize{11314, 7920}));
  EXPECT_EQ(narrow.Origin(), (DcPoint{-2597, kPH}));
  EXPECT_EQ(narrow.LogicalToDevice({0, kPH}), (DcPoint{230, 0}));
  EXPECT_EQ(narrow.LogicalToDevice({kPW, 0}), (DcPoint{770, 700}));
  EXPECT_EQ(narrow.HorizontalBar().page, kPW + 1);  // the whole page fits: the bar is disabled
  EXPECT_FALSE(narrow.ScrollHorizontal(ScrollRequest::kLineDown));

  // A landscape strip at zoom 1: 5250 tall in the view, 3000 on the page.
  ViewGeometry shortPage;
  shortPage.Resize(1000, 700);
  shortPage.OpenDocument(1);
  // 792 x 300 points are 7920 x 3000 units; at zoom 1 the page is wider than the 7500-unit client,
  // so it starts at x 0, while vertically it has (5250 - 3000) / 2 = 1125 units above it, 150
  // pixels.
  shortPage.GoToPage(1, 792, 300, true, false);
  // The zoom stays 1: the fit-page limit here is the width's 7500 / 7920, about 0.947, below it.
  EXPECT_FLOAT_EQ(shortPage.ZoomFactor(), 1.0f);
  EXPECT_EQ(shortPage.Origin(), (DcPoint{0, 3000 + (5250 - 3000) / 2}));
  EXPECT_EQ(shortPage.LogicalToDevice({0, 3000}), (DcPoint{0, 150}));
  // The whole page height fits, so a line down is refused.
  EXPECT_FALSE(shortPage.ScrollVertical(ScrollRequest::kLineDown));
}

TEST(ViewGeometry, ApplyOriginKeepsTheVisibleBandOnThePage) {
  ViewGeometry g = FitWidthView();
  g.Zoom(g.ZoomStep());
  // One step in from fit width shows 4080 x 2856 units, the height being 4284 / 1.5.
  ASSERT_EQ(g.ClientSizeLogical(), (DcSize{4080, 2856}));
  const struct {
    DcPoint wanted, applied;
  } cases[] = {
      {{100, 5000}, {100, 5000}},  {{-5, 5000}, {0, 5000}}, {{5000, 5000}, {kPW - 4080, 5000}},
      {{0, 9000}, {0, kPH}},       {{0, 100}, {0, 2856}},   {{kMin, kMin}, {0, 2856}},
      {{kMax, kMax}, {2040, kPH}},
  };
  // ApplyOrigin clamps x to 0..6120 - 4080 = 2040 and y to 2856..7920, keeping the visible band on
  // the page in every case here, the int32 extremes included.
  for (const auto& c : cases) {
    g.ApplyOrigin(c.wanted.x, c.wanted.y);
    EXPECT_EQ(g.Origin(), c.applied) << c.wanted.x << ", " << c.wanted.y;
  }
}

TEST(ViewGeometry, VerticalScrollRequests) {
  // Fit width: vertical bar 0..7920 with a page of 4284; positions 0..3637.
  ASSERT_EQ(FitWidthView().VerticalBar(), (ScrollBarState{0, kPH, 4284, 0}));
  const struct {
    const char* name;
    int32_t start;
    ScrollRequest request;
    int32_t thumb;
    bool acted;
    int32_t position, originY;
  } cases[] = {
      {"line up at the top is refused", 0, ScrollRequest::kLineUp, 0, false, 0, kPH},
      {"line down: a tenth of the page", 0, ScrollRequest::kLineDown, 0, true, 428, kPH - 428},
      {"line up", 1000, ScrollRequest::kLineUp, 0, true, 572, kPH - 572},
      {"line up past the top stops there", 100, ScrollRequest::kLineUp, 0, true, 0, kPH},
      {"page down from the top reaches the bottom", 0, ScrollRequest::kPageDown, 0, true, 3637, 4284},
      {"page down past the bottom stops there", 3000, ScrollRequest::kPageDown, 0, true, 3637, 4284},
      {"page up", 2000, ScrollRequest::kPageUp, 0, true, 0, kPH},
      {"line down below maximum - page", 3635, ScrollRequest::kLineDown, 0, true, 3637, 4284},
      {"line down at maximum - page is refused", 3636, ScrollRequest::kLineDown, 0, false, 3636, 4284},
      {"page down at the bottom is refused", 3637, ScrollRequest::kPageDown, 0, false, 3637, 4284},
      {"thumb position", 0, ScrollRequest::kThumbPosition, 2000, true, 2000, 5920},
      {"thumb track", 0, ScrollRequest::kThumbTrack, 1500, true, 1500, 6420},
      {"thumb track past the bottom", 0, ScrollRequest::kThumbTrack, 9000, true, 3636, 4284},
      {"top", 2000, ScrollRequest::kTop, 0, true, 0, kPH},
      {"bottom", 0, ScrollRequest::kBottom, 0, true, 3636, 4284},
  };
  // Each case starts from a fresh fit-width view, reaches its start with a thumb position, then
  // applies one request. A line is a tenth of the 4284-unit page, truncated to 428; the origin's y
  // is kPH minus the position, clamped at 4284, the client height.
  for (const auto& c : cases) {
    ViewGeometry g = FitWidthView();
    g.ScrollVertical(ScrollRequest::kThumbPosition, c.start);
    ASSERT_EQ(g.VerticalBar().position, c.start) << c.name;
    // Line and page moves clamp at 7920 - 4284 + 1 = 3637, thumb moves and kBottom at 3636; from
    // 3636, where the origin already sits at 4284, a line down is refused and the position stays,
    // while from 3635 it reaches 3637.
    EXPECT_EQ(g.ScrollVertical(c.request, c.thumb), c.acted) << c.name;
    EXPECT_EQ(g.VerticalBar().position, c.position) << c.name;
    EXPECT_EQ(g.Origin(), (DcPoint{0, c.originY})) << c.name;
  }
}

TEST(ViewGeometry, HorizontalScrollRequests) {
  // One zoom-in from fit width: 4080 of 6120 visible, origin x 0..2040.
  const struct {
    const char* name;
    int32_t start;
    ScrollRequest request;
    int32_t thumb;
    bool acted;
    int32_t position, originX;
  } cases[] = {
      {"line left at the left end is refused", 0, ScrollRequest::kLineUp, 0, false, 0, 0},
      {"line right", 0, ScrollRequest::kLineDown, 0, true, 408, 408},
      {"page right past the end stops there", 0, ScrollRequest::kPageDown, 0, true, 2040, 2040},
      {"line right at the right end is refused", 2040, ScrollRequest::kLineDown, 0, false, 2040, 2040},
      {"page left", 2000, ScrollRequest::kPageUp, 0, true, 0, 0},
      {"thumb position past the end", 0, ScrollRequest::kThumbPosition, 3000, true, 2040, 2040},
      {"thumb track", 0, ScrollRequest::kThumbTrack, 1000, true, 1000, 1000},
      {"left", 1500, ScrollRequest::kTop, 0, true, 0, 0},
      {"right", 0, ScrollRequest::kBottom, 0, true, 2040, 2040},
  };
  // Horizontally the up and down requests mean left and right; a line is 408, a tenth of 4080,
  // every clamp in these cases stops at 2040, and the position equals the origin's x.
  for (const auto& c : cases) {
    ViewGeometry g = FitWidthView();
    g.Zoom(g.ZoomStep());
    g.ScrollHorizontal(ScrollRequest::kThumbPosition, c.start);
    ASSERT_EQ(g.HorizontalBar().position, c.start) << c.name;
    EXPECT_EQ(g.ScrollHorizontal(c.request, c.thumb), c.acted) << c.name;
    EXPECT_EQ(g.HorizontalBar().position, c.position) << c.name;
    EXPECT_EQ(g.Origin().x, c.originX) << c.name;
  }
}

TEST(ViewGeometry, WheelScrollsOneLineWhateverTheDelta) {
  const struct {
    int32_t delta, position;
  } cases[] = {{-120, 1428}, {-1, 1428}, {0, 1428}, {1, 572}, {720, 572}};
  // Only the sign of the delta matters: zero or negative scrolls one line down (1000 + 428),
  // positive one line up (1000 - 428).
  for (const auto& c : cases) {
    ViewGeometry g = FitWidthView();
    g.ScrollVertical(ScrollRequest::kThumbPosition, 1000);
    EXPECT_TRUE(g.Wheel(c.delta));
    EXPECT_EQ(g.VerticalBar().position, c.position) << c.delta;
  }
}

TEST(ViewGeometry, GoToPageFromTopOrBottom) {
  ViewGeometry g = FitWidthView();
  // With its fifth argument set, GoToPage opens the page at its bottom: the position becomes
  // maximum - page + 1, and page y 0 lands on the client's bottom, pixel 700.
  const PageChange bottom = g.GoToPage(2, kLetterW, kLetterH, true, true);
  EXPECT_TRUE(bottom.pageChanged);
  EXPECT_TRUE(bottom.render);
  const ScrollBarState bar = g.VerticalBar();
  EXPECT_EQ(bar.position, bar.maximum - bar.page + 1);
  EXPECT_EQ(g.LogicalToDevice({0, 0}), (DcPoint{0, 700}));  // the bottom of the page at the bottom

  // From the top, the vertical position returns to 0 and page y kPH is the client's first pixel
  // row.
  const PageChange top = g.GoToPage(3, kLetterW, kLetterH, true, false);
  EXPECT_TRUE(top.render);
  EXPECT_EQ(g.VerticalBar().position, 0);
  EXPECT_EQ(g.HorizontalBar().position, 0);
  EXPECT_EQ(g.LogicalToDevice({0, kPH}), (DcPoint{0, 0}));

  // Asking again for the page already shown, same size and from the top, needs no render.
  EXPECT_FALSE(g.GoToPage(3, kLetterW, kLetterH, true, false).render);
  const float zoom = g.ZoomFactor();
  // A page of another size keeps the zoom when it is above the new fit-page limit, with new ranges.
  const PageChange a4 = g.GoToPage(1, 595, 842, true, false);
  EXPECT_TRUE(a4.render);
  EXPECT_EQ(g.ZoomFactor(), zoom);
  EXPECT_EQ(g.PageWidth(), 5950);
  EXPECT_EQ(g.VerticalBar().maximum, 8420);
}

TEST(ViewGeometry, GoToPageWithoutAdjustOnlyChangesThePage) {
  ViewGeometry g = FitWidthView();
  g.ScrollVertical(ScrollRequest::kThumbPosition, 2000);
  // With the fourth argument false the 100 x 100 size is ignored: page number and text change,
  // while page width and scroll position keep the previous page's values and no render is asked
  // for.
  const PageChange change = g.GoToPage(2, 100, 100, false, false);
  EXPECT_TRUE(change.pageChanged);
  EXPECT_FALSE(change.render);
  EXPECT_EQ(g.CurrentPage(), 2);
  EXPECT_EQ(g.PageWidth(), kPW);
  EXPECT_EQ(g.VerticalBar().position, 2000);
  EXPECT_EQ(g.PageText(), "Page 2 of 3");
}

TEST(ViewGeometry, PageMovementCommands) {
  const struct {
    int32_t page, count;
    bool valid, backward, forward;
  } cases[] = {
      {1, 1, true, false, false}, {1, 3, true, false, true},   {2, 3, true, true, true},
      {3, 3, true, true, false},  {0, 3, false, false, false}, {4, 3, false, false, false},
  };
  // A page outside 1..count is rejected: the view stays without a current page (-1) and both
  // movement commands are off; otherwise backward is on above page 1 and forward below the last
  // page.
  for (const auto& c : cases) {
    ViewGeometry g;
    g.Resize(1000, 700);
    g.OpenDocument(c.count);
    const PageChange change = g.GoToPage(c.page, kLetterW, kLetterH, true, false);
    EXPECT_EQ(change.pageChanged, c.valid) << c.page << " of " << c.count;
    EXPECT_EQ(g.CurrentPage(), c.valid ? c.page : -1);
    EXPECT_EQ(change.backwardEnabled, c.backward) << c.page << " of " << c.count;
    EXPECT_EQ(change.forwardEnabled, c.forward) << c.page << " of " << c.count;
  }
}

TEST(ViewGeometry, ResizeReappliesTheLimitsAndKeepsTheView) {
  ViewGeometry g = LetterView();
  g.Zoom(-1);
  // Twice as tall: fit page is now width-limited and above the zoom, which rises to it.
  EXPECT_TRUE(g.Resize(1000, 1400).render);
  // At 1400 pixels the client holds 10500 units of height, so fit page is the width's 7500 / 6120,
  // higher than the previous height-limited factor.
  EXPECT_FLOAT_EQ(g.ZoomFactor(), 7500.0f / 6120.0f);
  EXPECT_DOUBLE_EQ(g.RasterScale(), 1000.0 / 612.0);

  g.Resize(1000, 600);
  g.ScrollVertical(ScrollRequest::kThumbPosition, 100);
  const DcPoint origin = g.Origin();
  // Shorter: the zoom stays, the view does not move, and the bar's position follows the origin.
  EXPECT_FALSE(g.Resize(1000, 500).render);
  EXPECT_EQ(g.Origin(), origin);
  // The bar's page is the client height in units: 500 pixels are 3750 units at zoom 1, and at the
  // factor 7500 / 6120 that is 3060.
  EXPECT_EQ(g.VerticalBar(), (ScrollBarState{0, kPH, 3060, 100}));

  // Too narrow for the page's pixels under the upper limit: the zoom is kept as it was.
  const float zoom = g.ZoomFactor();
  EXPECT_FALSE(g.Resize(150, 600).render);
  EXPECT_EQ(g.ZoomFactor(), zoom);
}

TEST(ViewGeometry, NothingMovesWithoutADocument) {
  ViewGeometry g;
  EXPECT_FALSE(g.Resize(1000, 700).render);
  EXPECT_EQ(g.ClientSize(), (DcSize{1000, 700}));
  EXPECT_FALSE(g.Zoom(0).render);
  EXPECT_FALSE(g.ScrollVertical(ScrollRequest::kLineDown));
  EXPECT_FALSE(g.Wheel(-120));
  bool refused = false;
  // Without a document SetZoom still returns true but flags the request refused; the zoom stays at
  // its initial 1 and the raster scale at 0.
  EXPECT_TRUE(g.SetZoom(0, 0, nullptr, &refused));
  EXPECT_TRUE(refused);
  EXPECT_EQ(g.ZoomFactor(), 1.0f);
  EXPECT_EQ(g.RasterScale(), 0.0);

  ViewGeometry closed = FitWidthView();
  // Closing the document drops the current page to -1, and scrolling no longer acts.
  closed.CloseDocument();
  EXPECT_EQ(closed.CurrentPage(), -1);
  EXPECT_FALSE(closed.ScrollVertical(ScrollRequest::kLineDown));
}

TEST(ViewGeometry, Units) {
  const struct {
    uint32_t units;
    int32_t characters, lines, offset;
    uint32_t mode;
    int32_t scaleX, scaleY, divisor, gridOffset;
  } cases[] = {
      {kUnitsPoints, 10, 6, 5, kUnitsPoints, 720, 720, 10, 0},
      {kUnitsInches, 10, 6, 5, kUnitsInches, 100, 100, 100, 0},
      {kUnitsGrid, 12, 8, 5, kUnitsGrid, 12, 8, 1, 50},
      {kUnitsGrid, 0, -1, 5, kUnitsGrid, 10, 6, 1, 50},
      {1234, 10, 6, 5, kUnitsPoints, 720, 720, 10, 0},
  };
  for (const auto& c : cases) {
    ViewGeometry g;
    // SetUnits takes the mode, the grid's characters and lines per inch and a grid offset. Points
    // scale by 720 with divisor 10, inches by 100 with divisor 100; grid uses the characters and
    // lines as scales, falling back to 10 and 6 when they are not positive, and stores the offset
    // times ten. An unknown mode becomes points.
    g.SetUnits(c.units, c.characters, c.lines, c.offset);
    EXPECT_EQ(g.UnitsMode(), c.mode) << c.units;
    EXPECT_EQ(g.UserScaleX(), c.scaleX) << c.units;
    EXPECT_EQ(g.UserScaleY(), c.scaleY) << c.units;
    EXPECT_EQ(g.UserDivisor(), c.divisor) << c.units;
    EXPECT_EQ(g.GridOffset(), c.gridOffset) << c.units;
  }
  ViewGeometry g;
  // The offset is only taken in grid mode: 3 is stored as 30, and the 7 passed with points leaves
  // it.
  g.SetUnits(kUnitsGrid, 10, 6, 3);
  g.SetUnits(kUnitsPoints, 10, 6, 7);
  EXPECT_EQ(g.GridOffset(), 30);  // leaving grid mode keeps the offset
}

struct ReadoutCase {
  uint32_t units;
  DcPoint logical;
  const char* text;
};

// A letter view at zoom 1 in the given units, with the default grid of 10 characters and 6 lines
// per inch and no offset.
ViewGeometry InUnits(uint32_t units) {
  ViewGeometry g = LetterView();
  g.SetUnits(units, 10, 6, 0);
  return g;
}

TEST(ViewGeometry, PositionText) {
  const ReadoutCase cases[] = {
      {kUnitsPoints, {7200, 3600}, "X: 720.00, Y: 360.00\n"},
      {kUnitsInches, {7200, 3600}, "X: 10.00, Y: 5.00\n"},
      {kUnitsPoints, {7205, 3601}, "X: 720.50, Y: 360.10\n"},
      {kUnitsPoints, {-15, -5}, "X: -1.50, Y: -0.50\n"},
      {kUnitsInches, {71, 0}, "X: 0.09, Y: 0.00\n"},
      // Grid: 10 columns and 6 lines per inch, 66 lines on the page, counted from 1 at the top-left.
      {kUnitsGrid, {0, 7919}, "X: 1.00, Y: 1.00\n"},
      {kUnitsGrid, {0, kPH}, "X: 1.00, Y: 1.00\n"},
      {kUnitsGrid, {72, 0}, "X: 2.00, Y: 66.00\n"},
      {kUnitsGrid, {719, 3600}, "X: 10.00, Y: 36.00\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InUnits(c.units).PositionText(c.logical), c.text) << c.logical.x << ", " << c.logical.y;
  }
}

TEST(ViewGeometry, KeyPositionText) {
  const ReadoutCase cases[] = {
      {kUnitsPoints, {7200, 3600}, "X: 720.00  Y: 360.00\n"},
      {kUnitsInches, {7200, 3600}, "X: 10.00  Y: 5.00\n"},
      // Grid rounds half up: 35 is 0.486 of a column, 36 exactly half.
      {kUnitsGrid, {35, 7800}, "X: 1.00  Y: 1.00\n"},
      {kUnitsGrid, {36, kPH}, "X: 2.00  Y: 0.00\n"},
      {kUnitsGrid, {0, 8640}, "X: 1.00  Y: 6.00\n"},  // above the page: the absolute value
  };
  for (const auto& c : cases) {
    EXPECT_EQ(InUnits(c.units).KeyPositionText(c.logical), c.text) << c.logical.x << ", " << c.logical.y;
  }
}

TEST(ViewGeometry, SizeText) {
  // At zoom 1 a pixel is 7.5 logical units: 100 x 40 pixels are 750 x 300.
  const struct {
    uint32_t units;
    int32_t dx, dy;
    const char* text;
  } cases[] = {
      {kUnitsPoints, 100, 40, "W: 75.00  H: 30.00\n"},
      {kUnitsPoints, -100, -40, "W: 75.00  H: 30.00\n"},
      {kUnitsInches, 100, 40, "W: 1.04  H: 0.41\n"},
      {kUnitsGrid, 100, 40, "W: 10.00  H: 3.00\n"},  // 10.42 columns, 2.5 lines rounds up
  };
  // SizeText converts a pixel drag to units at the current zoom and drops its sign; 750 / 720 =
  // 1.0417 inches is cut to 1.04, 750 / 72 = 10.42 columns give 10, and 300 / 120 = 2.5 lines give
  // 3.
  for (const auto& c : cases) EXPECT_EQ(InUnits(c.units).SizeText(c.dx, c.dy), c.text) << c.units;
}

TEST(ViewGeometry, FileBloatText) {
  const struct {
    int64_t current, reference;
    const char* text;
  } cases[] = {
      {0, 100, "File Bloat: 0"},      {100, 0, "File Bloat: 0"},      {100, 100, "File Bloat: 0"},
      {125, 100, "File Bloat: 0.20"}, {80, 100, "File Bloat: -0.25"}, {100000, 99999, "File Bloat: 0.00"},
  };
  // The bloat is the growth as a share of the current size, (current - reference) / current: 25 /
  // 125 = 0.20 and -20 / 80 = -0.25; 1 / 100000 prints 0.00, while a zero on either side or no
  // change prints a bare 0.
  for (const auto& c : cases) EXPECT_EQ(ViewGeometry::FileBloatText(c.current, c.reference), c.text);
}

}  // namespace
}  // namespace quadrata
