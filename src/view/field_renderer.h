#pragma once

#include <QColor>
#include <cstdint>
#include <string>

#include "framework/dc_mapping.h"

namespace quadrata {

class CTamDC;
class CID;
class Field;
class FontMetricsCache;
class Text;

// A colour as a COLORREF word (0x00BBGGRR), the form the colour table is kept in; ColorFromColorRef
// turns one into a QColor.
constexpr uint32_t RgbRef(uint32_t red, uint32_t green, uint32_t blue) {
  return (red & 0xFF) | ((green & 0xFF) << 8) | ((blue & 0xFF) << 16);
}

inline constexpr uint32_t kColorLeftJustified = RgbRef(0, 0, 255);
inline constexpr uint32_t kColorRightJustified = RgbRef(255, 0, 0);
inline constexpr uint32_t kColorCentred = RgbRef(255, 0, 255);
inline constexpr uint32_t kColorDecimal = RgbRef(0, 192, 0);
inline constexpr uint32_t kColorDecimalNoPoint = RgbRef(0, 100, 0);
inline constexpr uint32_t kColorBarcode = RgbRef(255, 128, 0);
inline constexpr uint32_t kColorJustifyFillLeft = RgbRef(153, 216, 234);
inline constexpr uint32_t kColorValidationRule = RgbRef(255, 0, 255);
inline constexpr uint32_t kColorValidationReadOnly = RgbRef(255, 194, 14);
inline constexpr uint32_t kColorFontLocked = RgbRef(0, 255, 0);
inline constexpr uint32_t kColorFontFree = RgbRef(255, 255, 0);
inline constexpr uint32_t kColorGridScreen = RgbRef(192, 192, 192);
inline constexpr uint32_t kColorGridPrint = RgbRef(0, 0, 255);
inline constexpr uint32_t kColorWalkHighlight = RgbRef(255, 255, 128);

// The scale every caller passes: font sizes in points to logical units (tenths of a point).
inline constexpr int32_t kPointsToLogical = 10;

// Bits of the text-align setting: which ticks a marked box shows beyond its edges.
inline constexpr uint32_t kTickBeyondStart = 1;  // along the baseline, past the start of the text
inline constexpr uint32_t kTickBeyondEnd = 2;    // along the baseline, past the end of the text
inline constexpr uint32_t kTickAbove = 4;        // across the text, past its top
inline constexpr uint32_t kTickBelow = 8;        // across the text, past its bottom

// What field-walk mode shows in a visible company-identifier box.
inline constexpr const char* kCidSampleText = "COMPANY IDENTIFIER";

// Outline and text colour of a text box's justification (0-4); identifier boxes use codes 0-2. Codes
// outside the table are drawn as left justified.
QColor JustificationColor(int32_t justification);

// True for the counter box, which no display mode draws.
bool IsCounterBox(const Field& field);

// Every drawing of a box uses its own font: a box without a face name is drawn in "Arial", one without
// a size (0 or less) at 10 points.

// Design mode's drawing of one box (also used over printed pages, with no text-align ticks): outline
// and label in the justification colour, check-box or multi-line mark, and the text-align ticks of
// textAlignBits (kTick*) reaching textAlignChars characters beyond the box. scale is kPointsToLogical;
// ordinal is the box's position among the page's boxes, whose number label style 3 shows.
void DrawField(CTamDC& dc, FontMetricsCache& metrics, const Field& field, int32_t scale, int labelStyle,
               uint32_t textAlignBits, int32_t textAlignChars, int32_t ordinal);

// Justification mode: the box filled in its justification colour (a pale blue for left) and outlined in
// black, with its marks and its name without "box" in black, which reads on every fill.
void DrawJustification(CTamDC& dc, const Text& text, int32_t scale);

// Validation mode: magenta for a box with a rule or required, amber for a read-only box without either;
// an editable box without a rule is left alone.
void DrawValidation(CTamDC& dc, const Text& text);

// Fonts mode: a visible text box green when its font is locked, else yellow; a visible identifier box
// yellow. Other boxes are left alone.
void DrawFonts(CTamDC& dc, const Field& field);

// Field-walk mode: the sample text in the box's font and justification colour, each character at its
// advance from the cache; a decimal box's "." starts at the right edge (for decimal without point the
// "." is shown as a space).
void DrawSample(CTamDC& dc, FontMetricsCache& metrics, const Text& text, const std::string& sample,
                int32_t scale);
// The same for an identifier box, in its font, justification and rotation.
void DrawCidSample(CTamDC& dc, FontMetricsCache& metrics, const CID& cid, const std::string& sample,
                   int32_t scale);

// Field walk's mark around the current box.
void DrawWalkHighlight(CTamDC& dc, const Field& field);

// The character grid over a page of pageWidth x pageHeight logical units with its row and column
// numbers. On screen (printing false) the lines stop a little beyond visibleLogical (any orientation)
// and suppressNumbers leaves the numbers out; printing draws everything. Where a number row crosses a
// number column the column number is shown and the row number is left out.
void DrawGrid(CTamDC& dc, int32_t pageWidth, int32_t pageHeight, const QColor& color, bool printing,
              int32_t gridCharsPerInch, int32_t gridLinesPerInch, const DcRect& visibleLogical,
              bool suppressNumbers);

// How the page view paints its boxes at the moment.
struct BoxPaintSettings {
  int displayMode = 0;  // 0 design, 1 field walk, 2 validation, 3 fonts, 4 justification
  int labelStyle = 0;
  int fillStyle = 0;
  bool textAlignAllowed = false;  // the view-wide switch; a box also needs its own mark
  uint32_t textAlignExtendType = 2;
  int32_t textAlignCharacters = 1;
};

// One box as the page view paints it in the current display mode; the counter box is skipped.
void PaintBox(CTamDC& dc, FontMetricsCache& metrics, const Field& field, const BoxPaintSettings& settings,
              int32_t ordinal);

}  // namespace quadrata
