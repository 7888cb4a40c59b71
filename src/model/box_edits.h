#pragma once

#include <cstdint>
#include <vector>

#include "model/field.h"
#include "model/form_document.h"

namespace quadrata {

// The editing tools' geometry: what a dragged handle, a move, the grid and the minimum sizes do to a
// box's rectangle, and the align, stretch, space and nudge commands. Rectangles are in logical units
// (tenths of a point, y growing upwards, top >= bottom once normalised). Every change of a box in the
// form goes through FormDocument::SetBoxRect, so that views hear of it; recording undo is the caller's.

// The grabbed part of a box, numbered as the rectangle trackers number their hit codes.
enum BoxHandle : int {
  kHandleNone = -1,
  kHandleTopLeft = 0,
  kHandleTopRight = 1,
  kHandleBottomRight = 2,
  kHandleBottomLeft = 3,
  kHandleTop = 4,
  kHandleRight = 5,
  kHandleBottom = 6,
  kHandleLeft = 7,
  kHandleMiddle = 8,
};

// Grid units: cells of 720 / characters per inch by 720 / lines per inch logical units, the rows
// shifted up by offset. Off (every snap leaves values alone) unless both counts are positive.
struct GridCells {
  bool on = false;
  double cellWidth = 0;   // not truncated
  double cellHeight = 0;  // not truncated
  int32_t offset = 0;

  static GridCells Of(int32_t charactersPerInch, int32_t linesPerInch, int32_t offset);
};

// left <= right and top >= bottom.
Rect NormalizedRect(Rect r);

// A dragged distance rounded to whole cells of the given size: trunc(k * cell) with
// k = trunc(delta / cell + 0.5) when delta >= 1, else trunc(delta / cell - 0.5).
int32_t RoundToCells(int32_t delta, double cell);

// The rectangle moved by (dx, dy) with its size kept: left and bottom move, right and top follow.
Rect MovedRect(const Rect& r, int32_t dx, int32_t dy);

// The edges of the handle moved by dx and dy (0 left and top, 1 right and top, 2 right and bottom,
// 3 left and bottom, 4 top, 5 right, 6 bottom, 7 left), then normalised.
Rect ResizedRect(const Rect& r, int handle, int32_t dx, int32_t dy);

// The box's minimum size applied to rect for the handle that was dragged: text boxes are whole lines
// high (one line unless multi-line) and at least 72 units wide; QR codes stay square; company
// identifiers are one line across their reading direction and 72 units along it when shorter.
// Other barcodes are left alone.
Rect EnforceMinimumSize(const Field& box, Rect rect, int handle);

// Grid units only: the edges of the handle placed on the nearest grid line (vertical edges on
// multiples of trunc(cellWidth), horizontal ones on offset + multiples of trunc(cellHeight)).
Rect SnapEdgesToGrid(Rect rect, int handle, const GridCells& grid);

// Grid units only: the rectangle's left and bottom placed on the nearest grid lines, its size kept;
// keepX / keepY leave that direction alone (the mouse did not move in it).
Rect SnapBoxToGrid(Rect rect, const GridCells& grid, bool keepX = false, bool keepY = false);

// Where a finished move or resize of the selection puts each box, from the anchor to the last point
// of the gesture (in the order of boxes). A move shifts every box by (dx, dy), from whole cells in
// grid units (SnapBoxToGrid first, keepX / keepY as there). A resize (handle 0-7; others change
// nothing) moves the handle's edges of every box by the distance, rounded to whole cells in grid
// units, then applies EnforceMinimumSize and SnapEdgesToGrid.
std::vector<Rect> MovedRects(const std::vector<Field*>& boxes, int32_t dx, int32_t dy,
                             const GridCells& grid = {}, bool keepX = false, bool keepY = false);
std::vector<Rect> ResizedRects(const std::vector<Field*>& boxes, int handle, int32_t dx, int32_t dy,
                               const GridCells& grid);
// Whether some box would change, so that a gesture that changes nothing records nothing.
bool RectsDiffer(const std::vector<Field*>& boxes, const std::vector<Rect>& rects);
// Gives each box its rectangle through the form.
void SetBoxRects(FormDocument& doc, const std::vector<Field*>& boxes, const std::vector<Rect>& rects);

// The align tool: every box but the reference takes the reference's edge, its size kept.
enum AlignMode : int { kAlignTops = 0, kAlignBottoms = 1, kAlignLefts = 2, kAlignRights = 3 };
void AlignBoxes(FormDocument& doc, const std::vector<Field*>& boxes, const Field& reference, int mode);

// The stretch tool: every box but the reference (and company identifiers turned by 90 or 270 degrees)
// takes the reference's width, both its sides, its left or its right.
enum StretchMode : int {
  kStretchSameWidth = 0,
  kStretchSameSides = 1,
  kStretchSameLeft = 2,
  kStretchSameRight = 3
};
void StretchBoxes(FormDocument& doc, const std::vector<Field*>& boxes, const Field& reference, int mode);

// The space tool: the first and last boxes (by left edge, or by top edge when vertical; ties keep their
// order) stay, and the boxes between are placed at equal gaps, the remainder of the division given one
// unit at a time to the first gaps. Fewer than three boxes are left alone.
void SpaceBoxes(FormDocument& doc, const std::vector<Field*>& boxes, bool vertical);

// The arrow keys: every box snapped to the grid (grid units) and moved by one cell, else by 5 units
// (10 with Shift). dx and dy are -1, 0 or 1 (y upwards).
void NudgeBoxes(FormDocument& doc, const std::vector<Field*>& boxes, int dx, int dy, bool shift,
                const GridCells& grid);

}  // namespace quadrata
