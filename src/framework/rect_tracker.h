#pragma once

#include <QColor>
#include <QRect>
#include <Qt>
#include <cstdint>

class QPainter;

namespace quadrata {

// Hit codes of a tracker: what part of its rectangle a point grabs.
enum TrackerHit : int {
  kTrackerHitNothing = -1,
  kTrackerHitTopLeft = 0,
  kTrackerHitTopRight = 1,
  kTrackerHitBottomRight = 2,
  kTrackerHitBottomLeft = 3,
  kTrackerHitTop = 4,
  kTrackerHitRight = 5,
  kTrackerHitBottom = 6,
  kTrackerHitLeft = 7,
  kTrackerHitMiddle = 8,
};

// Style bits of a tracker.
enum TrackerStyle : uint32_t {
  kTrackerSolidLine = 1,
  kTrackerDottedLine = 2,
  kTrackerHatchedBorder = 4,
  kTrackerResizeInside = 8,
  kTrackerResizeOutside = 16,
  kTrackerHatchInside = 32,
};

// A rectangle in device pixels (y downwards) with selection handles, which a mouse gesture moves or
// resizes. Tracking is incremental: BeginTrack at the button-down, TrackTo at every move and once more,
// final, at the button-up. Nothing is drawn while tracking: the owner repaints and calls Draw, which
// shows the rectangle where tracking has taken it (rubber bands need no XOR drawing here).
class CTamRectTracker {
 public:
  CTamRectTracker() = default;
  CTamRectTracker(const QRect& rect, uint32_t style);
  virtual ~CTamRectTracker() = default;

  // The handle size of every tracker (the platform's in-place border width, 4 unless set).
  static int DefaultHandleSize();
  static void SetDefaultHandleSize(int size);

  // The rectangle as left, top, right, bottom; right and bottom are exclusive like QRect's
  // x() + width(). Width or height may be negative while a tracking drags an edge through its opposite.
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
  uint32_t style = 0;
  QColor lineColor = Qt::black;
  QColor handleColor = Qt::black;
  QColor highlightedHandleColor = Qt::red;
  int highlightedHandle = kTrackerHitNothing;

  void SetRect(const QRect& rect);
  QRect Rect() const;            // as stored, possibly inverted
  QRect NormalizedRect() const;  // left <= right, top <= bottom
  int Width() const { return right - left; }
  int Height() const { return bottom - top; }

  // The handle size for this rectangle: the stored size, or half the smaller of |width| and |height|
  // when that is less than twice the stored size (the hatched border keeps the stored size).
  virtual int GetHandleSize() const;
  // Bit n set when handle n is shown: the corners always, the middle of the top and bottom edges when
  // |width| - 3 * handle size >= 5, of the left and right edges when |height| - 3 * handle size >= 5.
  virtual uint32_t GetHandleMask() const;
  // The handle's square in device pixels (outside the rectangle with kTrackerResizeOutside).
  QRect HandleRect(int hit) const;

  // kTrackerHitNothing outside the bounding rectangle (grown by handle size - 1 with a resize-outside
  // style or a hatched border, and by 1 with a line style); inside, a handle under the point (styles
  // that resize) or else kTrackerHitMiddle.
  int HitTest(const QPoint& point) const;
  // The hit code as seen on the normalised rectangle: left and right swapped when the width is
  // negative (0<->1, 2<->3, 5<->7), top and bottom when the height is (0<->3, 1<->2, 4<->6).
  int NormalizeHit(int hit) const;
  // The mouse cursor for a hit code: diagonal, vertical and horizontal sizing, size-all in the middle.
  static Qt::CursorShape CursorForHit(int hit);

  // Starts tracking from the point with the part the hit code grabs (a move for kTrackerHitMiddle).
  void BeginTrack(int hit, int x, int y);
  // Follows the mouse: the grabbed edges go to the point minus the click's offset (a move keeps the
  // size), then AdjustRect. True when the rectangle changed. The final call ends tracking; when the
  // mouse never moved the rectangle goes back to where it started.
  bool TrackTo(int x, int y, bool final);
  bool IsTracking() const { return tracking_; }
  // True when a TrackTo since BeginTrack changed the rectangle.
  bool Moved() const { return moved_; }
  int TrackedHit() const { return hit_; }

  // Draws the outline (one pixel outside the rectangle, dotted for kTrackerDottedLine), the hatching and
  // the handles, in device pixels.
  void Draw(QPainter& painter) const;

 protected:
  // Keeps the moving edges at least the minimum size (twice the handle size) from their opposite
  // edges, in the direction of the drag; with inverting allowed the distance counts as absolute.
  virtual void AdjustRect(int hit);
  bool invertAllowed_ = false;

 private:
  int handleSize_ = DefaultHandleSize();
  bool tracking_ = false;
  bool moved_ = false;
  int hit_ = kTrackerHitNothing;
  QRect start_;
  int startWidth_ = 0;
  int startHeight_ = 0;
  // Which edges follow the mouse, and the click's offset from them.
  bool moveLeft_ = false, moveTop_ = false, moveRight_ = false, moveBottom_ = false;
  int offsetX_ = 0;
  int offsetY_ = 0;
};

// The tracker of a selected box: its rectangle may be dragged through its opposite edge.
class CFieldRectTracker : public CTamRectTracker {
 public:
  CFieldRectTracker() { invertAllowed_ = true; }
  CFieldRectTracker(const QRect& rect, uint32_t style) : CTamRectTracker(rect, style) {
    invertAllowed_ = true;
  }

 protected:
  void AdjustRect(int hit) override;
};

}  // namespace quadrata
