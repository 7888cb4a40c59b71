#include "framework/rect_tracker.h"

#include <QBrush>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <algorithm>
#include <cstdlib>

namespace quadrata {
namespace {

int& DefaultHandleSizeStorage() {
  static int size = 4;
  return size;
}

constexpr uint32_t kLineStyles = kTrackerSolidLine | kTrackerDottedLine;
constexpr uint32_t kResizeStyles = kTrackerResizeInside | kTrackerResizeOutside;

// Which edges a hit code grabs. A move drags the top-left corner and the other two edges follow it.
struct GrabbedEdges {
  bool left = false, top = false, right = false, bottom = false;
};

GrabbedEdges EdgesOf(int hit) {
  switch (hit) {
    case kTrackerHitTopLeft:
    case kTrackerHitMiddle:
      return {true, true, false, false};
    case kTrackerHitTopRight:
      return {false, true, true, false};
    case kTrackerHitBottomRight:
      return {false, false, true, true};
    case kTrackerHitBottomLeft:
      return {true, false, false, true};
    case kTrackerHitTop:
      return {false, true, false, false};
    case kTrackerHitRight:
      return {false, false, true, false};
    case kTrackerHitBottom:
      return {false, false, false, true};
    case kTrackerHitLeft:
      return {true, false, false, false};
    default:
      return {};
  }
}

bool Contains(const QRect& rect, const QPoint& point) {
  return point.x() >= rect.x() && point.x() < rect.x() + rect.width() && point.y() >= rect.y() &&
         point.y() < rect.y() + rect.height();
}

// The 8 x 8 hatch, rows 0x11, 0x22, 0x44, 0x88 with the high bit leftmost: diagonals rising to the right.
// The clear bits stay transparent so that the hatch only darkens what lies below it.
QBrush HatchBrush(const QColor& color) {
  static constexpr uint8_t kRows[4] = {0x11, 0x22, 0x44, 0x88};
  QImage pattern(8, 8, QImage::Format_ARGB32);
  pattern.fill(Qt::transparent);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      if (kRows[y % 4] & (0x80 >> x)) pattern.setPixelColor(x, y, color);
    }
  }
  return QBrush(pattern);
}

}  // namespace

CTamRectTracker::CTamRectTracker(const QRect& rect, uint32_t style) : style(style) { SetRect(rect); }

int CTamRectTracker::DefaultHandleSize() { return DefaultHandleSizeStorage(); }

void CTamRectTracker::SetDefaultHandleSize(int size) {
  if (size > 0) DefaultHandleSizeStorage() = size;
}

void CTamRectTracker::SetRect(const QRect& rect) {
  left = rect.x();
  top = rect.y();
  right = rect.x() + rect.width();
  bottom = rect.y() + rect.height();
}

QRect CTamRectTracker::Rect() const { return QRect(left, top, right - left, bottom - top); }

QRect CTamRectTracker::NormalizedRect() const {
  return QRect(std::min(left, right), std::min(top, bottom), std::abs(Width()), std::abs(Height()));
}

int CTamRectTracker::GetHandleSize() const {
  int size = handleSize_;
  if (!(style & kTrackerHatchedBorder)) {
    // Handles of a small rectangle shrink so that opposite ones never overlap.
    int largest = std::min(std::abs(Width()), std::abs(Height())) / 2;
    size = std::min(size, largest);
  }
  return size;
}

uint32_t CTamRectTracker::GetHandleMask() const {
  // The middle handles need room beside the corner handles; the stored size decides, so that a thin
  // rectangle with shrunken corners does not sprout middle handles along its length.
  uint32_t mask = 0x0F;
  int needed = 3 * handleSize_;
  if (std::abs(Width()) - needed >= 5) mask |= (1u << kTrackerHitTop) | (1u << kTrackerHitBottom);
  if (std::abs(Height()) - needed >= 5) mask |= (1u << kTrackerHitRight) | (1u << kTrackerHitLeft);
  return mask;
}

// Handles are squares inside a frame, flush with its corners and centred on its edges. For resize-inside
// the frame is the rectangle itself; for resize-outside it is the hit-test bounding rectangle, so that
// with a line style the handles lie wholly outside the rectangle, over the outline, and every handle
// pixel can be hit.
QRect CTamRectTracker::HandleRect(int hit) const {
  if (hit < kTrackerHitTopLeft || hit > kTrackerHitLeft) return QRect();
  QRect frame = NormalizedRect();
  int size = GetHandleSize();
  if (style & kTrackerResizeOutside) {
    int grow = size - 1 + ((style & kLineStyles) ? 1 : 0);
    frame.adjust(-grow, -grow, grow, grow);
  }
  int frameLeft = frame.x(), frameTop = frame.y();
  int frameRight = frame.x() + frame.width(), frameBottom = frame.y() + frame.height();
  int middleX = frameLeft + (frame.width() - size) / 2;
  int middleY = frameTop + (frame.height() - size) / 2;
  int x = 0, y = 0;
  switch (NormalizeHit(hit)) {
    case kTrackerHitTopLeft:
      x = frameLeft, y = frameTop;
      break;
    case kTrackerHitTopRight:
      x = frameRight - size, y = frameTop;
      break;
    case kTrackerHitBottomRight:
      x = frameRight - size, y = frameBottom - size;
      break;
    case kTrackerHitBottomLeft:
      x = frameLeft, y = frameBottom - size;
      break;
    case kTrackerHitTop:
      x = middleX, y = frameTop;
      break;
    case kTrackerHitRight:
      x = frameRight - size, y = middleY;
      break;
    case kTrackerHitBottom:
      x = middleX, y = frameBottom - size;
      break;
    default:  // left
      x = frameLeft, y = middleY;
      break;
  }
  return QRect(x, y, size, size);
}

int CTamRectTracker::HitTest(const QPoint& point) const {
  QRect bounds = NormalizedRect();
  int grow = 0;
  if (style & (kTrackerResizeOutside | kTrackerHatchedBorder)) grow += GetHandleSize() - 1;
  if (style & kLineStyles) grow += 1;
  bounds.adjust(-grow, -grow, grow, grow);
  if (!Contains(bounds, point)) return kTrackerHitNothing;
  if (style & kResizeStyles) {
    uint32_t mask = GetHandleMask();
    for (int hit = kTrackerHitTopLeft; hit <= kTrackerHitLeft; ++hit) {
      if ((mask & (1u << hit)) && Contains(HandleRect(hit), point)) return hit;
    }
  }
  return kTrackerHitMiddle;
}

int CTamRectTracker::NormalizeHit(int hit) const {
  if (hit < kTrackerHitTopLeft || hit > kTrackerHitLeft) return hit;
  // Index: hit code; value: the same handle with the axis reversed.
  static constexpr int kFlipX[8] = {1, 0, 3, 2, 4, 7, 6, 5};
  static constexpr int kFlipY[8] = {3, 2, 1, 0, 6, 5, 4, 7};
  if (Width() < 0) hit = kFlipX[hit];
  if (Height() < 0) hit = kFlipY[hit];
  return hit;
}

Qt::CursorShape CTamRectTracker::CursorForHit(int hit) {
  switch (hit) {
    case kTrackerHitTopLeft:
    case kTrackerHitBottomRight:
      return Qt::SizeFDiagCursor;
    case kTrackerHitTopRight:
    case kTrackerHitBottomLeft:
      return Qt::SizeBDiagCursor;
    case kTrackerHitTop:
    case kTrackerHitBottom:
      return Qt::SizeVerCursor;
    case kTrackerHitRight:
    case kTrackerHitLeft:
      return Qt::SizeHorCursor;
    case kTrackerHitMiddle:
      return Qt::SizeAllCursor;
    default:
      return Qt::ArrowCursor;
  }
}

void CTamRectTracker::BeginTrack(int hit, int x, int y) {
  tracking_ = false;
  moved_ = false;
  if (hit < kTrackerHitTopLeft || hit > kTrackerHitMiddle) return;
  hit_ = hit;
  start_ = Rect();
  startWidth_ = Width();
  startHeight_ = Height();
  GrabbedEdges edges = EdgesOf(hit);
  moveLeft_ = edges.left;
  moveTop_ = edges.top;
  moveRight_ = edges.right;
  moveBottom_ = edges.bottom;
  // The grabbed edge keeps its distance to the mouse, so a click beside a handle does not jump.
  offsetX_ = moveLeft_ ? x - left : moveRight_ ? x - right : 0;
  offsetY_ = moveTop_ ? y - top : moveBottom_ ? y - bottom : 0;
  tracking_ = true;
}

bool CTamRectTracker::TrackTo(int x, int y, bool final) {
  if (!tracking_) return false;
  const QRect before = Rect();
  if (moveLeft_) left = x - offsetX_;
  if (moveRight_) right = x - offsetX_;
  if (moveTop_) top = y - offsetY_;
  if (moveBottom_) bottom = y - offsetY_;
  if (hit_ == kTrackerHitMiddle) {
    right = left + startWidth_;
    bottom = top + startHeight_;
  }
  AdjustRect(hit_);
  if (final) {
    tracking_ = false;
    // A click without a drag must not nudge the rectangle by the minimum-size rule or a stray pixel.
    if (!moved_) SetRect(start_);
  } else if (Rect() != before) {
    moved_ = true;
  }
  return Rect() != before;
}

void CTamRectTracker::AdjustRect(int hit) {
  if (hit == kTrackerHitMiddle) return;
  GrabbedEdges edges = EdgesOf(hit);
  const int minimum = 2 * handleSize_;
  // Without inverting a rectangle turned over counts as too small and is put back the right way round.
  // With inverting a size of zero has not crossed yet and keeps the side the tracking started on.
  auto direction = [this](int size, int startSize) {
    if (!invertAllowed_ || size > 0) return 1;
    if (size < 0) return -1;
    return startSize < 0 ? -1 : 1;
  };
  auto tooSmall = [this, minimum](int size) { return (invertAllowed_ ? std::abs(size) : size) < minimum; };
  if ((edges.left || edges.right) && tooSmall(Width())) {
    int dir = direction(Width(), startWidth_);
    if (edges.left) {
      left = right - dir * minimum;
    } else {
      right = left + dir * minimum;
    }
  }
  if ((edges.top || edges.bottom) && tooSmall(Height())) {
    int dir = direction(Height(), startHeight_);
    if (edges.top) {
      top = bottom - dir * minimum;
    } else {
      bottom = top + dir * minimum;
    }
  }
}

void CTamRectTracker::Draw(QPainter& painter) const {
  painter.save();
  // Trackers live in device pixels whatever mapping the owner paints the page with.
  painter.resetTransform();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setBrushOrigin(0, 0);

  const QRect rect = NormalizedRect();
  if (style & kTrackerHatchInside) painter.fillRect(rect, HatchBrush(lineColor));
  if (style & kTrackerHatchedBorder) {
    // The border is the band between the rectangle and its hit-test bounds.
    int grow = GetHandleSize() - 1 + ((style & kLineStyles) ? 1 : 0);
    QRect outer = rect.adjusted(-grow, -grow, grow, grow);
    QBrush hatch = HatchBrush(lineColor);
    int innerRight = rect.x() + rect.width(), innerBottom = rect.y() + rect.height();
    int outerRight = outer.x() + outer.width(), outerBottom = outer.y() + outer.height();
    painter.fillRect(QRect(outer.x(), outer.y(), outer.width(), rect.y() - outer.y()), hatch);
    painter.fillRect(QRect(outer.x(), innerBottom, outer.width(), outerBottom - innerBottom), hatch);
    painter.fillRect(QRect(outer.x(), rect.y(), rect.x() - outer.x(), rect.height()), hatch);
    painter.fillRect(QRect(innerRight, rect.y(), outerRight - innerRight, rect.height()), hatch);
  }
  if (style & kLineStyles) {
    QPen pen(lineColor, 1);
    pen.setCosmetic(true);
    if (style & kTrackerDottedLine) pen.setDashPattern({1.0, 1.0});
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // A QRect outline covers width + 1 pixels: from one pixel left of the rectangle to the pixel just
    // past its exclusive right edge, and likewise vertically.
    painter.drawRect(QRect(rect.x() - 1, rect.y() - 1, rect.width() + 1, rect.height() + 1));
  }
  if (style & kResizeStyles) {
    uint32_t mask = GetHandleMask();
    for (int hit = kTrackerHitTopLeft; hit <= kTrackerHitLeft; ++hit) {
      if (!(mask & (1u << hit))) continue;
      painter.fillRect(HandleRect(hit), hit == highlightedHandle ? highlightedHandleColor : handleColor);
    }
  }
  painter.restore();
}

void CFieldRectTracker::AdjustRect(int hit) { CTamRectTracker::AdjustRect(hit); }

}  // namespace quadrata
