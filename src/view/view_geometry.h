#pragma once

#include <cstdint>
#include <string>

#include "framework/dc_mapping.h"

namespace quadrata {

// The continued-fraction approximation the zoom mapping uses for a logical-per-pixel ratio: up to 12
// terms, the first convergent within a relative error of 1e-7 (in per cent: 0.00001), else the twelfth.
// Zero and NaN give 0/1; a negative x gives the negated approximation of |x|. p and q never overflow: a
// convergent beyond the int32 range ends the expansion at the one before, x >= 2^31 saturates to
// INT32_MAX/1, and a positive x too small for any int32 fraction gives 1/INT32_MAX.
void ApproximateFraction(double x, int32_t& p, int32_t& q);

// Greatest common divisor of |a| and |b|, 1 when either is 0 (so dividing by it is always safe).
int32_t GcdBySubtraction(int32_t a, int32_t b);

// The "Units" setting.
enum UnitsMode : uint32_t { kUnitsPoints = 1001, kUnitsInches = 1002, kUnitsGrid = 1003 };

// The platform's scroll requests; for the horizontal bar "up" is left and "top" is the left end.
enum class ScrollRequest {
  kLineUp,
  kLineDown,
  kPageUp,
  kPageDown,
  kThumbPosition,
  kThumbTrack,
  kTop,
  kBottom
};

// One scroll bar as the page view sets it: range minimum..maximum, page size and position. The position
// is kept within minimum..maximum - page + 1, as the platform's scroll bar keeps it.
struct ScrollBarState {
  int32_t minimum = 0;
  int32_t maximum = 0;
  int32_t page = 0;
  int32_t position = 0;
  friend bool operator==(const ScrollBarState&, const ScrollBarState&) = default;
};

// What a command changed: the page bitmap depends on the page and the raster scale only, so `render`
// says whether it must be rasterised again; `repaint` whether the view shows anything else now.
struct ViewUpdate {
  bool render = false;
  bool repaint = false;
};

// What GoToPage changed, and which page-movement commands the main window enables afterwards.
struct PageChange {
  bool pageChanged = false;
  bool render = false;
  bool backwardEnabled = false;
  bool forwardEnabled = false;
};

// The page view's geometry without a widget: coordinate mapping, zoom, scrolling, page changes, units
// and the status read-outs. Logical units are 1/720 inch with y up from the page's bottom-left; device
// pixels have y down from the client area's top-left. The widget feeds it sizes and requests and
// mirrors the scroll bars, origin and raster scale it computes; rasterising and painting stay there.
class ViewGeometry {
 public:
  // --- State the widget sets.
  void SetScreenDpi(int32_t dpiX, int32_t dpiY);
  // Opening sets the page count and forgets the page size, so that showing page 1 computes the zoom.
  void OpenDocument(int32_t pageCount);
  void CloseDocument();
  void SetUnits(uint32_t units, int32_t gridCharacters, int32_t gridLines, int32_t gridOffset);

  // --- Queries.
  int32_t CurrentPage() const { return currentPage_; }
  int32_t PageCount() const { return pageCount_; }
  int32_t PageWidth() const { return pageWidth_; }
  int32_t PageHeight() const { return pageHeight_; }
  float ZoomFactor() const { return zoom_; }
  float ZoomStep() const { return zoomStep_; }
  // Device pixels per page point of the page bitmap; 0 until the first zoom computation.
  double RasterScale() const { return rasterScale_; }
  // The resolution, in dots per inch, to rasterise the current page at.
  double RasterDpi() const { return rasterScale_ * 72.0; }
  // The bitmap's pixel size at RasterDpi(): the page in points times the resolution / 72, rounded to
  // nearest as the rasteriser does, so the caller can place the bitmap before it exists.
  DcSize RasterPixelSize() const;
  DcPoint Origin() const { return origin_; }
  DcSize ClientSize() const { return {clientWidth_, clientHeight_}; }
  uint32_t UnitsMode() const { return units_; }
  int32_t UserScaleX() const { return userScaleX_; }
  int32_t UserScaleY() const { return userScaleY_; }
  int32_t UserDivisor() const { return userDivisor_; }
  int32_t GridOffset() const { return gridOffset_; }
  int32_t GridCharactersPerInch() const { return gridCharacters_; }
  int32_t GridLinesPerInch() const { return gridLines_; }
  ScrollBarState HorizontalBar() const { return horizontal_; }
  ScrollBarState VerticalBar() const { return vertical_; }

  // --- Mapping.
  // Anisotropic, window extent 720 x 720, viewport extent (dpiX, -dpiY): one logical unit is 1/720 inch.
  void PrepareDC(DcMapping& dc) const;
  // Multiplies the logical-per-pixel ratio of `dc` by f, as a reduced fraction on each axis. A factor
  // that is not positive and finite, or an axis with a zero extent, leaves that mapping as it is.
  static void ApplyZoom(DcMapping& dc, float f);
  // The mapping every conversion uses: base mapping, zoom, and the view origin unless only sizes are
  // converted.
  DcMapping MakeMapping(bool withOrigin) const;
  DcPoint DeviceToLogical(DcPoint device) const;
  DcPoint LogicalToDevice(DcPoint logical) const;
  // The client area in logical units at the current zoom; the height as a positive extent.
  DcSize ClientSizeLogical() const;

  // --- Zoom. `wanted` is 0 for fit width, -1 for fit page, else the zoom factor. Returns true, as the
  // view's own operation does; `refused` (when given) tells whether the zoom was kept, above the upper
  // limit or without a page or client area to fit, so that the caller does not rasterise again.
  bool SetZoom(float wanted, double relative, DcPoint* outOrigin, bool* refused = nullptr);
  // The zoom command: 0 fit width, -1 fit page, else a multiplier of the current zoom (ZoomStep() to
  // zoom in, 1 / ZoomStep() to zoom out). Keeps the centre of the view in place.
  ViewUpdate Zoom(float factor);

  // --- Scrolling.
  void SetHorizontalRange();
  void SetVerticalRange();
  void SetHorizontalPos(int32_t position);
  void SetVerticalPos(int32_t position);
  // Clamps (x, y) so that the visible band never leaves the page, centring a page smaller than the view.
  void ApplyOrigin(int32_t x, int32_t y);
  // A scroll bar request; false when it was refused (at the end already, or no page shown).
  bool ScrollVertical(ScrollRequest request, int32_t thumb = 0);
  bool ScrollHorizontal(ScrollRequest request, int32_t thumb = 0);
  // One line down for delta <= 0, one line up otherwise, whatever the delta's size.
  bool Wheel(int32_t delta);

  // --- Size and page.
  ViewUpdate Resize(int32_t clientWidth, int32_t clientHeight);
  // Shows `page` (1..page count, others are ignored) of pageWidthPt x pageHeightPt points. Without
  // `adjust` only the page number changes. From bottom leaves the bottom of the page in view.
  PageChange GoToPage(int32_t page, int32_t pageWidthPt, int32_t pageHeightPt, bool adjust, bool fromBottom);

  // --- Status read-outs, from logical points (the mouse position after any grid adjustment).
  std::string PageText() const;
  // Whole grid lines on the page (grid units).
  int64_t GridLinesOnPage() const;
  std::string PositionText(DcPoint logical) const;
  std::string KeyPositionText(DcPoint logical) const;
  // The size of a box being drawn, from its extent in device pixels.
  std::string SizeText(int32_t deviceDx, int32_t deviceDy) const;
  // Pane 2: the growth of the PDF since the reference size; both 0 when no document is open.
  static std::string FileBloatText(int64_t current, int64_t reference);

 private:
  DcMapping MappingAt(float zoom, bool withOrigin) const;
  DcSize ClientSizeAt(float zoom) const;
  bool HasPage() const { return currentPage_ > 0 && pageWidth_ > 0 && pageHeight_ > 0; }
  int32_t OriginXFor(int32_t x, int32_t cw) const;
  int32_t CentredOriginY(int32_t ch) const;
  // The stored position follows the origin after requests that move the view without a position.
  void SyncPositionsToOrigin();
  bool Scroll(ScrollBarState& bar, bool vertical, ScrollRequest request, int32_t thumb);
  int64_t UserUnit(int32_t scale, int32_t value, bool halfUp) const;

  int32_t currentPage_ = -1;
  int32_t pageCount_ = 0;
  int32_t pageWidth_ = 0;
  int32_t pageHeight_ = 0;
  float zoom_ = 1.0f;
  float zoomStep_ = 1.5f;
  double rasterScale_ = 0.0;
  DcPoint origin_;
  uint32_t units_ = kUnitsPoints;
  int32_t userScaleX_ = 720;
  int32_t userScaleY_ = 720;
  int32_t userDivisor_ = 10;
  int32_t gridOffset_ = 0;
  int32_t gridCharacters_ = 10;
  int32_t gridLines_ = 6;
  int32_t clientWidth_ = 0;
  int32_t clientHeight_ = 0;
  int32_t dpiX_ = 96;
  int32_t dpiY_ = 96;
  ScrollBarState horizontal_;
  ScrollBarState vertical_;
};

}  // namespace quadrata
