// Rectangle trackers: handle sizes and placement, hit codes on straight and inverted rectangles, the
// minimum size while tracking (with and without inverting) and the pixels Draw puts on an image.
#include "framework/rect_tracker.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <string>

namespace quadrata {
namespace {

// qRgb sets alpha to 255, matching what QImage::pixel returns for opaque pixels on the ARGB32
// canvas.
const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QRgb kRed = qRgb(255, 0, 0);

// The selected-box style: a solid outline with handles outside the rectangle.
const uint32_t kBoxStyle = kTrackerSolidLine | kTrackerResizeOutside;

// The four stored edges as written, with no normalising, so inverted rectangles can be expressed
// and compared.
struct Edges {
  int left, top, right, bottom;
};

Edges EdgesOf(const CTamRectTracker& tracker) {
  return {tracker.left, tracker.top, tracker.right, tracker.bottom};
}

// Comparing edges as text puts all four values in a failure message.
std::string Describe(const Edges& e) {
  return "(" + std::to_string(e.left) + ", " + std::to_string(e.top) + ", " + std::to_string(e.right) + ", " +
         std::to_string(e.bottom) + ")";
}

void ExpectEdges(const CTamRectTracker& tracker, const Edges& expected) {
  EXPECT_EQ(Describe(EdgesOf(tracker)), Describe(expected));
}

// Writes the public edges directly, so a test can start from left > right or top > bottom.
CTamRectTracker TrackerWithEdges(const Edges& e, uint32_t style) {
  CTamRectTracker tracker(QRect(), style);
  tracker.left = e.left;
  tracker.top = e.top;
  tracker.right = e.right;
  tracker.bottom = e.bottom;
  return tracker;
}

// Edges are exclusive on the right and bottom: QRect(10, 20, 30, 40) stores right = 10 + 30 = 40
// and bottom = 20 + 40 = 60, not QRect's inclusive 39 and 59.
TEST(RectTrackerTest, RectRoundTripsAndNormalises) {
  CTamRectTracker tracker(QRect(10, 20, 30, 40), kBoxStyle);
  ExpectEdges(tracker, {10, 20, 40, 60});
  EXPECT_EQ(tracker.Rect(), QRect(10, 20, 30, 40));

  // A width of right - left = 140 - 100 style arithmetic here gives 10 - 40 = -30, and
  // NormalizedRect swaps the inverted edges back.
  CTamRectTracker inverted = TrackerWithEdges({40, 60, 10, 20}, kBoxStyle);
  EXPECT_EQ(inverted.Width(), -30);
  EXPECT_EQ(inverted.NormalizedRect(), QRect(10, 20, 30, 40));
  // An inverted rectangle survives a trip through QRect, as tracking needs when it restores its start.
  CTamRectTracker copy;
  copy.SetRect(inverted.Rect());
  ExpectEdges(copy, {40, 60, 10, 20});
}

// A negative width swaps left and right in the hit code, and a negative height swaps top and
// bottom. Both negative swap both. Middle and nothing never change.
TEST(RectTrackerTest, NormalizeHitSwapsSidesOfInvertedAxes) {
  struct Case {
    int width, height, hit, expected;
  };
  const Case cases[] = {
      {10, 10, kTrackerHitTopLeft, kTrackerHitTopLeft},
      {10, 10, kTrackerHitLeft, kTrackerHitLeft},
      {-10, 10, kTrackerHitTopLeft, kTrackerHitTopRight},
      {-10, 10, kTrackerHitTopRight, kTrackerHitTopLeft},
      {-10, 10, kTrackerHitBottomRight, kTrackerHitBottomLeft},
      {-10, 10, kTrackerHitBottomLeft, kTrackerHitBottomRight},
      {-10, 10, kTrackerHitRight, kTrackerHitLeft},
      {-10, 10, kTrackerHitLeft, kTrackerHitRight},
      {-10, 10, kTrackerHitTop, kTrackerHitTop},
      {-10, 10, kTrackerHitBottom, kTrackerHitBottom},
      {10, -10, kTrackerHitTopLeft, kTrackerHitBottomLeft},
      {10, -10, kTrackerHitTopRight, kTrackerHitBottomRight},
      {10, -10, kTrackerHitBottomRight, kTrackerHitTopRight},
      {10, -10, kTrackerHitBottomLeft, kTrackerHitTopLeft},
      {10, -10, kTrackerHitTop, kTrackerHitBottom},
      {10, -10, kTrackerHitBottom, kTrackerHitTop},
      {10, -10, kTrackerHitLeft, kTrackerHitLeft},
      {-10, -10, kTrackerHitTopLeft, kTrackerHitBottomRight},
      {-10, -10, kTrackerHitTopRight, kTrackerHitBottomLeft},
      {-10, -10, kTrackerHitTop, kTrackerHitBottom},
      {-10, -10, kTrackerHitRight, kTrackerHitLeft},
      {-10, -10, kTrackerHitMiddle, kTrackerHitMiddle},
      {-10, -10, kTrackerHitNothing, kTrackerHitNothing},
  };
  for (const Case& c : cases) {
    // Each case starts at (100, 100) and adds the signed width and height, so a negative value
    // inverts that axis.
    CTamRectTracker tracker = TrackerWithEdges({100, 100, 100 + c.width, 100 + c.height}, kBoxStyle);
    EXPECT_EQ(tracker.NormalizeHit(c.hit), c.expected)
        << "width " << c.width << ", height " << c.height << ", hit " << c.hit;
  }
}

// The handle size is the default 4 unless half the smaller absolute side, truncated, is less. A
// side of 7 gives 3, a side of 1 gives 0, and a width of -6 counts as 6. A hatched border keeps 4
// even on a side of 6.
TEST(RectTrackerTest, HandleSizeShrinksOnSmallRectanglesUnlessHatched) {
  struct Case {
    Edges edges;
    uint32_t style;
    int expected;
  };
  const Case cases[] = {
      {{0, 0, 100, 50}, kBoxStyle, 4}, {{0, 0, 8, 40}, kBoxStyle, 4},  // exactly twice the size
      {{0, 0, 7, 40}, kBoxStyle, 3},                                   // half of 7, truncated
      {{0, 0, 40, 6}, kBoxStyle, 3},                                   // the smaller side decides
      {{6, 0, 0, 40}, kBoxStyle, 3},                                   // the width counts as absolute
      {{0, 0, 1, 40}, kBoxStyle, 0},   {{0, 0, 6, 40}, kTrackerHatchedBorder | kTrackerResizeInside, 4},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrackerWithEdges(c.edges, c.style).GetHandleSize(), c.expected) << Describe(c.edges);
  }
}

// Zero and negative sizes are ignored, so 6 remains. The default is read when a tracker is built:
// the tracker built before the change keeps 4.
TEST(RectTrackerTest, DefaultHandleSizeIsReadByNewTrackersAndMustBePositive) {
  EXPECT_EQ(CTamRectTracker::DefaultHandleSize(), 4);
  CTamRectTracker before(QRect(0, 0, 100, 100), kBoxStyle);
  CTamRectTracker::SetDefaultHandleSize(6);
  CTamRectTracker::SetDefaultHandleSize(0);
  CTamRectTracker::SetDefaultHandleSize(-3);
  EXPECT_EQ(CTamRectTracker::DefaultHandleSize(), 6);
  CTamRectTracker after(QRect(0, 0, 100, 100), kBoxStyle);
  EXPECT_EQ(after.GetHandleSize(), 6);
  EXPECT_EQ(before.GetHandleSize(), 4);
  // The default is shared by every tracker in the process, so it is put back to 4 for the other
  // tests.
  CTamRectTracker::SetDefaultHandleSize(4);
}

// The corner handles always show. A width of at least 17 adds the top and bottom middles, and a
// height of at least 17 adds the left and right middles. Inverted sides count by their absolute
// size.
TEST(RectTrackerTest, HandleMaskAddsMiddleHandlesWhenThereIsRoom) {
  const uint32_t kCorners = 0x0F, kTopBottom = 0x50, kLeftRight = 0xA0;
  struct Case {
    Edges edges;
    uint32_t expected;
  };
  // With a handle size of 4 an edge needs 3 * 4 + 5 = 17 pixels for its middle handle.
  const Case cases[] = {
      {{0, 0, 16, 16}, kCorners},
      {{0, 0, 17, 16}, kCorners | kTopBottom},
      {{0, 0, 16, 17}, kCorners | kLeftRight},
      {{0, 0, 17, 17}, kCorners | kTopBottom | kLeftRight},
      {{17, 17, 0, 0}, kCorners | kTopBottom | kLeftRight},
      {{0, 0, 2, 2}, kCorners},
      // The stored size decides, not the shrunken one: 15 - 3 * 3 would leave room.
      {{0, 0, 6, 15}, kCorners},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TrackerWithEdges(c.edges, kBoxStyle).GetHandleMask(), c.expected) << Describe(c.edges);
  }
}

// For the box style, top-left is left - 4 = 96, and top-right starts at the exclusive right edge,
// 140. The top middle is at 100 + (40 - 4) / 2 = 118, and the right middle at 100 + (30 - 4) / 2 =
// 113. The middle has no handle, so its rectangle is invalid.
TEST(RectTrackerTest, HandleRectsSitOutsideForResizeOutsideAndInsideOtherwise) {
  // Rectangle x 100..139, y 100..129 (exclusive 140, 130); handle size 4.
  CTamRectTracker outside(QRect(100, 100, 40, 30), kBoxStyle);
  EXPECT_EQ(outside.HandleRect(kTrackerHitTopLeft), QRect(96, 96, 4, 4));
  EXPECT_EQ(outside.HandleRect(kTrackerHitTopRight), QRect(140, 96, 4, 4));
  EXPECT_EQ(outside.HandleRect(kTrackerHitBottomRight), QRect(140, 130, 4, 4));
  EXPECT_EQ(outside.HandleRect(kTrackerHitBottomLeft), QRect(96, 130, 4, 4));
  EXPECT_EQ(outside.HandleRect(kTrackerHitTop), QRect(118, 96, 4, 4));
  EXPECT_EQ(outside.HandleRect(kTrackerHitRight), QRect(140, 113, 4, 4));
  EXPECT_FALSE(outside.HandleRect(kTrackerHitMiddle).isValid());
  // Without an outline to cover, resize-outside handles overlap the rectangle's first pixel.
  CTamRectTracker bare(QRect(100, 100, 40, 30), kTrackerResizeOutside);
  // Without the line, the top-left handle is 100 - 4 + 1 = 97 and the bottom-right handle is 140 -
  // 1 = 139.
  EXPECT_EQ(bare.HandleRect(kTrackerHitTopLeft), QRect(97, 97, 4, 4));
  EXPECT_EQ(bare.HandleRect(kTrackerHitBottomRight), QRect(139, 129, 4, 4));

  CTamRectTracker inside(QRect(100, 100, 40, 30), kTrackerSolidLine | kTrackerResizeInside);
  // Inside handles end at the edges: 140 - 4 = 136 and 130 - 4 = 126.
  EXPECT_EQ(inside.HandleRect(kTrackerHitTopLeft), QRect(100, 100, 4, 4));
  EXPECT_EQ(inside.HandleRect(kTrackerHitBottomRight), QRect(136, 126, 4, 4));
  EXPECT_EQ(inside.HandleRect(kTrackerHitBottom), QRect(118, 126, 4, 4));
  EXPECT_EQ(inside.HandleRect(kTrackerHitLeft), QRect(100, 113, 4, 4));

  // On an inverted rectangle a handle keeps its hit code but sits where that edge now is.
  CTamRectTracker inverted = TrackerWithEdges({140, 100, 100, 130}, kBoxStyle);
  // Stored left is 140, so the top-left code gets the spot a top-right handle would have on a
  // straight rectangle, and the right code sits at 100 - 4 = 96.
  EXPECT_EQ(inverted.HandleRect(kTrackerHitTopLeft), QRect(140, 96, 4, 4));
  EXPECT_EQ(inverted.HandleRect(kTrackerHitRight), QRect(96, 113, 4, 4));
}

// Any point in the grown bounds that misses every handle counts as the middle, even outside the
// rectangle itself, as at (97, 106).
TEST(RectTrackerTest, HitTestFindsHandlesMiddleAndNothing) {
  const uint32_t kLineOnly = kTrackerSolidLine;
  const uint32_t kInsideOnly = kTrackerResizeInside;
  const uint32_t kHatched = kTrackerHatchedBorder;
  struct Case {
    uint32_t style;
    QPoint point;
    int expected;
  };
  // Rectangle x 100..139, y 100..129, handle size 4. The box style grows the bounds by 3 + 1 to x 96..143,
  // y 96..133, and its handles fill the corners and edge middles of those bounds.
  const Case cases[] = {
      {kBoxStyle, {96, 96}, kTrackerHitTopLeft},
      {kBoxStyle, {99, 99}, kTrackerHitTopLeft},
      {kBoxStyle, {143, 96}, kTrackerHitTopRight},
      {kBoxStyle, {143, 133}, kTrackerHitBottomRight},
      {kBoxStyle, {96, 133}, kTrackerHitBottomLeft},
      {kBoxStyle, {119, 97}, kTrackerHitTop},
      {kBoxStyle, {142, 114}, kTrackerHitRight},
      {kBoxStyle, {121, 132}, kTrackerHitBottom},
      {kBoxStyle, {97, 116}, kTrackerHitLeft},
      {kBoxStyle, {100, 100}, kTrackerHitMiddle},
      {kBoxStyle, {120, 115}, kTrackerHitMiddle},
      {kBoxStyle, {97, 106}, kTrackerHitMiddle},  // in the bounds between two handles
      {kBoxStyle, {95, 96}, kTrackerHitNothing},
      {kBoxStyle, {144, 114}, kTrackerHitNothing},
      {kBoxStyle, {120, 134}, kTrackerHitNothing},
      {kBoxStyle, {117, 95}, kTrackerHitNothing},
      // A line grows the bounds by its one pixel; without resizing everything inside is the middle.
      {kLineOnly, {99, 99}, kTrackerHitMiddle},
      {kLineOnly, {140, 130}, kTrackerHitMiddle},
      {kLineOnly, {98, 110}, kTrackerHitNothing},
      {kLineOnly, {141, 110}, kTrackerHitNothing},
      // Resize-inside handles lie within the rectangle, which is also the whole bounds.
      {kInsideOnly, {103, 103}, kTrackerHitTopLeft},
      {kInsideOnly, {104, 104}, kTrackerHitMiddle},
      {kInsideOnly, {139, 100}, kTrackerHitTopRight},
      {kInsideOnly, {137, 114}, kTrackerHitRight},
      {kInsideOnly, {140, 100}, kTrackerHitNothing},
      {kInsideOnly, {99, 129}, kTrackerHitNothing},
      // A hatched border grows the bounds by the handle size less one.
      {kHatched, {97, 100}, kTrackerHitMiddle},
      {kHatched, {96, 100}, kTrackerHitNothing},
      {kHatched, {142, 132}, kTrackerHitMiddle},
      {kHatched, {143, 132}, kTrackerHitNothing},
  };
  // Every case uses a fresh tracker on the same rectangle.
  for (const Case& c : cases) {
    CTamRectTracker tracker(QRect(100, 100, 40, 30), c.style);
    EXPECT_EQ(tracker.HitTest(c.point), c.expected)
        << "style " << c.style << " at " << c.point.x() << ", " << c.point.y();
  }
}

// CFieldRectTracker is also the type the minimum-size table uses for its inverting cases.
TEST(RectTrackerTest, HitOnInvertedRectangleNamesTheStoredEdges) {
  // Stored left is the visual right: the visual top-left handle moves the stored right edge.
  CFieldRectTracker tracker(QRect(), kBoxStyle);
  tracker.left = 140;
  tracker.top = 100;
  tracker.right = 100;
  tracker.bottom = 130;
  // The visual top-left handle reports the top-right code, because the stored right edge (100) is
  // on the left. NormalizeHit turns it back into the visual name.
  int hit = tracker.HitTest({97, 97});
  EXPECT_EQ(hit, kTrackerHitTopRight);
  EXPECT_EQ(tracker.NormalizeHit(hit), kTrackerHitTopLeft);
  EXPECT_EQ(tracker.HitTest({142, 114}), kTrackerHitLeft);

  // A drag from (97, 97) to (87, 92) gives dx -10 and dy -5, which move the stored right edge to
  // 90 and the top edge to 95.
  tracker.BeginTrack(hit, 97, 97);
  EXPECT_TRUE(tracker.TrackTo(87, 92, false));
  ExpectEdges(tracker, {140, 95, 90, 130});
}

// Opposite corners share a diagonal cursor, opposite edges share a straight one, the middle gets
// the move cursor, and nothing gets the arrow.
TEST(RectTrackerTest, CursorForHit) {
  const std::pair<int, Qt::CursorShape> cases[] = {
      {kTrackerHitTopLeft, Qt::SizeFDiagCursor},  {kTrackerHitBottomRight, Qt::SizeFDiagCursor},
      {kTrackerHitTopRight, Qt::SizeBDiagCursor}, {kTrackerHitBottomLeft, Qt::SizeBDiagCursor},
      {kTrackerHitTop, Qt::SizeVerCursor},        {kTrackerHitBottom, Qt::SizeVerCursor},
      {kTrackerHitRight, Qt::SizeHorCursor},      {kTrackerHitLeft, Qt::SizeHorCursor},
      {kTrackerHitMiddle, Qt::SizeAllCursor},     {kTrackerHitNothing, Qt::ArrowCursor},
  };
  for (const auto& [hit, shape] : cases) EXPECT_EQ(CTamRectTracker::CursorForHit(hit), shape) << hit;
}

// Offsets are measured from the BeginTrack point against the starting rectangle. A drag to (130,
// 105) is dx 10 and dy -5, giving {110, 95, 150, 125}. TrackTo returns true only when an edge
// changes, so repeating the same point returns false.
TEST(RectTrackerTest, MoveKeepsTheSizeAndTheClickOffset) {
  CFieldRectTracker tracker(QRect(100, 100, 40, 30), kBoxStyle);
  tracker.BeginTrack(kTrackerHitMiddle, 120, 110);
  EXPECT_TRUE(tracker.IsTracking());
  EXPECT_FALSE(tracker.Moved());
  EXPECT_TRUE(tracker.TrackTo(130, 105, false));
  ExpectEdges(tracker, {110, 95, 150, 125});
  EXPECT_TRUE(tracker.Moved());
  EXPECT_FALSE(tracker.TrackTo(130, 105, false));
  // A move may take a rectangle past anything; the minimum size never applies to it.
  EXPECT_TRUE(tracker.TrackTo(-20, -30, false));
  ExpectEdges(tracker, {-40, -40, 0, -10});
  // The final call applies dx 15 and dy 10 and ends tracking. Later calls return false and change
  // nothing, while Moved still reports the drag.
  EXPECT_TRUE(tracker.TrackTo(135, 120, true));
  ExpectEdges(tracker, {115, 110, 155, 140});
  EXPECT_FALSE(tracker.IsTracking());
  EXPECT_TRUE(tracker.Moved());
  EXPECT_FALSE(tracker.TrackTo(300, 300, false));
  ExpectEdges(tracker, {115, 110, 155, 140});
}

// The grab was 3 pixels right of the edge, so 163 puts the edge at 160. The right handle ignores
// y, which is why the call at (163, 50) changes nothing and returns false.
TEST(RectTrackerTest, EdgeResizeMovesOnlyTheGrabbedEdge) {
  CTamRectTracker tracker(QRect(100, 100, 40, 30), kBoxStyle);
  // Grabbed on the outside handle, three pixels right of the edge: the edge keeps that distance.
  tracker.BeginTrack(kTrackerHitRight, 143, 114);
  EXPECT_TRUE(tracker.TrackTo(163, 200, false));
  ExpectEdges(tracker, {100, 100, 160, 130});
  EXPECT_FALSE(tracker.TrackTo(163, 50, false));
  EXPECT_TRUE(tracker.TrackTo(153, 50, true));
  ExpectEdges(tracker, {100, 100, 150, 130});
}

TEST(RectTrackerTest, MinimumSizeWithAndWithoutInverting) {
  struct Case {
    const char* name;
    bool invert;
    Edges start;
    int hit;
    QPoint from, to;
    Edges expected;
  };
  // The minimum size is twice the handle size: 8 pixels.
  const Edges box = {100, 100, 140, 130};
  // With invert, a width between -8 and 8 is pushed out to 8 on the side it is already on.
  // Reaching 96 gives -4, clamped to -8, so the edge lands at 92. Reaching 144 from the left gives
  // -4, so the edge lands at 148. Without invert, the edge stops 8 short of the other one: 108 or
  // 132. For the inverting corner, y 97 gives a height of -3, clamped to 92.
  const Case cases[] = {
      {"right edge nearly onto the left",
       false,
       box,
       kTrackerHitRight,
       {140, 115},
       {104, 115},
       {100, 100, 108, 130}},
      {"right edge past the left, no invert",
       false,
       box,
       kTrackerHitRight,
       {140, 115},
       {80, 115},
       {100, 100, 108, 130}},
      {"right edge nearly onto the left, invert",
       true,
       box,
       kTrackerHitRight,
       {140, 115},
       {104, 115},
       {100, 100, 108, 130}},
      {"right edge onto the left, invert",
       true,
       box,
       kTrackerHitRight,
       {140, 115},
       {100, 115},
       {100, 100, 108, 130}},
      {"right edge just past the left, invert",
       true,
       box,
       kTrackerHitRight,
       {140, 115},
       {96, 115},
       {100, 100, 92, 130}},
      {"right edge far past the left, invert",
       true,
       box,
       kTrackerHitRight,
       {140, 115},
       {80, 115},
       {100, 100, 80, 130}},
      {"left edge past the right, no invert",
       false,
       box,
       kTrackerHitLeft,
       {100, 115},
       {150, 115},
       {132, 100, 140, 130}},
      {"left edge far past the right, invert",
       true,
       box,
       kTrackerHitLeft,
       {100, 115},
       {150, 115},
       {150, 100, 140, 130}},
      {"left edge just past the right, invert",
       true,
       box,
       kTrackerHitLeft,
       {100, 115},
       {144, 115},
       {148, 100, 140, 130}},
      {"left edge nearly onto the right, invert",
       true,
       box,
       kTrackerHitLeft,
       {100, 115},
       {136, 115},
       {132, 100, 140, 130}},
      {"bottom edge past the top, no invert",
       false,
       box,
       kTrackerHitBottom,
       {120, 130},
       {120, 50},
       {100, 100, 140, 108}},
      {"top edge nearly onto the bottom, invert",
       true,
       box,
       kTrackerHitTop,
       {120, 100},
       {120, 128},
       {100, 122, 140, 130}},
      {"top edge just past the bottom, invert",
       true,
       box,
       kTrackerHitTop,
       {120, 100},
       {120, 135},
       {100, 138, 140, 130}},
      {"corner past both edges, no invert",
       false,
       box,
       kTrackerHitBottomRight,
       {140, 130},
       {90, 90},
       {100, 100, 108, 108}},
      {"corner past both edges, invert",
       true,
       box,
       kTrackerHitBottomRight,
       {140, 130},
       {90, 97},
       {100, 100, 90, 92}},
      // Only the axis the handle moves is held to the minimum.
      {"top edge of a narrow rectangle",
       false,
       {100, 100, 104, 130},
       kTrackerHitTop,
       {102, 100},
       {102, 110},
       {100, 110, 104, 130}},
      // An inverted start that shrinks to nothing stays on its side.
      {"inverted right edge onto the left",
       true,
       {140, 100, 100, 130},
       kTrackerHitRight,
       {100, 115},
       {140, 115},
       {140, 100, 132, 130}},
  };
  // Each case builds both trackers and drives only the one the invert flag picks, through a base
  // reference, so the same calls run on either.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CTamRectTracker plain = TrackerWithEdges(c.start, kBoxStyle);
    CFieldRectTracker field;
    field.style = kBoxStyle;
    field.left = c.start.left;
    field.top = c.start.top;
    field.right = c.start.right;
    field.bottom = c.start.bottom;
    CTamRectTracker& tracker = c.invert ? static_cast<CTamRectTracker&>(field) : plain;
    tracker.BeginTrack(c.hit, c.from.x(), c.from.y());
    tracker.TrackTo(c.to.x(), c.to.y(), false);
    ExpectEdges(tracker, c.expected);
    // A final call at the same point must leave the clamped edges exactly where the last move put
    // them.
    tracker.TrackTo(c.to.x(), c.to.y(), true);
    ExpectEdges(tracker, c.expected);
  }
}

// A zero-size band clicked and released in place stays 0 x 0 and returns false.
TEST(RectTrackerTest, FinalCallWithoutMovementRestoresTheStart) {
  // A rubber band clicked without dragging: the minimum size would make it 8 x 8, but nothing moved.
  CFieldRectTracker band(QRect(50, 50, 0, 0), kTrackerSolidLine);
  band.BeginTrack(kTrackerHitBottomRight, 50, 50);
  EXPECT_FALSE(band.TrackTo(50, 50, true));
  ExpectEdges(band, {50, 50, 50, 50});
  EXPECT_FALSE(band.Moved());
  EXPECT_FALSE(band.IsTracking());

  // The button came up elsewhere with no move in between: still no movement.
  CTamRectTracker tracker(QRect(100, 100, 40, 30), kBoxStyle);
  tracker.BeginTrack(kTrackerHitRight, 140, 115);
  // A release at 170 with no move before it still leaves the rectangle at its start.
  tracker.TrackTo(170, 115, true);
  ExpectEdges(tracker, {100, 100, 140, 130});

  // Once moved, the final position stands even where it is the start again.
  tracker.BeginTrack(kTrackerHitRight, 140, 115);
  tracker.TrackTo(170, 115, false);
  EXPECT_TRUE(tracker.TrackTo(160, 115, true));
  ExpectEdges(tracker, {100, 100, 160, 130});
  // Dragging back to the start point after a move still counts as movement: the call returns true
  // and Moved stays set.
  tracker.BeginTrack(kTrackerHitRight, 160, 115);
  tracker.TrackTo(150, 115, false);
  EXPECT_TRUE(tracker.TrackTo(160, 115, true));
  ExpectEdges(tracker, {100, 100, 160, 130});
  EXPECT_TRUE(tracker.Moved());
}

// TrackTo before any BeginTrack returns false and leaves the edges alone. BeginTrack with the
// nothing code never starts tracking.
TEST(RectTrackerTest, TrackToWithoutBeginDoesNothing) {
  CTamRectTracker tracker(QRect(100, 100, 40, 30), kBoxStyle);
  EXPECT_FALSE(tracker.TrackTo(10, 10, false));
  EXPECT_FALSE(tracker.TrackTo(10, 10, true));
  ExpectEdges(tracker, {100, 100, 140, 130});
  tracker.BeginTrack(kTrackerHitNothing, 120, 115);
  EXPECT_FALSE(tracker.IsTracking());
  EXPECT_FALSE(tracker.TrackTo(10, 10, false));
  ExpectEdges(tracker, {100, 100, 140, 130});
}

// A white 200 x 200 ARGB32 image, so anything drawn shows as a change from kWhite.
QImage Canvas() {
  QImage image(200, 200, QImage::Format_ARGB32);
  image.fill(kWhite);
  return image;
}

// The owner may paint its page through any transform; the tracker still lands on device pixels.
QImage DrawTracker(const CTamRectTracker& tracker) {
  // The painter is translated and scaled, yet the tests expect pixels at the tracker's own
  // coordinates, so Draw must place its pixels without the painter's transform.
  QImage image = Canvas();
  QPainter painter(&image);
  painter.translate(30, 17);
  painter.scale(2, 3);
  tracker.Draw(painter);
  return image;
}

// QRect's right() and bottom() are inclusive, so QRect(46, 56, 4, 4) checks x and y from 46 and 56
// through 49 and 59.
void ExpectSquare(const QImage& image, const QRect& square, QRgb color) {
  for (int y = square.top(); y <= square.bottom(); ++y) {
    for (int x = square.left(); x <= square.right(); ++x) {
      EXPECT_EQ(image.pixel(x, y), color) << "at " << x << ", " << y;
    }
  }
}

// The blue outline is one pixel wide, at x 49 and 90 and y 59 and 90, with white on both sides.
// The handles stay black; only the highlighted bottom-right handle, at 90..93, is red. The white
// pixels next to the handles show each one is exactly 4 x 4.
TEST(RectTrackerTest, DrawPutsTheOutlineOnePixelOutsideAndFillsHandles) {
  // Rectangle x 50..89, y 60..89.
  CTamRectTracker tracker(QRect(50, 60, 40, 30), kBoxStyle);
  tracker.lineColor = QColor(kBlue);
  tracker.highlightedHandle = kTrackerHitBottomRight;
  QImage image = DrawTracker(tracker);

  for (int y : {65, 70, 85, 89}) {
    EXPECT_EQ(image.pixel(49, y), kBlue) << y;
    EXPECT_EQ(image.pixel(90, y), kBlue) << y;
    EXPECT_EQ(image.pixel(50, y), kWhite) << y;
    EXPECT_EQ(image.pixel(89, y), kWhite) << y;
    EXPECT_EQ(image.pixel(48, y), kWhite) << y;
    EXPECT_EQ(image.pixel(91, y), kWhite) << y;
  }
  for (int x : {52, 60, 80, 85}) {
    EXPECT_EQ(image.pixel(x, 59), kBlue) << x;
    EXPECT_EQ(image.pixel(x, 90), kBlue) << x;
    EXPECT_EQ(image.pixel(x, 60), kWhite) << x;
    EXPECT_EQ(image.pixel(x, 89), kWhite) << x;
    EXPECT_EQ(image.pixel(x, 58), kWhite) << x;
    EXPECT_EQ(image.pixel(x, 91), kWhite) << x;
  }
  // Handles: 4 x 4 squares outside the corners, over the outline; the highlighted one in red.
  ExpectSquare(image, QRect(46, 56, 4, 4), kBlack);
  ExpectSquare(image, QRect(90, 90, 4, 4), kRed);
  ExpectSquare(image, tracker.HandleRect(kTrackerHitRight), kBlack);
  ExpectSquare(image, tracker.HandleRect(kTrackerHitTop), kBlack);
  EXPECT_EQ(image.pixel(45, 56), kWhite);
  EXPECT_EQ(image.pixel(46, 55), kWhite);
  EXPECT_EQ(image.pixel(94, 93), kWhite);
  EXPECT_EQ(image.pixel(93, 94), kWhite);
}

// The outline corner at (49, 59) is inked, while (91, 91), where a bottom-right handle would fall,
// stays white.
TEST(RectTrackerTest, DrawWithoutResizeStylesHasNoHandles) {
  CTamRectTracker tracker(QRect(50, 60, 40, 30), kTrackerSolidLine);
  QImage image = DrawTracker(tracker);
  EXPECT_EQ(image.pixel(49, 59), kBlack);
  EXPECT_EQ(image.pixel(48, 58), kWhite);
  EXPECT_EQ(image.pixel(50, 60), kWhite);
  EXPECT_EQ(image.pixel(91, 91), kWhite);
}

// Each pixel on row 59 is pure black or pure white, with no blending. Rows 58 and 60 stay white,
// so the dots stay on the one-pixel line, and at least 10 pixels each of ink and gap show that the
// line is broken into dots.
TEST(RectTrackerTest, DottedOutlineLeavesGapsOnTheSameLine) {
  CTamRectTracker tracker(QRect(50, 60, 40, 30), kTrackerDottedLine);
  QImage image = DrawTracker(tracker);
  int inked = 0, blank = 0;
  for (int x = 50; x < 90; ++x) {
    QRgb pixel = image.pixel(x, 59);
    EXPECT_TRUE(pixel == kBlack || pixel == kWhite) << x;
    (pixel == kBlack ? inked : blank) += 1;
    EXPECT_EQ(image.pixel(x, 58), kWhite);
    EXPECT_EQ(image.pixel(x, 60), kWhite);
  }
  EXPECT_GE(inked, 10);
  EXPECT_GE(blank, 10);
}

TEST(RectTrackerTest, HatchFollowsTheDevicePattern) {
  // Rows 0x11, 0x22, 0x44, 0x88 with the high bit leftmost set pixel x of row y when (x + y) % 4 == 3.
  CTamRectTracker tracker(QRect(8, 8, 16, 16), kTrackerHatchInside);
  QImage image = DrawTracker(tracker);
  // The scan runs 4 pixels past the rectangle on every side, so ink outside 8..23 would fail. The
  // pattern follows x + y on the device, not the painter's scaled grid.
  for (int y = 4; y < 28; ++y) {
    for (int x = 4; x < 28; ++x) {
      bool inside = x >= 8 && x < 24 && y >= 8 && y < 24;
      QRgb expected = inside && (x + y) % 4 == 3 ? kBlack : kWhite;
      EXPECT_EQ(image.pixel(x, y), expected) << "at " << x << ", " << y;
    }
  }
}

// The band runs from 37 to 82 around the clear 40..79 square. That is 46 * 46 - 40 * 40 = 516
// pixels, about 129 of them inked at one in four, hence the threshold of 100.
TEST(RectTrackerTest, HatchedBorderCoversTheBandAroundTheRectangle) {
  // Handle size 4: the band reaches 3 pixels out, and the rectangle itself stays clear.
  CTamRectTracker tracker(QRect(40, 40, 40, 40), kTrackerHatchedBorder);
  QImage image = DrawTracker(tracker);
  int bandInk = 0;
  for (int y = 30; y < 90; ++y) {
    for (int x = 30; x < 90; ++x) {
      bool inBand = x >= 37 && x < 83 && y >= 37 && y < 83 && !(x >= 40 && x < 80 && y >= 40 && y < 80);
      if (!inBand) {
        EXPECT_EQ(image.pixel(x, y), kWhite) << "at " << x << ", " << y;
      } else if (image.pixel(x, y) == kBlack) {
        EXPECT_EQ((x + y) % 4, 3) << "at " << x << ", " << y;
        ++bandInk;
      }
    }
  }
  EXPECT_GT(bandInk, 100);
}

}  // namespace
}  // namespace quadrata
