/*
 * Tests the geometry edits on form boxes. Free functions compute rectangles: grid cells, rounding
 * to cells, resizing by a handle, moving, per-type minimum sizes and snapping. The document edits
 * (SetBoxRects, AlignBoxes, StretchBoxes, SpaceBoxes and NudgeBoxes) commit the rectangles through
 * a FormDocument, which announces each change to its observers. In a Rect the top is greater than
 * the bottom, so a positive dy moves an edge up. Form builds a one-page document and adds boxes
 * named box1, box2 and so on, in the order they are added.
 */
#include "model/box_edits.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "model/form_observer.h"

namespace quadrata {

// Declared in quadrata so that gtest finds it by argument-dependent lookup and prints a failing
// Rect by its fields.
void PrintTo(const Rect& r, std::ostream* os) {
  *os << "{l " << r.left << ", t " << r.top << ", r " << r.right << ", b " << r.bottom << "}";
}

namespace {

// Rect's members in their declared order: left, top, right, bottom.
constexpr Rect R(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  return {left, top, right, bottom};
}

// The font size and multiline flag decide the minimum height in MinimumSizes.
std::unique_ptr<Text> TextBox(int32_t fontSize = 10, bool multiline = false) {
  auto box = std::make_unique<Text>();
  box->fontSize = fontSize;
  box->multiline = multiline;
  return box;
}

std::unique_ptr<Barcode> BarcodeBox(int32_t type) {
  auto box = std::make_unique<Barcode>();
  box->barcodeType = type;
  return box;
}

std::unique_ptr<CID> CidBox(int16_t rotate, int32_t fontSize = 10) {
  auto box = std::make_unique<CID>();
  box->rotate = rotate;
  box->fontSize = fontSize;
  return box;
}

// A one-page form whose boxes the edits work on, so that every change goes through the document.
class Form {
 public:
  // Page 1 must exist before AppendBox can place boxes on it.
  Form() { doc.ResetPages(1); }

  Field* Add(std::unique_ptr<Field> box, const Rect& rect) {
    box->rect = rect;
    // Refs count from 1 in the order boxes are added; GeometryLog's entries rely on this naming.
    box->ref = "box" + std::to_string(++count_);
    Field* added = doc.AppendBox(1, std::move(box));
    EXPECT_NE(added, nullptr);
    return added;
  }
  Field* Add(const Rect& rect) { return Add(TextBox(), rect); }

  FormDocument doc;

 private:
  int count_ = 0;
};

// 10 characters and 6 lines per inch: cells 72 by 120 units, the rows 5 units up.
const GridCells kGrid = GridCells::Of(10, 6, 5);

// The grid is on only when both counts are positive; a cell is 720 units divided by the count, so
// 7 characters per inch give cells 102.857 wide and 6 lines give 120, and the offset is stored as
// given.
TEST(BoxEdits, GridIsOnOnlyWithBothCounts) {
  struct Case {
    int32_t cpi, lpi;
    bool on;
  };
  for (const Case& c : {Case{10, 6, true}, Case{0, 6, false}, Case{10, 0, false}, Case{-10, 6, false}}) {
    const GridCells grid = GridCells::Of(c.cpi, c.lpi, 7);
    EXPECT_EQ(grid.on, c.on) << c.cpi << "/" << c.lpi;
  }
  const GridCells grid = GridCells::Of(7, 6, 7);
  EXPECT_DOUBLE_EQ(grid.cellWidth, 720.0 / 7);
  EXPECT_DOUBLE_EQ(grid.cellHeight, 120.0);
  EXPECT_EQ(grid.offset, 7);
}

// Half a cell or more rounds away from zero: 35 of 72 gives 0, 36 gives 72, and 108, one and a
// half cells, gives 144.
TEST(BoxEdits, RoundToCellsRoundsHalfAwayFromZero) {
  struct Case {
    int32_t delta;
    double cell;
    int32_t rounded;
  };
  const Case cases[] = {
      {0, 72, 0},
      {1, 72, 0},
      {35, 72, 0},
      {36, 72, 72},
      {107, 72, 72},
      {108, 72, 144},
      {-35, 72, 0},
      {-36, 72, -72},
      {-108, 72, -144},
      {200, 720.0 / 7, 205},  // whole cells of the untruncated width: trunc(2 * 102.857)
      {-200, 720.0 / 7, -205},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RoundToCells(c.delta, c.cell), c.rounded) << c.delta << " / " << c.cell;
}

TEST(BoxEdits, ResizedRectMovesTheHandlesEdges) {
  // Each handle moves only its own edges, top by dy and left or right by dx. Dragging bottom right
  // by (-350, 150) puts the right edge at 50 and the bottom at 350, and the edges are then
  // swapped.
  const Rect start = R(100, 300, 400, 200);
  struct Case {
    int handle;
    int32_t dx, dy;
    Rect expected;
  };
  const Case cases[] = {
      {kHandleTopLeft, 10, 20, R(110, 320, 400, 200)},
      {kHandleTopRight, 10, 20, R(100, 320, 410, 200)},
      {kHandleBottomRight, 10, 20, R(100, 300, 410, 220)},
      {kHandleBottomLeft, 10, 20, R(110, 300, 400, 220)},
      {kHandleTop, 10, 20, R(100, 320, 400, 200)},
      {kHandleRight, 10, 20, R(100, 300, 410, 200)},
      {kHandleBottom, 10, 20, R(100, 300, 400, 220)},
      {kHandleLeft, 10, 20, R(110, 300, 400, 200)},
      // Dragged through the opposite edges: normalised.
      {kHandleBottomRight, -350, 150, R(50, 350, 100, 300)},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ResizedRect(start, c.handle, c.dx, c.dy), c.expected) << "handle " << c.handle;
}

TEST(BoxEdits, MovedRectKeepsTheSize) {
  EXPECT_EQ(MovedRect(R(100, 300, 400, 200), -130, 25), R(-30, 325, 270, 225));
}

// Text and CID boxes are at least 72 wide, and one line is ten units per point (100 at 10 pt, 120
// at 12 pt). A single-line box is set to exactly one line high, while a multi-line box is rounded
// up to whole lines (250 becomes 300, 201 becomes 300, 0 becomes 100). A QR box is made square
// from its other side. A CID turned by 90, 270 or -90 swaps the two roles: it is 100 across and at
// least 72 tall.
TEST(BoxEdits, MinimumSizes) {
  struct Case {
    const char* what;
    std::unique_ptr<Field> box;
    int handle;
    Rect rect, expected;
  };
  Case cases[] = {
      // Text boxes, 10 point: lines 100 units high.
      {"narrow by the right edge", TextBox(), kHandleRight, R(100, 300, 150, 200), R(100, 300, 172, 200)},
      {"71 wide", TextBox(), kHandleRight, R(100, 300, 171, 200), R(100, 300, 172, 200)},
      {"72 wide stays", TextBox(), kHandleRight, R(100, 300, 172, 200), R(100, 300, 172, 200)},
      {"narrow by the left edge", TextBox(), kHandleLeft, R(100, 300, 150, 200), R(78, 300, 150, 200)},
      {"narrow by the top left", TextBox(), kHandleTopLeft, R(100, 350, 150, 200), R(78, 300, 150, 200)},
      {"bottom left widens to the right", TextBox(), kHandleBottomLeft, R(100, 300, 150, 150),
       R(100, 300, 172, 200)},
      {"top edge leaves the width", TextBox(), kHandleTop, R(100, 450, 150, 200), R(100, 300, 150, 200)},
      {"one line from the top", TextBox(12), kHandleTopRight, R(100, 450, 300, 200), R(100, 320, 300, 200)},
      {"one line from the bottom", TextBox(12), kHandleBottom, R(100, 450, 300, 200), R(100, 450, 300, 330)},
      {"multi-line rounds up", TextBox(10, true), kHandleBottom, R(100, 500, 300, 250),
       R(100, 500, 300, 200)},
      {"multi-line whole lines stay", TextBox(10, true), kHandleTop, R(100, 400, 300, 200),
       R(100, 400, 300, 200)},
      {"multi-line one unit over", TextBox(10, true), kHandleTopRight, R(100, 401, 300, 200),
       R(100, 500, 300, 200)},
      {"multi-line squeezed flat keeps a line", TextBox(10, true), kHandleTop, R(100, 200, 300, 200),
       R(100, 300, 300, 200)},
      {"no font size leaves the height", TextBox(0), kHandleBottomRight, R(100, 450, 120, 200),
       R(100, 450, 172, 200)},
      {"a side handle leaves the height", TextBox(), kHandleRight, R(100, 450, 300, 200),
       R(100, 450, 300, 200)},
      {"the middle is no handle", TextBox(), kHandleMiddle, R(100, 450, 120, 200), R(100, 450, 120, 200)},
      // Barcodes.
      {"QR by the bottom", BarcodeBox(kQrCode), kHandleBottom, R(100, 300, 200, 100), R(100, 300, 300, 100)},
      {"QR by the top", BarcodeBox(kQrCode), kHandleTop, R(100, 300, 400, 250), R(100, 300, 150, 250)},
      {"QR by a corner", BarcodeBox(kQrCode), kHandleBottomRight, R(100, 300, 200, 100),
       R(100, 200, 200, 100)},
      {"QR by the left", BarcodeBox(kQrCode), kHandleLeft, R(100, 300, 400, 250), R(100, 550, 400, 250)},
      {"code 39 is left alone", BarcodeBox(kCode39), kHandleBottomRight, R(100, 300, 120, 290),
       R(100, 300, 120, 290)},
      // Company identifiers, 8 point upright, 10 point turned.
      {"upright", CidBox(0, 8), kHandleBottomRight, R(100, 300, 150, 150), R(100, 300, 172, 220)},
      {"upside down", CidBox(180, 8), kHandleTopLeft, R(100, 300, 150, 150), R(78, 230, 150, 150)},
      {"turned, by the right", CidBox(90), kHandleRight, R(100, 400, 300, 200), R(100, 400, 200, 200)},
      {"turned, short, by the bottom left", CidBox(270), kHandleBottomLeft, R(100, 300, 400, 250),
       R(300, 300, 400, 228)},
      {"turned, short, by the top", CidBox(90), kHandleTop, R(100, 300, 400, 250), R(100, 322, 400, 250)},
      {"turned, 72 long stays", CidBox(-90), kHandleTopRight, R(100, 322, 400, 250), R(100, 322, 200, 250)},
  };
  // The box is passed by reference while the rectangle is separate, so the type and font decide
  // the limits for whatever rectangle is proposed.
  for (Case& c : cases) EXPECT_EQ(EnforceMinimumSize(*c.box, c.rect, c.handle), c.expected) << c.what;
}

// Only the handle's edges snap: x to the nearest whole cell, y to the offset plus whole rows. With
// the bottom right handle, right 110 is 1.53 cells and becomes 144, and bottom 230 is 1.875 rows
// above the offset and becomes 245.
TEST(BoxEdits, SnapEdgesToGridMovesOnlyTheHandlesEdges) {
  const GridCells sevenCpi = GridCells::Of(7, 6, 0);  // cells 102.857 wide, snapped on multiples of 102
  struct Case {
    const char* what;
    GridCells grid;
    int handle;
    Rect rect, expected;
  };
  const Case cases[] = {
      {"bottom right", kGrid, kHandleBottomRight, R(100, 500, 110, 230), R(100, 500, 144, 245)},
      {"top left", kGrid, kHandleTopLeft, R(100, 500, 110, 230), R(72, 485, 110, 230)},
      {"top", kGrid, kHandleTop, R(100, 500, 110, 230), R(100, 485, 110, 230)},
      {"right", kGrid, kHandleRight, R(100, 500, 110, 230), R(100, 500, 144, 230)},
      {"bottom left", kGrid, kHandleBottomLeft, R(100, 500, 110, 170), R(72, 500, 110, 125)},
      // Rounding truncates toward zero: up to one and a half cells left of 0 snap to 0.
      {"negative, near", kGrid, kHandleLeft, R(-50, 500, 110, 230), R(0, 500, 110, 230)},
      {"negative, over half a cell", kGrid, kHandleLeft, R(-100, 500, 110, 230), R(0, 500, 110, 230)},
      {"negative, over one and a half", kGrid, kHandleLeft, R(-120, 500, 110, 230), R(-72, 500, 110, 230)},
      {"negative bottom", kGrid, kHandleBottom, R(0, 500, 110, -200), R(0, 500, 110, -115)},
      {"fractional cell", sevenCpi, kHandleRight, R(0, 500, 300, 230), R(0, 500, 306, 230)},
      {"grid off", GridCells::Of(0, 6, 5), kHandleBottomRight, R(100, 500, 110, 230), R(100, 500, 110, 230)},
  };
  // For the bottom at -200, (-205 / 120) + 0.5 is about -1.21, which truncates to -1 row and gives
  // -120 + 5 = -115.
  for (const Case& c : cases) EXPECT_EQ(SnapEdgesToGrid(c.rect, c.handle, c.grid), c.expected) << c.what;
}

TEST(BoxEdits, SnapBoxToGridKeepsTheSize) {
  const Rect rect = R(100, 330, 250, 230);
  // Snapping moves the whole box by its left and bottom (100 to 72, 230 to 245) and keeps its
  // size; the first flag alone snaps only vertically, the second alone only horizontally, and a
  // grid that is off leaves the box.
  EXPECT_EQ(SnapBoxToGrid(rect, kGrid), R(72, 345, 222, 245));
  EXPECT_EQ(SnapBoxToGrid(rect, kGrid, true, false), R(100, 345, 250, 245));
  EXPECT_EQ(SnapBoxToGrid(rect, kGrid, false, true), R(72, 330, 222, 230));
  EXPECT_EQ(SnapBoxToGrid(rect, GridCells::Of(10, 0, 5)), rect);
}

// ResizedRects works out every box's rectangle from the same handle and drag, applying each box's
// own minimum, and SetBoxRects commits the results.
TEST(BoxEdits, ResizeChangesEveryBox) {
  Form form;
  Field* text = form.Add(R(80, 400, 230, 300));
  Field* barcode = form.Add(BarcodeBox(kCode39), R(500, 400, 600, 300));

  // Free units: the distance as dragged, then the text box's minimum width.
  SetBoxRects(form.doc, {text, barcode}, ResizedRects({text, barcode}, kHandleLeft, 100, 0, GridCells{}));
  // The left edge dragged to 180 leaves 50 units, so the 72 minimum pulls it back to 158; the code
  // 39 box may shrink to zero width.
  EXPECT_EQ(text->rect, R(158, 400, 230, 300));
  EXPECT_EQ(barcode->rect, R(600, 400, 600, 300));

  text->rect = R(80, 400, 230, 300);
  barcode->rect = R(500, 400, 600, 300);
  // Grid units: (30, -50) is less than half a cell each way, so no edge moves before the snap; the text
  // box is cut back to one line and the handle's edges are snapped.
  SetBoxRects(form.doc, {text, barcode}, ResizedRects({text, barcode}, kHandleBottomRight, 30, -50, kGrid));
  EXPECT_EQ(text->rect, R(80, 400, 216, 365));
  EXPECT_EQ(barcode->rect, R(500, 400, 576, 365));

  // The middle handle and no handle both leave the rectangles as they are.
  for (int handle : {static_cast<int>(kHandleMiddle), static_cast<int>(kHandleNone)}) {
    SetBoxRects(form.doc, {text}, ResizedRects({text}, handle, 100, 100, GridCells{}));
    EXPECT_EQ(text->rect, R(80, 400, 216, 365)) << handle;
  }
}

// Records the geometry changes the document announces.
class GeometryLog : public FormObserver {
 public:
  void BoxChanged(const Field& box, BoxChange what) override {
    if (what == BoxChange::Geometry) changed.push_back(box.ref + " " + std::to_string(box.rect.left));
  }
  std::vector<std::string> changed;
};

TEST(BoxEdits, ChangesAreAnnounced) {
  Form form;
  Field* a = form.Add(R(100, 300, 200, 200));
  Field* b = form.Add(R(150, 250, 400, 50));
  GeometryLog log;
  form.doc.AddObserver(&log);

  // The boxes are announced one at a time, in the order given.
  SetBoxRects(form.doc, {a, b}, MovedRects({a, b}, 30, -20));
  EXPECT_EQ(a->rect, R(130, 280, 230, 180));
  EXPECT_EQ(b->rect, R(180, 230, 430, 30));
  EXPECT_EQ(log.changed, (std::vector<std::string>{"box1 130", "box2 180"}));
  // A gesture back to where it started changes nothing, so the view records nothing.
  EXPECT_FALSE(RectsDiffer({a, b}, MovedRects({a, b}, 0, 0)));
  EXPECT_TRUE(RectsDiffer({a, b}, MovedRects({a, b}, 0, 1)));

  // A box that already sits where an edit puts it is not announced again.
  log.changed.clear();
  // The reference already sits at its own left, so only box2 is announced, and the repeated call
  // finds nothing to change.
  AlignBoxes(form.doc, {a, b}, *a, kAlignLefts);
  AlignBoxes(form.doc, {a, b}, *a, kAlignLefts);
  EXPECT_EQ(log.changed, (std::vector<std::string>{"box2 130"}));
  form.doc.RemoveObserver(&log);
}

// The lefts (or bottoms) of the boxes after spacing, in the order they were given.
std::vector<int32_t> Spaced(const std::vector<Rect>& rects, bool vertical) {
  Form form;
  std::vector<Field*> boxes;
  for (const Rect& r : rects) boxes.push_back(form.Add(r));
  SpaceBoxes(form.doc, boxes, vertical);
  std::vector<int32_t> placed;
  for (size_t i = 0; i < boxes.size(); ++i) {
    const Rect& r = boxes[i]->rect;
    EXPECT_EQ(r.right - r.left, rects[i].right - rects[i].left) << i;
    EXPECT_EQ(r.top - r.bottom, rects[i].top - rects[i].bottom) << i;
    placed.push_back(vertical ? r.bottom : r.left);
  }
  return placed;
}

TEST(BoxEdits, SpaceBoxes) {
  struct Case {
    const char* what;
    bool vertical;
    std::vector<Rect> rects;
    std::vector<int32_t> placed;
  };
  // The outermost boxes stay, and the free span (the whole span less the boxes' sizes) is divided
  // among the gaps with the remainder going to the first. For example, a span of 410 with four
  // 100-wide boxes leaves 10, or gaps of 4, 3 and 3, which gives lefts 0, 104, 207 and 310. Two
  // boxes or fewer stay put.
  const Case cases[] = {
      // Four boxes 100 wide over a span of 410: gaps 4, 3, 3 from the left, whatever the given order.
      {"remainder to the first gap",
       false,
       {R(310, 50, 410, 0), R(170, 50, 270, 0), R(0, 50, 100, 0), R(150, 50, 250, 0)},
       {310, 207, 0, 104}},
      // Overlapping boxes: a free span of -10, gaps -4, -3, -3.
      {"negative remainder",
       false,
       {R(0, 50, 100, 0), R(50, 50, 150, 0), R(200, 50, 300, 0), R(290, 50, 390, 0)},
       {0, 96, 193, 290}},
      // Five boxes of differing widths, free span 21: gaps 6, 5, 5, 5.
      {"uneven widths",
       false,
       {R(0, 50, 10, 0), R(0, 50, 50, 0), R(20, 50, 40, 0), R(30, 50, 60, 0), R(131, 50, 212, 0)},
       {0, 16, 71, 96, 131}},
      // Sorted by top: the lowest box stays, the highest too; free span 171 over two gaps, 86 and 85.
      {"vertical", true, {R(0, 401, 50, 301), R(0, 100, 50, 0), R(0, 180, 50, 150)}, {301, 0, 186}},
      // Equal tops keep the given order.
      {"vertical ties",
       true,
       {R(0, 100, 50, 0), R(60, 150, 80, 120), R(0, 150, 50, 110), R(0, 400, 50, 300)},
       {0, 144, 217, 300}},
      {"two boxes stay", false, {R(0, 50, 100, 0), R(500, 50, 600, 0)}, {0, 500}},
      {"one box stays", true, {R(0, 50, 100, 0)}, {0}},
  };
  for (const Case& c : cases) EXPECT_EQ(Spaced(c.rects, c.vertical), c.placed) << c.what;
}

TEST(BoxEdits, AlignMovesAllButTheReference) {
  struct Case {
    int mode;
    Rect expected;
  };
  // Each mode matches one edge of the reference and keeps the size: with tops, the box 80 tall
  // gets top 500 and bottom 420.
  const Case cases[] = {
      {kAlignTops, R(150, 500, 200, 420)},
      {kAlignBottoms, R(150, 480, 200, 400)},
      {kAlignLefts, R(100, 380, 150, 300)},
      {kAlignRights, R(250, 380, 300, 300)},
  };
  for (const Case& c : cases) {
    Form form;
    Field* box = form.Add(R(150, 380, 200, 300));
    Field* reference = form.Add(R(100, 500, 300, 400));
    Field* turned = form.Add(CidBox(90), R(150, 380, 200, 300));
    // Unlike stretching, aligning moves turned identifiers too.
    AlignBoxes(form.doc, {box, reference, turned}, *reference, c.mode);
    EXPECT_EQ(box->rect, c.expected) << c.mode;
    EXPECT_EQ(turned->rect, c.expected) << c.mode;
    EXPECT_EQ(reference->rect, R(100, 500, 300, 400)) << c.mode;
  }
}

TEST(BoxEdits, StretchSkipsTheReferenceAndTurnedIdentifiers) {
  struct Case {
    int mode;
    Rect expected;
  };
  // Same width keeps the left and takes the width of 200, same sides takes both the left and the
  // right, and same left or same right moves only that edge.
  const Case cases[] = {
      {kStretchSameWidth, R(150, 380, 350, 300)},
      {kStretchSameSides, R(100, 380, 300, 300)},
      {kStretchSameLeft, R(100, 380, 200, 300)},
      {kStretchSameRight, R(150, 380, 300, 300)},
  };
  for (const Case& c : cases) {
    Form form;
    const Rect start = R(150, 380, 200, 300);
    Field* reference = form.Add(R(100, 500, 300, 400));
    Field* text = form.Add(start);
    Field* upsideDown = form.Add(CidBox(180), start);
    Field* turned90 = form.Add(CidBox(90), start);
    Field* turned270 = form.Add(CidBox(270), start);
    StretchBoxes(form.doc, {reference, text, upsideDown, turned90, turned270}, *reference, c.mode);
    // The box turned by 180 stretches like a text box; only 90 and 270 are skipped.
    EXPECT_EQ(text->rect, c.expected) << c.mode;
    EXPECT_EQ(upsideDown->rect, c.expected) << c.mode;
    EXPECT_EQ(turned90->rect, start) << c.mode;
    EXPECT_EQ(turned270->rect, start) << c.mode;
    EXPECT_EQ(reference->rect, R(100, 500, 300, 400)) << c.mode;
  }
}

TEST(BoxEdits, NudgeByUnitsOrCells) {
  struct Case {
    const char* what;
    GridCells grid;
    int dx, dy;
    bool shift;
    Rect start, expected;
  };
  // Without a grid a step is 5 units, or 10 with shift. With a grid the boxes first snap (left 100
  // to 72, bottom 230 to 245) and then move one whole cell, and a fractional 102.857 cell moves
  // them 102 units.
  const Case cases[] = {
      {"right", GridCells{}, 1, 0, false, R(100, 330, 250, 230), R(105, 330, 255, 230)},
      {"right with shift", GridCells{}, 1, 0, true, R(100, 330, 250, 230), R(110, 330, 260, 230)},
      {"left and down", GridCells{}, -1, -1, false, R(100, 330, 250, 230), R(95, 325, 245, 225)},
      {"up, one row after snapping", kGrid, 0, 1, false, R(100, 330, 250, 230), R(72, 465, 222, 365)},
      {"shift is no bigger step in cells", kGrid, -1, 0, true, R(100, 330, 250, 230), R(0, 345, 150, 245)},
      {"whole units of a fractional cell", GridCells::Of(7, 6, 0), 1, 0, false, R(0, 100, 100, 0),
       R(102, 100, 202, 0)},
  };
  for (const Case& c : cases) {
    Form form;
    Field* a = form.Add(c.start);
    Field* b = form.Add(c.start);
    NudgeBoxes(form.doc, {a, b}, c.dx, c.dy, c.shift, c.grid);
    EXPECT_EQ(a->rect, c.expected) << c.what;
    EXPECT_EQ(b->rect, c.expected) << c.what;
  }
}

}  // namespace
}  // namespace quadrata
