/*
 * Implements the page view's geometry without a widget: a DcMapping at 720 logical units per inch
 * scaled by the zoom as a reduced fraction, the zoom and bitmap raster scale, both scroll bars,
 * the view origin (the top-left of the visible band in page coordinates), page changes and the
 * status read-outs. Zoom, Resize and GoToPage run in the same order: SetZoom, then both bar
 * ranges, then positions and origin. The order matters because the ranges come from the client
 * size at the new zoom, and the origin clamps use those ranges. Each conversion rebuilds its
 * mapping from fields through MakeMapping. HasPage gates scrolling and zoom until GoToPage with
 * adjust has set a page size.
 */
#include "view/view_geometry.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <utility>

namespace quadrata {
namespace {

constexpr int32_t kInt32Max = std::numeric_limits<int32_t>::max();
constexpr int32_t kInt32Min = std::numeric_limits<int32_t>::min();
constexpr int kFractionTerms = 12;
// One logical unit is 1/720 inch, which is a tenth of a point. This is also the divisor that turns
// user scales per inch into user units.
constexpr int32_t kLogicalPerInch = 720;

// Narrows 64-bit intermediates such as sums of two int32 values, so they clamp instead of
// wrapping.
int32_t Saturate(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, kInt32Min, kInt32Max));
}

// NaN becomes 0. Other values are clamped into range before the cast, because converting an
// out-of-range double to int32 is undefined.
int32_t RoundToInt32(double value) {
  if (std::isnan(value)) return 0;
  return static_cast<int32_t>(std::clamp(std::round(value), double{kInt32Min}, double{kInt32Max}));
}

// to_chars, unlike printf, ignores the C locale, which Qt sets from the environment (a decimal comma).
std::string Fixed2(double value) {
  char buffer[64];
  // Fixed text longer than the 64-byte buffer, for magnitudes above about 1e60, makes to_chars
  // fail and shows as 0.00.
  auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 2);
  return error == std::errc() ? std::string(buffer, end) : std::string("0.00");
}

std::string PairText(const char* first, double a, const char* second, double b) {
  return std::string(first) + Fixed2(a) + second + Fixed2(b) + "\n";
}

int32_t ClampToBar(const ScrollBarState& bar, int64_t position) {
  // The position runs from minimum to maximum - page + 1, and never below minimum. Range 0..7920
  // with page 1000 allows 0..6921.
  const int64_t highest = std::max<int64_t>(bar.minimum, int64_t{bar.maximum} - bar.page + 1);
  return Saturate(std::clamp<int64_t>(position, bar.minimum, highest));
}

// The client rectangle converted by a mapping without origin, its height as a positive extent.
DcSize ClientExtent(const DcMapping& mapping, int32_t clientWidth, int32_t clientHeight) {
  // The mapped y comes out negative because the viewport's y extent is negative, hence the
  // absolute values.
  const DcPoint corner = mapping.DPtoLP(DcPoint{clientWidth, clientHeight});
  return {Saturate(std::llabs(corner.x)), Saturate(std::llabs(corner.y))};
}

}  // namespace

void ApproximateFraction(double x, int32_t& p, int32_t& q) {
  p = 0;
  q = 1;
  // Zero and NaN keep the initial 0/1.
  if (std::isnan(x) || x == 0) return;
  if (x < 0) {
    ApproximateFraction(-x, p, q);
    p = -p;  // p > 0 here, so never INT32_MIN
    return;
  }
  // 2^31 and above has no int32 numerator, so the result saturates to INT32_MAX/1.
  if (x >= 2147483648.0) {
    p = kInt32Max;
    return;
  }
  // Terms past the int32 range are kept as 2^31: any convergent using one has a denominator past it too.
  int64_t terms[kFractionTerms];
  int count = 0;
  double rest = x;
  while (count < kFractionTerms) {
    // Expands x into continued-fraction terms. For 1.5, the first term is 1, the remainder 0.5
    // inverts to 2.0, and the next term 2 leaves no fraction, so the terms are 1, 2.
    const double whole = std::trunc(rest);
    // The negated comparison is also true for infinity, which 1.0 / fraction can produce for a
    // tiny fraction.
    const bool huge = !(whole <= kInt32Max);
    terms[count++] = huge ? int64_t{kInt32Max} + 1 : static_cast<int64_t>(whole);
    const double fraction = rest - whole;
    if (huge || fraction == 0) break;
    rest = 1.0 / fraction;
  }
  // Every later convergent has larger numerator and denominator (each term after the first is >= 1), so
  // the first one past the int32 range ends the search at the one before. The backward evaluation's
  // intermediate values are bounded by the final ones, so checking each step keeps the int64 sums exact.
  int64_t bestP = 0, bestQ = 1;
  // Convergent n is evaluated backward: add denominator times the term, then swap to invert,
  // except at the first term. For terms 1, 2, k = 1 gives 2/1, swapped to 1/2, and k = 0 gives 1 +
  // 2 = 3 over 2, so 3/2.
  for (int n = 0; n < count; ++n) {
    int64_t numerator = 0, denominator = 1;
    bool fits = true;
    for (int k = n; k >= 0 && fits; --k) {
      numerator += denominator * terms[k];
      fits = numerator <= kInt32Max;
      if (k != 0) std::swap(numerator, denominator);
    }
    if (!fits) break;
    bestP = numerator;
    bestQ = denominator;
    const double value = static_cast<double>(numerator) / static_cast<double>(denominator);
    // The relative error is compared in per cent, so 0.00001 stands for 1e-7.
    if (std::fabs(value - x) * 100.0 / x <= 0.00001) break;
  }
  // bestP stays 0 only when x < 1 and even the second convergent's denominator exceeds INT32_MAX,
  // which means x is below about 2^-31.
  if (bestP == 0) {
    // Below 2^-31 no int32 fraction but zero exists; the smallest positive one is nearer.
    p = 1;
    q = kInt32Max;
    return;
  }
  p = static_cast<int32_t>(bestP);
  q = static_cast<int32_t>(bestQ);
}

int32_t GcdBySubtraction(int32_t a, int32_t b) {
  // Working in int64 lets |INT32_MIN| be represented.
  int64_t x = std::llabs(a), y = std::llabs(b);
  if (x == 0 || y == 0) return 1;
  // A remainder is the smaller operand subtracted as often as it fits: the same result as subtracting
  // one at a time, without 2^31 rounds for gcd(2^31 - 1, 1).
  while (y != 0) {
    // This is Euclid's remainder step. For gcd(12, 18): 12 % 18 = 12, swapped to (18, 12), then
    // (12, 6), then (6, 0), giving 6.
    x %= y;
    std::swap(x, y);
  }
  // Only gcd(INT32_MIN, INT32_MIN) is 2^31; 1 keeps it a divisor that changes nothing.
  return x > kInt32Max ? 1 : static_cast<int32_t>(x);
}

void ViewGeometry::SetScreenDpi(int32_t dpiX, int32_t dpiY) {
  // A non-positive resolution falls back to 96 dots per inch, so the mapping never gets a zero
  // viewport extent.
  dpiX_ = dpiX > 0 ? dpiX : 96;
  dpiY_ = dpiY > 0 ? dpiY : 96;
}

void ViewGeometry::OpenDocument(int32_t pageCount) {
  // Resetting the page size makes the first GoToPage with adjust see a size change and compute the
  // zoom.
  CloseDocument();
  pageCount_ = std::max(pageCount, 0);
}

void ViewGeometry::CloseDocument() {
  currentPage_ = -1;
  pageCount_ = 0;
  pageWidth_ = 0;
  pageHeight_ = 0;
  origin_ = {};
  horizontal_ = {};
  vertical_ = {};
}

void ViewGeometry::SetUnits(uint32_t units, int32_t gridCharacters, int32_t gridLines, int32_t gridOffset) {
  // A spacing of zero would divide by zero where the grid is drawn and snapped to.
  gridCharacters_ = gridCharacters > 0 ? gridCharacters : 10;
  gridLines_ = gridLines > 0 ? gridLines : 6;
  switch (units) {
    case kUnitsInches:
      units_ = kUnitsInches;
      // Inches: 100 per inch with divisor 100 reads out inches to two decimals. 7200 logical units
      // give 1000, shown as 10.00.
      userScaleX_ = userScaleY_ = userDivisor_ = 100;
      break;
    case kUnitsGrid:
      units_ = kUnitsGrid;
      // Grid: the scales are characters and lines per inch with divisor 1, so read-outs are whole
      // cells. The grid offset is stored, times ten, only in this mode.
      userScaleX_ = gridCharacters_;
      userScaleY_ = gridLines_;
      userDivisor_ = 1;
      gridOffset_ = Saturate(int64_t{gridOffset} * 10);
      break;
    default:  // points, also for a value the registry should not hold
      units_ = kUnitsPoints;
      // Points: 720 per inch gives tenths of a point, and the divisor 10 turns them into points.
      userScaleX_ = userScaleY_ = kLogicalPerInch;
      userDivisor_ = 10;
      break;
  }
}

DcSize ViewGeometry::RasterPixelSize() const {
  // The page width is in tenths of a point. 6120 is 612 points, which at 144 dots per inch rounds
  // to 1224 pixels.
  return {RoundToInt32(pageWidth_ / 10.0 * RasterDpi() / 72.0),
          RoundToInt32(pageHeight_ / 10.0 * RasterDpi() / 72.0)};
}

void ViewGeometry::PrepareDC(DcMapping& dc) const {
  dc.SetMapMode(MapMode::Anisotropic);
  dc.SetWindowExt(kLogicalPerInch, kLogicalPerInch);
  // The negative y extent makes logical y grow upward while device y grows downward.
  dc.SetViewportExt(dpiX_, -dpiY_);
}

void ViewGeometry::ApplyZoom(DcMapping& dc, float f) {
  if (!std::isfinite(f) || f <= 0) return;
  const DcSize window = dc.GetWindowExt(), viewport = dc.GetViewportExt();
  DcSize newWindow = window, newViewport = viewport;
  // The axis ratio c = window / viewport * f becomes p/q reduced, with the sign kept on the
  // viewport. Window 720, viewport -96 and f = 0.5 give c = -3.75 = -15/4, so the window becomes
  // 15 and the viewport -4.
  auto scaleAxis = [](float c, int32_t& outW, int32_t& outV) {
    if (c == 0 || !std::isfinite(c)) return;
    int32_t p = 0, q = 1;
    ApproximateFraction(std::fabs(c), p, q);
    const int32_t divisor = GcdBySubtraction(p, q);
    outW = p / divisor;
    outV = (c < 0 ? -q : q) / divisor;
  };
  const float cx = static_cast<float>(static_cast<double>(window.cx) / viewport.cx * f);
  const float cy = static_cast<float>(f * (static_cast<double>(window.cy) / viewport.cy));
  if (viewport.cx != 0) scaleAxis(cx, newWindow.cx, newViewport.cx);
  if (viewport.cy != 0) scaleAxis(cy, newWindow.cy, newViewport.cy);
  dc.SetWindowExt(newWindow.cx, newWindow.cy);
  dc.SetViewportExt(newViewport.cx, newViewport.cy);
}

DcMapping ViewGeometry::MappingAt(float zoom, bool withOrigin) const {
  DcMapping mapping;
  PrepareDC(mapping);
  // The factor is the inverse of the zoom: zoom 2 halves the logical units per pixel, doubling
  // what is shown.
  ApplyZoom(mapping, 1.0f / zoom);
  if (withOrigin) mapping.SetWindowOrg(origin_.x, origin_.y);
  return mapping;
}

DcMapping ViewGeometry::MakeMapping(bool withOrigin) const { return MappingAt(zoom_, withOrigin); }

DcPoint ViewGeometry::DeviceToLogical(DcPoint device) const { return MakeMapping(true).DPtoLP(device); }

DcPoint ViewGeometry::LogicalToDevice(DcPoint logical) const { return MakeMapping(true).LPtoDP(logical); }

DcSize ViewGeometry::ClientSizeAt(float zoom) const {
  return ClientExtent(MappingAt(zoom, false), clientWidth_, clientHeight_);
}

DcSize ViewGeometry::ClientSizeLogical() const { return ClientSizeAt(zoom_); }

bool ViewGeometry::SetZoom(float wanted, double relative, DcPoint* outOrigin, bool* refused) {
  // The origin output and the refusal flag are preset, so every early return reports an unchanged
  // origin and a refused zoom.
  if (outOrigin) *outOrigin = origin_;
  if (refused) *refused = true;
  if (pageWidth_ <= 0 || pageHeight_ <= 0 || clientWidth_ <= 0 || clientHeight_ <= 0 ||
      !std::isfinite(wanted)) {
    return true;
  }
  DcMapping base;
  PrepareDC(base);
  // The client area in logical units at zoom 1, the reference for the fit factors.
  const DcSize client = ClientExtent(base, clientWidth_, clientHeight_);
  if (client.cx <= 0 || client.cy <= 0) return true;

  const double cw = client.cx, ch = client.cy, pw = pageWidth_, ph = pageHeight_;
  // Device pixels per page point that make the page width fill the client width; the next line
  // does the same for the height.
  const double widthRaster = clientWidth_ / (pw / 10.0);
  const double heightRaster = clientHeight_ / (ph / 10.0);
  // Fit page takes the smaller axis ratio. A 7500 x 5000 client against a 6120 x 7920 page gives
  // 1.225 against 0.631, so the height limits it at 0.631.
  const bool widthLimited = cw / pw <= ch / ph;
  const float fitPage = static_cast<float>(widthLimited ? cw / pw : ch / ph);
  const double fitPageRaster = widthLimited ? widthRaster : heightRaster;

  if (wanted == 0) {
    zoom_ = static_cast<float>(cw / pw);
    rasterScale_ = widthRaster;
  } else if (wanted == -1) {
    zoom_ = fitPage;
    rasterScale_ = fitPageRaster;
  } else {
    // A zoom below fit page is raised to it. Then the raster scale becomes the fit-page one
    // instead of relative times the current scale.
    const float candidate = std::max(wanted, fitPage);
    // Before the first zoom computation the bitmap scale is the one that matches the zoom factor.
    const double current = rasterScale_ > 0 ? rasterScale_ : zoom_ * dpiX_ / 72.0;
    const double raster = candidate == wanted ? relative * current : fitPageRaster;
    if (!std::isfinite(raster) || raster <= 0) return true;
    // The bitmap may be at most zoomStep^4 client widths wide. With step 1.5 and a 1000-pixel
    // client that is round(5062.5) = 5063 pixels, and a wider page bitmap is refused.
    const double upperLimit = std::round(std::pow(static_cast<double>(zoomStep_), 4) * clientWidth_);
    if (std::trunc(pw / 10.0 * raster) > upperLimit) return true;
    // Shifting the origin by half the change in visible logical size keeps the view's centre in
    // place: x moves right by half the shrink, and y, the top edge, moves down. A relative of 1,
    // as Resize and GoToPage pass, leaves it unchanged.
    if (outOrigin) {
      const DcSize before = ClientSizeAt(zoom_);
      const DcSize after = relative == 1 ? before : ClientSizeAt(candidate);
      outOrigin->x = Saturate(int64_t{origin_.x} + (int64_t{before.cx} - after.cx) / 2);
      outOrigin->y = Saturate(int64_t{origin_.y} - (int64_t{before.cy} - after.cy) / 2);
    }
    zoom_ = candidate;
    rasterScale_ = raster;
  }
  if (refused) *refused = false;
  return true;
}

ViewUpdate ViewGeometry::Zoom(float factor) {
  if (!HasPage()) return {};
  // 0 and -1 pass through as the fit codes; any other factor multiplies the current zoom and also
  // serves as the raster multiplier.
  const float wanted = (factor == 0 || factor == -1) ? factor : factor * zoom_;
  const float oldZoom = zoom_;
  const double oldRaster = rasterScale_;
  DcPoint origin;
  SetZoom(wanted, factor, &origin);
  SetHorizontalRange();
  SetVerticalRange();
  SetHorizontalPos(origin.x);
  // Vertical bar positions count from the page top, so the position is pageHeight minus the top
  // edge.
  SetVerticalPos(Saturate(int64_t{pageHeight_} - origin.y));
  ApplyOrigin(origin.x, origin.y);
  // Rasterising is needed only if the zoom or raster scale moved, while a repaint is always
  // reported.
  return {zoom_ != oldZoom || rasterScale_ != oldRaster, true};
}

void ViewGeometry::SetHorizontalRange() {
  if (!HasPage()) return;
  // The page size is capped at pageWidth + 1. When the whole page fits, the highest position is
  // pageWidth - (pageWidth + 1) + 1 = 0, so the bar cannot move.
  const int32_t page =
      static_cast<int32_t>(std::min<int64_t>(ClientSizeLogical().cx, int64_t{pageWidth_} + 1));
  horizontal_ = {0, pageWidth_, page, 0};
}

void ViewGeometry::SetVerticalRange() {
  if (!HasPage()) return;
  const int32_t page =
      static_cast<int32_t>(std::min<int64_t>(ClientSizeLogical().cy, int64_t{pageHeight_} + 1));
  vertical_ = {0, pageHeight_, page, 0};
}

int32_t ViewGeometry::OriginXFor(int32_t x, int32_t cw) const {
  // A page wider than the view clamps the origin to 0..pageWidth - cw. A narrower page gets a
  // negative origin that centres it: page 6120 in a 8000-wide view gives -940.
  if (cw < pageWidth_) return std::clamp(x, 0, pageWidth_ - cw);
  return -((cw - pageWidth_) / 2);
}

int32_t ViewGeometry::CentredOriginY(int32_t ch) const {
  // The top edge sits above the page top by half the excess height: page 7920 in a 9000-high view
  // gives 8460.
  return Saturate(int64_t{pageHeight_} + (int64_t{ch} - pageHeight_) / 2);
}

void ViewGeometry::SetHorizontalPos(int32_t position) {
  if (!HasPage()) return;
  origin_.x = OriginXFor(position, ClientSizeLogical().cx);
  horizontal_.position = ClampToBar(horizontal_, origin_.x);
}

void ViewGeometry::SetVerticalPos(int32_t position) {
  if (!HasPage()) return;
  const int32_t ch = ClientSizeLogical().cy;
  // The top edge is pageHeight - position, but never below the view height, so the band's bottom
  // stays at or above the page bottom.
  origin_.y = ch < pageHeight_ ? Saturate(std::max<int64_t>(int64_t{pageHeight_} - position, ch))
                               : CentredOriginY(ch);
  vertical_.position = ClampToBar(vertical_, position);
}

void ViewGeometry::ApplyOrigin(int32_t x, int32_t y) {
  if (!HasPage()) return;
  const DcSize client = ClientSizeLogical();
  origin_.x = OriginXFor(x, client.cx);
  if (client.cy >= pageHeight_) {
    origin_.y = CentredOriginY(client.cy);
  } else {
    // The top edge is kept between the view height and the page top, so the band never leaves the
    // page vertically.
    origin_.y = std::min(std::max(y, client.cy), pageHeight_);
  }
}

void ViewGeometry::SyncPositionsToOrigin() {
  horizontal_.position = ClampToBar(horizontal_, origin_.x);
  vertical_.position = ClampToBar(vertical_, int64_t{pageHeight_} - origin_.y);
}

bool ViewGeometry::Scroll(ScrollBarState& bar, bool vertical, ScrollRequest request, int32_t thumb) {
  if (!HasPage()) return false;
  int64_t step = 0;
  switch (request) {
    case ScrollRequest::kLineUp:
    case ScrollRequest::kPageUp:
      if (bar.position <= bar.minimum) return false;
      // A line is a tenth of the bar's page size, and a page step is the whole page size.
      step = -int64_t{request == ScrollRequest::kLineUp ? bar.page / 10 : bar.page};
      break;
    case ScrollRequest::kLineDown:
    case ScrollRequest::kPageDown:
      if (bar.position >= int64_t{bar.maximum} - bar.page) return false;
      step = request == ScrollRequest::kLineDown ? bar.page / 10 : bar.page;
      break;
    case ScrollRequest::kThumbPosition:
      if (vertical) {
        SetVerticalPos(thumb);
      } else {
        SetHorizontalPos(thumb);
        ApplyOrigin(origin_.x, origin_.y);
      }
      return true;
    // The platform's scroll bar moves its own thumb for the requests below, so the position follows.
    case ScrollRequest::kThumbTrack:
      if (vertical) {
        ApplyOrigin(origin_.x, Saturate(int64_t{pageHeight_} - thumb));
      } else {
        ApplyOrigin(thumb, origin_.y);
      }
      SyncPositionsToOrigin();
      return true;
    case ScrollRequest::kTop:
      // INT32_MAX and 0 are clamped by ApplyOrigin to the page's top or bottom edge, or to its
      // left or right end.
      vertical ? ApplyOrigin(origin_.x, kInt32Max) : ApplyOrigin(0, origin_.y);
      SyncPositionsToOrigin();
      return true;
    case ScrollRequest::kBottom:
      vertical ? ApplyOrigin(origin_.x, 0) : ApplyOrigin(kInt32Max, origin_.y);
      SyncPositionsToOrigin();
      return true;
  }
  // The new position is saturated, then the Set*Pos clamps and ApplyOrigin keep the origin on the
  // page.
  const int32_t position = Saturate(bar.position + step);
  vertical ? SetVerticalPos(position) : SetHorizontalPos(position);
  ApplyOrigin(origin_.x, origin_.y);
  return true;
}

bool ViewGeometry::ScrollVertical(ScrollRequest request, int32_t thumb) {
  return Scroll(vertical_, true, request, thumb);
}

bool ViewGeometry::ScrollHorizontal(ScrollRequest request, int32_t thumb) {
  return Scroll(horizontal_, false, request, thumb);
}

bool ViewGeometry::Wheel(int32_t delta) {
  return ScrollVertical(delta <= 0 ? ScrollRequest::kLineDown : ScrollRequest::kLineUp);
}

ViewUpdate ViewGeometry::Resize(int32_t clientWidth, int32_t clientHeight) {
  // A negative size is stored as 0, which makes SetZoom refuse the zoom.
  clientWidth_ = std::max(clientWidth, 0);
  clientHeight_ = std::max(clientHeight, 0);
  if (!HasPage()) return {};
  const float oldZoom = zoom_;
  const double oldRaster = rasterScale_;
  // Re-zooming at the current factor keeps the zoom unless the new fit-page factor is larger,
  // which then replaces it.
  SetZoom(zoom_, 1, nullptr);
  SetHorizontalRange();
  SetVerticalRange();
  ApplyOrigin(origin_.x, origin_.y);
  // Setting the ranges put both positions at 0; the next line request must start from what is shown.
  SyncPositionsToOrigin();
  return {zoom_ != oldZoom || rasterScale_ != oldRaster, true};
}

PageChange ViewGeometry::GoToPage(int32_t page, int32_t pageWidthPt, int32_t pageHeightPt, bool adjust,
                                  bool fromBottom) {
  PageChange change;
  // A page outside 1..page count changes nothing and returns every flag false.
  if (page < 1 || page > pageCount_) return change;
  change.pageChanged = page != currentPage_;
  currentPage_ = page;
  change.backwardEnabled = page > 1;
  change.forwardEnabled = page < pageCount_;
  if (!adjust) return change;

  // Points times ten gives logical units.
  const int32_t width = Saturate(int64_t{pageWidthPt} * 10);
  const int32_t height = Saturate(int64_t{pageHeightPt} * 10);
  const bool sizeChanged = width != pageWidth_ || height != pageHeight_;
  if (sizeChanged) {
    pageWidth_ = width;
    pageHeight_ = height;
    SetZoom(zoom_, 1, nullptr);
    SetHorizontalRange();
    SetVerticalRange();
  }
  // A new size with the same page number is a replaced PDF: its bitmap is stale as well.
  change.render = change.pageChanged || sizeChanged;
  if (!HasPage()) return change;
  if (fromBottom) {
    // From the bottom, the last bar position is used, so the bottom of the page is in view.
    SetVerticalPos(vertical_.maximum - vertical_.page + 1);
  } else {
    SetVerticalPos(0);
    SetHorizontalPos(0);
  }
  // Asking for a top edge of one visible band keeps the page bottom in view; otherwise the page
  // top is shown.
  ApplyOrigin(0, fromBottom ? vertical_.page : pageHeight_);
  horizontal_.position = ClampToBar(horizontal_, origin_.x);
  return change;
}

std::string ViewGeometry::PageText() const {
  return "Page " + std::to_string(currentPage_) + " of " + std::to_string(pageCount_);
}

// trunc(r + scale / 720 * value) with r = 0.5 or 0, in integers: exact, where the floating-point
// product can land just below a whole number (100 / 720 * 7200 is 999.99...).
int64_t ViewGeometry::UserUnit(int32_t scale, int32_t value, bool halfUp) const {
  // Integer rounding is exact: scale 100 and value 7200 give 720000 / 720 = 1000.
  return (int64_t{scale} * value + (halfUp ? kLogicalPerInch / 2 : 0)) / kLogicalPerInch;
}

// For example, 7920 × 6 / 720 = 66 lines.
int64_t ViewGeometry::GridLinesOnPage() const { return int64_t{pageHeight_} * gridLines_ / kLogicalPerInch; }

std::string ViewGeometry::PositionText(DcPoint logical) const {
  int64_t ux = UserUnit(userScaleX_, logical.x, false);
  int64_t uy = UserUnit(userScaleY_, logical.y, false);
  // Grid columns count from 1, and rows count from the page top. With page 7920 and 6 lines per
  // inch, y = 7800 gives 65, which stays under the cap of 65 and flips to (47520 - 46800) / 720 =
  // 1.
  if (units_ == kUnitsGrid) {
    ux += 1;
    uy = std::min(uy, GridLinesOnPage() - 1);
    uy = (int64_t{pageHeight_} * gridLines_ - uy * kLogicalPerInch) / kLogicalPerInch;
  }
  return PairText("X: ", static_cast<double>(ux) / userDivisor_,
                  ", Y: ", static_cast<double>(uy) / userDivisor_);
}

std::string ViewGeometry::KeyPositionText(DcPoint logical) const {
  const bool grid = units_ == kUnitsGrid;
  // In grid mode key positions round half up, and the row is taken as an absolute value instead of
  // being capped.
  int64_t ux = UserUnit(userScaleX_, logical.x, grid);
  int64_t uy = UserUnit(userScaleY_, logical.y, grid);
  if (grid) {
    ux += 1;
    uy = std::llabs((int64_t{pageHeight_} * gridLines_ - uy * kLogicalPerInch) / kLogicalPerInch);
  }
  return PairText("X: ", static_cast<double>(ux) / userDivisor_,
                  "  Y: ", static_cast<double>(uy) / userDivisor_);
}

std::string ViewGeometry::SizeText(int32_t deviceDx, int32_t deviceDy) const {
  // The origin is left out because only an extent is converted, and the absolute values undo the
  // negative y axis.
  const DcPoint extent = MakeMapping(false).DPtoLP(DcPoint{deviceDx, deviceDy});
  const bool grid = units_ == kUnitsGrid;
  const int64_t w = UserUnit(userScaleX_, Saturate(std::llabs(extent.x)), grid);
  const int64_t h = UserUnit(userScaleY_, Saturate(std::llabs(extent.y)), grid);
  return PairText("W: ", static_cast<double>(w) / userDivisor_,
                  "  H: ", static_cast<double>(h) / userDivisor_);
}

std::string ViewGeometry::FileBloatText(int64_t current, int64_t reference) {
  float bloat = 0;
  // Growth is measured relative to the current size: 1200 against 1000 gives 0.1666, shown as
  // 0.17. Either size 0, or equal sizes, show a plain 0.
  if (current != 0 && reference != 0) {
    bloat = static_cast<float>((static_cast<double>(current) - static_cast<double>(reference)) /
                               static_cast<double>(current));
  }
  return bloat != 0 ? "File Bloat: " + Fixed2(bloat) : std::string("File Bloat: 0");
}

}  // namespace quadrata
