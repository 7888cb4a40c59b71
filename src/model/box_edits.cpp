/*
 * Works out new rectangles for box edits and passes them to the form. A drag is first turned into
 * a list of rectangles by ResizedRects (ResizedRect, then EnforceMinimumSize, then
 * SnapEdgesToGrid) or by MovedRects (SnapBoxToGrid, then MovedRect). The caller compares that list
 * with RectsDiffer and applies it with SetBoxRects. The align, stretch, space and nudge commands
 * instead write each box straight through Place. Sums that can leave the int32 range are done in
 * 64 bits and brought back with Clamp32.
 */
#include "model/box_edits.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

namespace quadrata {
namespace {

constexpr int32_t kMinimumWidth = 72;
constexpr int32_t kNarrowWidth = 71;  // this wide or narrower, a box is widened to kMinimumWidth

// Each of these helpers tells whether the handle moves that edge: corner handles move two edges,
// side handles one, and the middle or no handle none.
bool MovesLeft(int handle) {
  return handle == kHandleTopLeft || handle == kHandleBottomLeft || handle == kHandleLeft;
}
bool MovesRight(int handle) {
  return handle == kHandleTopRight || handle == kHandleBottomRight || handle == kHandleRight;
}
bool MovesTop(int handle) {
  return handle == kHandleTopLeft || handle == kHandleTopRight || handle == kHandleTop;
}
bool MovesBottom(int handle) {
  return handle == kHandleBottomRight || handle == kHandleBottomLeft || handle == kHandleBottom;
}
// Handles 0 to 7 are the eight resize grips; kHandleMiddle and kHandleNone fall outside that
// range.
bool IsEdgeHandle(int handle) { return handle >= kHandleTopLeft && handle <= kHandleLeft; }

// Saturates at the int32 limits instead of wrapping, so an edge pushed past the range stops at
// INT32_MIN or INT32_MAX.
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

int32_t Width(const Rect& r) { return r.right - r.left; }
int32_t Height(const Rect& r) { return r.top - r.bottom; }

// The grid line nearest to v, on multiples of the whole-unit cell. The rounding truncates rather than
// floors, so negative values (boxes dragged past the page's left or bottom edge) lean towards the origin.
int32_t SnapToCell(int32_t v, double cell) {
  // With cell 36 and v 95: 95 / 36 + 0.5 = 3.14, so k = 3 and the result is 108. With v -50: -1.39
  // + 0.5 = -0.89, which truncates to 0 rather than -1.
  const double k = std::trunc(v / cell + 0.5);
  // The whole-unit cell is used here, so a cell of 102.857 and k = 3 give 306, not 308.
  return Clamp32(static_cast<int64_t>(k) * static_cast<int64_t>(std::trunc(cell)));
}

// The box's height made whole lines, grown or shrunk at the dragged side.
void FitLines(Rect& r, int handle, int64_t lineHeight, int64_t lines) {
  // The height is measured from the edge that was not dragged, so that edge stays where it was;
  // handles that move neither top nor bottom leave the height alone.
  const int64_t height = lines * lineHeight;
  if (MovesTop(handle))
    r.top = Clamp32(r.bottom + height);
  else if (MovesBottom(handle))
    r.bottom = Clamp32(r.top - height);
}

// The minimum width of a text box. The bottom-left handle widens to the right like the right-side
// handles, so a box dropped there keeps the left edge the user placed.
void FitTextWidth(Rect& r, int handle) {
  if (std::abs(static_cast<int64_t>(r.right) - r.left) > kNarrowWidth) return;
  // Top-left and left grow the box leftwards from its right edge, top and bottom change no width,
  // and every other handle grows it rightwards from its left edge: left 100 and right 150 under
  // the right handle give right 172.
  if (handle == kHandleTopLeft || handle == kHandleLeft)
    r.left = r.right - kMinimumWidth;
  else if (handle != kHandleTop && handle != kHandleBottom)
    r.right = r.left + kMinimumWidth;
}

// One-line boxes (single-line text and upright identifiers): a line high, at least 72 wide.
void FitOneLine(Rect& r, int handle, int32_t fontSize) {
  // One line is fontSize * 10 units (tenths of a point). A size of 0 or less skips the height, but
  // the width minimum still applies.
  if (fontSize > 0) FitLines(r, handle, int64_t{fontSize} * 10, 1);
  FitTextWidth(r, handle);
}

bool TurnedSideways(int32_t rotate) {
  // Negative angles are brought into 0..359 first: -90 % 360 is -90, plus 360 gives 270, which
  // counts as sideways.
  const int32_t turn = ((rotate % 360) + 360) % 360;
  return turn == 90 || turn == 270;
}

// Announces only real changes, so that views do not repaint boxes an edit left where they were.
void Place(FormDocument& doc, Field* box, const Rect& rect) {
  // A null box is skipped.
  if (box && box->rect != rect) doc.SetBoxRect(box, rect);
}

}  // namespace

// The grid is on only when both counts are positive; otherwise the cell sizes stay 0, but the
// offset is still recorded. 10 characters and 6 lines per inch give cells of 72 by 120.
GridCells GridCells::Of(int32_t charactersPerInch, int32_t linesPerInch, int32_t offset) {
  GridCells grid;
  grid.offset = offset;
  if (charactersPerInch > 0 && linesPerInch > 0) {
    grid.on = true;
    grid.cellWidth = 720.0 / charactersPerInch;
    grid.cellHeight = 720.0 / linesPerInch;
  }
  return grid;
}

Rect NormalizedRect(Rect r) {
  if (r.left > r.right) std::swap(r.left, r.right);
  if (r.top < r.bottom) std::swap(r.top, r.bottom);
  return r;
}

int32_t RoundToCells(int32_t delta, double cell) {
  // The negated test also catches a NaN cell, which fails every comparison, so a zero, negative or
  // NaN cell returns the distance unchanged.
  if (!(cell > 0)) return delta;
  // Rounds half away from zero in cells. Cell 36 with delta 50: trunc(1.39 + 0.5) = 1, giving 36;
  // with delta -50: trunc(-1.39 - 0.5) = -1, giving -36. A delta of 0 takes the second branch, but
  // trunc(-0.5) is 0.
  const double k = delta >= 1 ? std::trunc(delta / cell + 0.5) : std::trunc(delta / cell - 0.5);
  // Unlike SnapToCell, this multiplies by the cell before truncating, so cell 102.857 and k = 3
  // give 308.
  return Clamp32(static_cast<int64_t>(std::trunc(k * cell)));
}

Rect MovedRect(const Rect& r, int32_t dx, int32_t dy) {
  Rect moved;
  // Only left and bottom take the offset. Right and top are rebuilt from the old width and height,
  // which are taken as right - left and top - bottom.
  moved.left = r.left + dx;
  moved.bottom = r.bottom + dy;
  moved.right = moved.left + Width(r);
  moved.top = moved.bottom + Height(r);
  return moved;
}

Rect ResizedRect(const Rect& r, int handle, int32_t dx, int32_t dy) {
  Rect resized = r;
  if (MovesLeft(handle)) resized.left += dx;
  if (MovesRight(handle)) resized.right += dx;
  if (MovesTop(handle)) resized.top += dy;
  if (MovesBottom(handle)) resized.bottom += dy;
  // Normalising turns a drag past the opposite edge into a flipped box rather than one with a
  // negative width or height.
  return NormalizedRect(resized);
}

Rect EnforceMinimumSize(const Field& box, Rect rect, int handle) {
  // A move (middle handle) or no handle keeps the rectangle as given.
  if (!IsEdgeHandle(handle)) return rect;

  if (const Text* text = AsText(&box)) {
    if (text->fontSize > 0) {
      const int64_t lineHeight = int64_t{text->fontSize} * 10;
      int64_t lines = 1;
      // A multi-line box keeps at least one line: a box squeezed flat would vanish from the page.
      if (text->multiline)
        lines =
            std::max<int64_t>(1, (std::abs(int64_t{rect.top} - rect.bottom) + lineHeight - 1) / lineHeight);
      // The height is rounded up to whole lines: font 12 gives lines of 120 units, so a dragged
      // height of 250 becomes (250 + 119) / 120 = 3 lines, or 360 units; a single-line box always
      // becomes exactly one line.
      FitLines(rect, handle, lineHeight, lines);
    }
    FitTextWidth(rect, handle);
    return rect;
  }

  if (const Barcode* barcode = AsBarcode(&box)) {
    // Barcodes other than QR codes get no minimum size.
    if (barcode->barcodeType != kQrCode) return rect;
    // A top or bottom drag sets the width from the new height with the left edge fixed; every
    // other edge handle sets the height from the width with the bottom edge fixed.
    if (handle == kHandleTop || handle == kHandleBottom)
      rect.right = rect.left + Height(rect);
    else
      rect.top = rect.bottom + Width(rect);
    return rect;
  }

  if (const CID* cid = AsCid(&box)) {
    if (!TurnedSideways(cid->rotate)) {
      FitOneLine(rect, handle, cid->fontSize);
      return rect;
    }
    // Read from top to bottom or bottom to top: a line wide, at least 72 long.
    if (cid->fontSize > 0) {
      const int64_t lineHeight = int64_t{cid->fontSize} * 10;
      // Sideways, the line height becomes the width, measured from the edge that was not dragged.
      if (MovesLeft(handle))
        rect.left = Clamp32(rect.right - lineHeight);
      else if (MovesRight(handle))
        rect.right = Clamp32(rect.left + lineHeight);
    }
    if (std::abs(int64_t{rect.top} - rect.bottom) <= kNarrowWidth) {
      if (MovesTop(handle))
        rect.top = rect.bottom + kMinimumWidth;
      else if (MovesBottom(handle))
        rect.bottom = rect.top - kMinimumWidth;
    }
  }
  // Boxes of any other kind come back unchanged.
  return rect;
}

Rect SnapEdgesToGrid(Rect rect, int handle, const GridCells& grid) {
  if (!grid.on) return rect;
  if (MovesLeft(handle)) rect.left = SnapToCell(rect.left, grid.cellWidth);
  if (MovesRight(handle)) rect.right = SnapToCell(rect.right, grid.cellWidth);
  // The offset is added after snapping the raw value: with offset 10 and cell height 120, a top at
  // 300 snaps to 360 and becomes 370.
  if (MovesTop(handle)) rect.top = Clamp32(int64_t{grid.offset} + SnapToCell(rect.top, grid.cellHeight));
  if (MovesBottom(handle))
    rect.bottom = Clamp32(int64_t{grid.offset} + SnapToCell(rect.bottom, grid.cellHeight));
  return rect;
}

Rect SnapBoxToGrid(Rect rect, const GridCells& grid, bool keepX, bool keepY) {
  if (!grid.on) return rect;
  // Width and height are taken before snapping, so the box keeps its size when its left and bottom
  // move.
  const int32_t width = Width(rect);
  const int32_t height = Height(rect);
  if (!keepX) rect.left = SnapToCell(rect.left, grid.cellWidth);
  if (!keepY) rect.bottom = Clamp32(int64_t{grid.offset} + SnapToCell(rect.bottom, grid.cellHeight));
  rect.right = rect.left + width;
  rect.top = rect.bottom + height;
  return rect;
}

std::vector<Rect> MovedRects(const std::vector<Field*>& boxes, int32_t dx, int32_t dy, const GridCells& grid,
                             bool keepX, bool keepY) {
  std::vector<Rect> rects;
  rects.reserve(boxes.size());
  for (const Field* box : boxes)
    rects.push_back(MovedRect(SnapBoxToGrid(box->rect, grid, keepX, keepY), dx, dy));
  return rects;
}

std::vector<Rect> ResizedRects(const std::vector<Field*>& boxes, int handle, int32_t dx, int32_t dy,
                               const GridCells& grid) {
  std::vector<Rect> rects;
  rects.reserve(boxes.size());
  // The distance is rounded once for the whole selection, so every box's edges move by the same
  // number of cells.
  if (grid.on) {
    dx = RoundToCells(dx, grid.cellWidth);
    dy = RoundToCells(dy, grid.cellHeight);
  }
  for (const Field* box : boxes) {
    // A non-edge handle copies each rectangle unchanged, so the result still lines up index for
    // index with boxes.
    if (!IsEdgeHandle(handle)) {
      rects.push_back(box->rect);
      continue;
    }
    // Grid snapping runs last, so the handle's edges end on grid lines even where the minimum size
    // has just moved them.
    const Rect rect = EnforceMinimumSize(*box, ResizedRect(box->rect, handle, dx, dy), handle);
    rects.push_back(SnapEdgesToGrid(rect, handle, grid));
  }
  return rects;
}

bool RectsDiffer(const std::vector<Field*>& boxes, const std::vector<Rect>& rects) {
  // Only the first min(boxes, rects) entries are compared; extra entries on either side are
  // ignored. SetBoxRects pairs them the same way.
  for (size_t i = 0; i < boxes.size() && i < rects.size(); ++i)
    if (!(boxes[i]->rect == rects[i])) return true;
  return false;
}

void SetBoxRects(FormDocument& doc, const std::vector<Field*>& boxes, const std::vector<Rect>& rects) {
  for (size_t i = 0; i < boxes.size() && i < rects.size(); ++i) Place(doc, boxes[i], rects[i]);
}

void AlignBoxes(FormDocument& doc, const std::vector<Field*>& boxes, const Field& reference, int mode) {
  const Rect& ref = reference.rect;
  for (Field* box : boxes) {
    // Null entries and the reference itself are skipped, so the reference may or may not be in the
    // list.
    if (!box || box == &reference) continue;
    const Rect& r = box->rect;
    switch (mode) {
      case kAlignTops:
        // Only the position changes: with ref.top 800 and a box from 600 to 700, the box moves up
        // by 100 to 700..800.
        Place(doc, box, MovedRect(r, 0, ref.top - r.top));
        break;
      case kAlignBottoms:
        Place(doc, box, MovedRect(r, 0, ref.bottom - r.bottom));
        break;
      case kAlignLefts:
        Place(doc, box, MovedRect(r, ref.left - r.left, 0));
        break;
      case kAlignRights:
        Place(doc, box, MovedRect(r, ref.right - r.right, 0));
        break;
      default:
        // No box has been placed when this is reached, because an unknown mode stops the loop at
        // the first box it would handle.
        return;
    }
  }
}

void StretchBoxes(FormDocument& doc, const std::vector<Field*>& boxes, const Field& reference, int mode) {
  const Rect& ref = reference.rect;
  for (Field* box : boxes) {
    if (!box || box == &reference) continue;
    // A turned identifier's width is its line height, which stretching would break.
    if (const CID* cid = AsCid(box); cid && TurnedSideways(cid->rotate)) continue;
    Rect r = box->rect;
    switch (mode) {
      case kStretchSameWidth:
        // Same width keeps the box's left edge and moves its right edge.
        r.right = r.left + Width(ref);
        break;
      case kStretchSameSides:
        r.left = ref.left;
        r.right = ref.right;
        break;
      case kStretchSameLeft:
        r.left = ref.left;
        break;
      case kStretchSameRight:
        r.right = ref.right;
        break;
      default:
        return;
    }
    Place(doc, box, r);
  }
}

void SpaceBoxes(FormDocument& doc, const std::vector<Field*>& boxes, bool vertical) {
  std::vector<Field*> sorted;
  for (Field* box : boxes)
    if (box) sorted.push_back(box);
  // With two boxes there is no middle box to move, and both ends stay.
  if (sorted.size() < 3) return;
  // Tied edges keep their selection order, which decides which tied box ends up first or last.
  std::stable_sort(sorted.begin(), sorted.end(), [vertical](const Field* a, const Field* b) {
    return vertical ? a->rect.top < b->rect.top : a->rect.left < b->rect.left;
  });

  const Rect& first = sorted.front()->rect;
  const Rect& last = sorted.back()->rect;
  // The space left for gaps is the span from the first box's near edge to the last box's far edge,
  // less every box's size. Four boxes 50 wide spanning 0..412 leave 212 for 3 gaps: h = 70, r = 2,
  // so the gaps are 71, 71 and 70.
  int64_t gap = vertical ? int64_t{last.top} - first.bottom : int64_t{last.right} - first.left;
  for (const Field* box : sorted) gap -= vertical ? Height(box->rect) : Width(box->rect);
  const int64_t n = static_cast<int64_t>(sorted.size()) - 1;
  const int64_t h = gap / n;  // truncates toward zero, so the remainder carries the gap's sign
  const int64_t r = gap - h * n;
  // A negative gap (the boxes together longer than the span) takes one unit off the first gaps
  // instead: -7 over 3 gaps gives -3, -2 and -2.
  const int64_t extra = r < 0 ? -1 : 1;

  for (size_t i = 1; i + 1 < sorted.size(); ++i) {
    const Rect& pred = sorted[i - 1]->rect;
    // Each middle box is placed from its predecessor's new far edge, so steps add up; the final
    // gap to the fixed last box takes what is left.
    const int64_t step = h + (static_cast<int64_t>(i) <= std::abs(r) ? extra : 0);
    const Rect& cur = sorted[i]->rect;
    if (vertical)
      Place(doc, sorted[i], MovedRect(cur, 0, Clamp32(pred.top + step - cur.bottom)));
    else
      Place(doc, sorted[i], MovedRect(cur, Clamp32(pred.right + step - cur.left), 0));
  }
}

void NudgeBoxes(FormDocument& doc, const std::vector<Field*>& boxes, int dx, int dy, bool shift,
                const GridCells& grid) {
  // On the grid a step is one whole-unit cell whatever Shift says: a cell of 102.857 steps 102
  // units.
  const int32_t stepX = grid.on ? static_cast<int32_t>(std::trunc(grid.cellWidth)) : (shift ? 10 : 5);
  const int32_t stepY = grid.on ? static_cast<int32_t>(std::trunc(grid.cellHeight)) : (shift ? 10 : 5);
  for (Field* box : boxes) {
    if (!box) continue;
    // With the grid off SnapBoxToGrid returns the rectangle unchanged, so the box moves from where
    // it is.
    const Rect snapped = SnapBoxToGrid(box->rect, grid);
    Place(doc, box, MovedRect(snapped, dx * stepX, dy * stepY));
  }
}

}  // namespace quadrata
