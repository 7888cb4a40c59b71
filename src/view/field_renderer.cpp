/*
 * Paints form boxes on a tam DC in one of several display modes: outlines with labels, filled-in
 * samples, and validation, font and justification colouring. It also draws the character grid and
 * a walk highlight. PaintBox chooses what to draw from the display mode. The text paths build a
 * font with MakeFont, place the text with BoxFrame, and draw it with DrawAnchoredText. BoxFrame
 * turns box-relative along/up distances into logical points for quarter turns. Characters can be
 * placed from FontMetricsCache advances, so drawn samples line up with the widths used to build
 * them. Box rectangles treat a larger logical y as higher.
 */
#include "view/field_renderer.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>
#include <QTransform>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "framework/tam_dc.h"
#include "model/field.h"
#include "model/form_document.h"
#include "view/barcode_symbol.h"
#include "view/font_metrics_cache.h"
#include "view/sample_text.h"

namespace quadrata {
namespace {

// Far enough that no text reaches the far side of a rectangle opened from its anchor.
constexpr int32_t kFar = 100000;
// Size in points used when a box sets none.
constexpr int32_t kDefaultFontSize = 10;
// Sizes beyond any page are drawn at this size, which keeps every logical length inside 32 bits.
constexpr int32_t kLargestFontSize = 1000;
// Upper bound on the character count that stretches the text-align ticks.
constexpr int32_t kMostTickCharacters = 1000;
// A box without a face name is drawn, and measured, in the face the forms use most.
const char* const kDefaultFace = "Arial";
// A rotated text larger than this (at an absurd zoom) is not drawn rather than allocating without bound.
constexpr qint64 kMaxTextImagePixels = qint64{32} << 20;

// Stand-ins for the Wingdings check mark (252) and multi-line mark (50), from a face that has both.
const char* const kSymbolFace = "DejaVu Sans";
constexpr char16_t kCheckMark = 0x2714;      // heavy check mark
constexpr char16_t kMultiLineMark = 0x2261;  // three bars, read as lines of text

const QColor kBlack(0, 0, 0);

// How a text is placed against its anchor point: it starts there, ends there, or is centred on it.
enum class Align { Left, Right, Centre };

// Where a text is drawn from: the point the text's cell bottom (or baseline) stands on, at its start,
// end or middle, turned counterclockwise by `rotation` degrees.
struct Anchor {
  DcPoint point;
  Align align = Align::Left;
  bool baseline = false;
  int rotation = 0;
};

// Normalises to 0-359 and keeps only quarter turns: -90 becomes 270, and 45 is drawn unturned.
int QuarterTurn(int rotate) {
  const int degrees = ((rotate % 360) + 360) % 360;
  return degrees % 90 == 0 ? degrees : 0;
}

// A box seen from its text: s runs along the text from where left-justified text starts, t runs up
// from the edge the text stands on. The text stands on the bottom edge unturned and on the right, top
// or left edge turned by 90, 180 or 270 degrees.
class BoxFrame {
 public:
  // The corners may come in either order: left and right are the smaller and larger x, top is the
  // larger y.
  BoxFrame(const Rect& rect, int rotation)
      : rotation_(rotation),
        left_(std::min(rect.left, rect.right)),
        top_(std::max(rect.top, rect.bottom)),
        right_(std::max(rect.left, rect.right)),
        bottom_(std::min(rect.top, rect.bottom)) {}

  bool Sideways() const { return rotation_ == 90 || rotation_ == 270; }
  // Lengths use 64 bits, so a rectangle spanning the whole 32-bit range cannot overflow.
  int64_t Width() const { return int64_t{right_} - left_; }
  int64_t Height() const { return int64_t{top_} - bottom_; }
  int64_t Length() const { return Sideways() ? Height() : Width(); }
  int64_t Depth() const { return Sideways() ? Width() : Height(); }

  // Example: for a box with left 0, bottom 0, right 100 and top 50 at 90 degrees, Map(10, 5) is
  // (95, 10). The text runs up its right edge and stands on it.
  DcPoint Map(int64_t s, int64_t t) const {
    const auto at = [](int64_t value) { return static_cast<int32_t>(value); };
    switch (rotation_) {
      case 90:
        return {at(right_ - t), at(bottom_ + s)};
      case 180:
        return {at(right_ - s), at(top_ - t)};
      case 270:
        return {at(left_ + t), at(top_ - s)};
      default:
        return {at(left_ + s), at(bottom_ + t)};
    }
  }

  Anchor AnchorFor(Align align, bool baseline) const {
    // Left-aligned text anchors at the start of the standing edge, right-aligned at its end and
    // centred at its middle; t is 0 in each case.
    const int64_t along = align == Align::Left ? 0 : align == Align::Right ? Length() : Length() / 2;
    return {Map(along, 0), align, baseline, rotation_};
  }

 private:
  int rotation_;
  int32_t left_;
  int32_t top_;
  int32_t right_;
  int32_t bottom_;
};

// points is the size as set, clamped to a default; height is points times the scale, in logical
// units.
struct BoxFont {
  std::string face;
  int32_t points = kDefaultFontSize;
  int32_t height = 0;  // logical em height
  bool bold = false;
  bool italic = false;
};

// A size of 0 or less is "not set", drawn at the model's default size.
BoxFont MakeFont(const std::string& face, int32_t size, bool bold, bool italic, int32_t scale) {
  // Example: size 0 gives 10 points and size 2000 gives 1000. The scale is clamped to 1-100, so
  // scale 20 at 10 points gives height 200.
  const int32_t points = size > 0 ? std::min(size, kLargestFontSize) : kDefaultFontSize;
  return {face.empty() ? kDefaultFace : face, points, points * std::clamp(scale, 1, 100), bold, italic};
}

void SelectBoxFont(CTamDC& dc, const BoxFont& font) {
  dc.SelectFont(font.face, -font.height, font.bold, font.italic, false);
}

const FontMetricsEntry& MetricsOf(FontMetricsCache& metrics, const BoxFont& font) {
  return metrics.Get(font.face, font.height, font.italic, font.bold);
}

// A character with no positive advance, such as one missing from the font, takes the width of 'X'.
int32_t AdvanceOrX(const FontMetricsEntry& metrics, unsigned char byte) {
  const int32_t advance = metrics.Advance(byte);
  return advance > 0 ? advance : metrics.Advance('X');
}

std::vector<int32_t> Advances(const FontMetricsEntry& metrics, const std::string& text) {
  std::vector<int32_t> advances;
  advances.reserve(text.size());
  for (char c : text) advances.push_back(AdvanceOrX(metrics, static_cast<unsigned char>(c)));
  return advances;
}

// Justifications 1, 3 and 4 align right and 2 centres. 0 and any unknown value align left.
Align TextAlign(int32_t justification) {
  switch (justification) {
    case 1:
    case 3:
    case 4:
      return Align::Right;
    case 2:
      return Align::Centre;
    default:
      return Align::Left;
  }
}

// CID boxes know only right (1) and centre (2); every other value, 3 and 4 included, aligns left.
Align CidAlign(int32_t justification) {
  return justification == 1 ? Align::Right : justification == 2 ? Align::Centre : Align::Left;
}

// Values other than 1 and 2 use the left-justified colour.
QColor CidColor(int32_t justification) {
  return JustificationColor(justification == 1 || justification == 2 ? justification : 0);
}

// +1 when logical y grows up the device, -1 when it grows down.
int32_t UpSign(const CTamDC& dc) {
  // Compares the device y of logical 0 and of kFar: if the higher logical point lands higher on
  // the device, logical y grows up.
  return dc.LPtoDP(DcPoint{0, kFar}).y < dc.LPtoDP(DcPoint{0, 0}).y ? 1 : -1;
}

// The DC draws text into rectangles only; a rectangle opened from the anchor in the text's direction,
// with its bottom on the cell bottom, puts the text where an anchored GDI text goes.
void DrawUprightText(CTamDC& dc, const QString& text, const Anchor& anchor,
                     const std::vector<int32_t>& advances) {
  const int32_t up = UpSign(dc);
  // For a baseline anchor the cell bottom is lowered by the font's descent, converted from device
  // to logical units, so the baseline lands on the anchor.
  int32_t bottom = anchor.point.y;
  if (anchor.baseline) {
    const QFontMetricsF metrics(dc.RealizedFont());
    bottom -= up * dc.Mapping().ScaleHeightToLogical(static_cast<int32_t>(std::lround(metrics.descent())));
  }
  // The rectangle reaches kFar toward the text's top. With bottom alignment the text sits on its
  // bottom edge whatever the mapping's direction.
  const int32_t top = bottom + up * kFar;
  constexpr uint32_t kLine = kDtSingleLine | kDtNoClip | kDtBottom;
  const int32_t x = anchor.point.x;
  // Without advances, the text's own spacing is used. The alignment comes from the DT flag, in a
  // rectangle opened on the proper side of x.
  if (advances.empty()) {
    switch (anchor.align) {
      case Align::Left:
        dc.DrawText(text, DcRect{x, top, x + kFar, bottom}, kLine | kDtLeft);
        return;
      case Align::Right:
        dc.DrawText(text, DcRect{x - kFar, top, x, bottom}, kLine | kDtRight);
        return;
      case Align::Centre:
        dc.DrawText(text, DcRect{x - kFar, top, x + kFar, bottom}, kLine | kDtCenter);
        return;
    }
  }
  int64_t total = 0;
  for (int32_t advance : advances) total += advance;
  // The pen starts the full width before x for right-aligned text and half of it for centred.
  // Example: advances 60, 60, 60 give a total of 180, so centred text starts at x-90.
  int64_t pen = x - (anchor.align == Align::Right ? total : anchor.align == Align::Centre ? total / 2 : 0);
  for (qsizetype i = 0; i < text.size(); ++i) {
    const auto left = static_cast<int32_t>(pen);
    // Each character gets its own rectangle at its pen position, so the spacing follows the
    // measured advances rather than the font. fromLatin1 gives one QChar per byte, so indexes
    // match.
    dc.DrawText(QString(text[i]), DcRect{left, top, left + kFar, bottom}, kLine | kDtLeft);
    pen += advances[static_cast<std::size_t>(i)];
  }
}

// The DC has no turned text: the text is drawn turned into an image of exactly its device size, which
// the DC then places without scaling.
void DrawTurnedText(CTamDC& dc, const QString& text, const Anchor& anchor, const QColor& color,
                    const std::vector<int32_t>& advances) {
  const QFont font = dc.RealizedFont();
  const QFontMetricsF metrics(font);
  const bool sideways = anchor.rotation == 90 || anchor.rotation == 270;
  const DcMapping& mapping = dc.Mapping();
  // Logical lengths along the text become device lengths. A sideways text runs vertically on the
  // device, so it uses the height scale.
  const auto toDevice = [&](int64_t logical) {
    const auto length = static_cast<int32_t>(logical);
    return static_cast<qreal>(sideways ? mapping.ScaleHeightToDevice(length)
                                       : mapping.ScaleWidthToDevice(length));
  };
  std::vector<qreal> starts;
  qreal total = 0;
  if (advances.empty()) {
    // Without advances the width is the realised font's own, already in device units.
    total = metrics.horizontalAdvance(text);
  } else {
    int64_t pen = 0;
    for (int32_t advance : advances) {
      // starts holds each character's device offset from the pen start, taken from the running
      // logical sum.
      starts.push_back(toDevice(pen));
      pen += advance;
    }
    total = toDevice(pen);
  }
  // Start of the text relative to the anchor, which is the origin of the unturned layout.
  const qreal x0 = anchor.align == Align::Left ? 0 : anchor.align == Align::Right ? -total : -total / 2;
  // In the image y runs down, so -descent raises the baseline until the cell bottom sits on the
  // anchor.
  const qreal baseY = anchor.baseline ? 0 : -metrics.descent();
  const qreal pad = metrics.height() / 2;  // room for italic and accent overhangs
  // The cell encloses the unturned text around the origin, padded on every side.
  const QRectF cell(x0 - pad, baseY - metrics.ascent() - pad, total + 2 * pad,
                    metrics.ascent() + metrics.descent() + 2 * pad);
  const DcPoint origin = dc.LPtoDP(anchor.point);
  QTransform place;
  place.translate(origin.x, origin.y);
  // Counterclockwise on a screen whose y runs down.
  place.rotate(-anchor.rotation);
  // Device rectangle that holds the turned cell; it sets the image size.
  const QRect bounds = place.mapRect(cell).toAlignedRect();
  // An empty rectangle, or one above kMaxTextImagePixels, draws nothing.
  if (bounds.isEmpty() || qint64{bounds.width()} * bounds.height() > kMaxTextImagePixels) return;

  QImage image(bounds.size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  {
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    // The painter turns about the anchor, then shifts so the bounds' top-left corner is pixel
    // (0,0) of the image.
    painter.setTransform(place * QTransform::fromTranslate(-bounds.left(), -bounds.top()));
    painter.setFont(font);
    painter.setPen(color);
    if (advances.empty()) {
      painter.drawText(QPointF(x0, baseY), text);
    } else {
      for (qsizetype i = 0; i < text.size(); ++i) {
        painter.drawText(QPointF(x0 + starts[static_cast<std::size_t>(i)], baseY), QString(text[i]));
      }
    }
  }
  // The image's device corners are converted back to logical units, so DrawImage places it at
  // exactly one image pixel per device pixel.
  const DcPoint topLeft = dc.DPtoLP(DcPoint{bounds.left(), bounds.top()});
  const DcPoint bottomRight =
      dc.DPtoLP(DcPoint{bounds.left() + bounds.width(), bounds.top() + bounds.height()});
  dc.DrawImage(image, DcRect{topLeft.x, topLeft.y, bottomRight.x, bottomRight.y});
}

// Text in the selected font at an anchor; `advances` (logical, one per character) place each character
// explicitly, an empty list leaves the spacing to the font.
void DrawAnchoredText(CTamDC& dc, const QString& text, const Anchor& anchor, const QColor& color,
                      const std::vector<int32_t>& advances = {}) {
  if (text.isEmpty()) return;
  // Transparent background mode, so only the glyphs are painted over the box.
  dc.SetBkMode(BkMode::Transparent);
  dc.SetTextColor(color);
  if (anchor.rotation == 0) {
    DrawUprightText(dc, text, anchor, advances);
  } else {
    DrawTurnedText(dc, text, anchor, color, advances);
  }
}

void DrawLine(CTamDC& dc, DcPoint from, DcPoint to) {
  dc.MoveTo(from.x, from.y);
  dc.LineTo(to.x, to.y);
}

// Where the across-the-text ticks stand: the face's left overhang, taken through thousandths of the em
// as the form filler measures it.
int32_t TickOffset(int32_t fontBoxLeft, int32_t points) {
  // Example: fontBoxLeft -50 at 10 points gives an em of 100. perMille is -500, its magnitude 500,
  // and the offset trunc(10 * 0.5 * 10) = 50.
  const double em = points * 10.0;
  const auto perMille = static_cast<int64_t>(std::trunc(fontBoxLeft / em * 1000));
  return static_cast<int32_t>(std::trunc(points * (static_cast<double>(std::llabs(perMille)) * 0.001) * 10));
}

// Ticks in the current pen, turned with the text.
void DrawTextAlignTicks(CTamDC& dc, const BoxFrame& frame, const FontMetricsEntry& metrics,
                        const BoxFont& font, uint32_t bits, int32_t characters) {
  // The count is clamped to 0-1000. along is that many 'X' widths and across that many em heights.
  const int64_t count = std::clamp(characters, 0, kMostTickCharacters);
  const int64_t along = count * AdvanceOrX(metrics, 'X');
  const int64_t across = count * font.height;
  const int64_t length = frame.Length();
  const int64_t depth = frame.Depth();
  // Along-the-text ticks lie at the descent above the standing edge. Beyond-end runs from the
  // start to `along` past the end; beyond-start runs from the end to `along` before the start.
  if (bits & kTickBeyondEnd)
    DrawLine(dc, frame.Map(0, metrics.descent), frame.Map(length + along, metrics.descent));
  if (bits & kTickBeyondStart)
    DrawLine(dc, frame.Map(length, metrics.descent), frame.Map(-along, metrics.descent));
  const int32_t offset = TickOffset(metrics.fontBoxLeft, font.points);
  // Across-the-text ticks stand at the overhang offset. "Above" runs from the standing edge to
  // `across` past the far edge; "below" runs from the far edge to `across` under the standing
  // edge.
  if (bits & kTickAbove) DrawLine(dc, frame.Map(offset, 0), frame.Map(offset, depth + across));
  if (bits & kTickBelow) DrawLine(dc, frame.Map(offset, depth), frame.Map(offset, -across));
}

void DrawMarks(CTamDC& dc, const Text& text, const Anchor& anchor, const QColor& color, int32_t height) {
  // Only checkbox or multi-line boxes get a mark; the check mark wins when a box is both.
  if (!text.checkbox && !text.multiline) return;
  // The symbol face replaces the selected font, so callers select the box font again afterwards.
  dc.SelectFont(QString::fromLatin1(kSymbolFace), -height, false, false, false);
  DrawAnchoredText(dc, QString(QChar(text.checkbox ? kCheckMark : kMultiLineMark)), anchor, color);
}

void DrawTextBox(CTamDC& dc, FontMetricsCache& metrics, const Text& text, int32_t scale, int labelStyle,
                 uint32_t textAlignBits, int32_t textAlignChars, int32_t ordinal) {
  const BoxFont font = MakeFont(text.fontName, text.fontSize, text.bold, text.italic, scale);
  // The justification colour serves for the outline, the mark and the label alike.
  const QColor color = JustificationColor(text.justification);
  const BoxFrame frame(text.rect, 0);
  // verticalAlignment 1 stands the label on its baseline; any other value stands it on the cell
  // bottom.
  const Anchor anchor = frame.AnchorFor(TextAlign(text.justification), text.verticalAlignment == 1);
  dc.SelectPen(PenStyle::Solid, 0, color);
  dc.SelectNullBrush();
  dc.Rectangle(text.rect.left, text.rect.top, text.rect.right, text.rect.bottom);
  DrawMarks(dc, text, anchor, color, font.height);
  if (textAlignBits != 0) {
    DrawTextAlignTicks(dc, frame, MetricsOf(metrics, font), font, textAlignBits, textAlignChars);
  }
  // Selected after the marks and ticks, because DrawMarks switched the DC to the symbol face.
  SelectBoxFont(dc, font);
  DrawAnchoredText(dc, QString::fromLatin1(LabelText(text.ref, ordinal, labelStyle)), anchor, color);
}

void DrawBarcodeBox(CTamDC& dc, const Barcode& barcode, int32_t scale, int labelStyle) {
  const QColor color = ColorFromColorRef(kColorBarcode);
  dc.SelectPen(PenStyle::Solid, 0, color);
  dc.SelectNullBrush();
  dc.Rectangle(barcode.rect.left, barcode.rect.top, barcode.rect.right, barcode.rect.bottom);
  // Barcode labels always use Courier New at ten times the scale, whatever font the box sets,
  // anchored unturned at the bottom-left.
  dc.SelectFont(QStringLiteral("Courier New"), -(scale * 10), false, false, false);
  const Anchor anchor = BoxFrame(barcode.rect, 0).AnchorFor(Align::Left, false);
  DrawAnchoredText(dc, QString::fromLatin1(BarcodeLabelText(barcode.ref, labelStyle)), anchor, color);
}

void DrawCidBox(CTamDC& dc, FontMetricsCache& metrics, const CID& cid, int32_t scale, int labelStyle,
                uint32_t textAlignBits, int32_t textAlignChars, int32_t ordinal) {
  const BoxFont font = MakeFont(cid.fontName, cid.fontSize, cid.bold, cid.italic, scale);
  const QColor color = CidColor(cid.justification);
  // The frame turns with the box's rotation, so the label and the ticks turn together.
  const BoxFrame frame(cid.rect, QuarterTurn(cid.rotate));
  dc.SelectPen(PenStyle::Solid, 0, color);
  dc.SelectNullBrush();
  dc.Rectangle(cid.rect.left, cid.rect.top, cid.rect.right, cid.rect.bottom);
  if (textAlignBits != 0) {
    DrawTextAlignTicks(dc, frame, MetricsOf(metrics, font), font, textAlignBits, textAlignChars);
  }
  SelectBoxFont(dc, font);
  DrawAnchoredText(dc, QString::fromLatin1(LabelText(cid.ref, ordinal, labelStyle)),
                   frame.AnchorFor(CidAlign(cid.justification), false), color);
}

void FillBox(CTamDC& dc, const Field& field, const QColor& fill) {
  dc.SelectPen(PenStyle::Solid, 0, kBlack);
  dc.SelectSolidBrush(fill);
  dc.Rectangle(field.rect.left, field.rect.top, field.rect.right, field.rect.bottom);
}

bool IsQrCode(const Barcode* barcode) { return barcode != nullptr && barcode->barcodeType == kQrCode; }

void DrawQrSymbol(CTamDC& dc, const Barcode& barcode) {
  // A box without data shows a symbol of its name.
  const std::string shown = SymbolText(barcode.data, barcode.ref);
  DrawBarCode_QRCode(dc, barcode.rect.left, barcode.rect.top, barcode.rect.right, barcode.rect.bottom,
                     shown.data(), static_cast<int32_t>(shown.size()), barcode.eccLevel, barcode.quietZone,
                     -1);
}

void DrawGridNumber(CTamDC& dc, int32_t number, const DcRect& cell, uint32_t placement) {
  dc.DrawText(std::to_string(number), cell, placement | kDtSingleLine | kDtNoClip);
}

}  // namespace

// Values outside 1-4 use the left-justified colour.
QColor JustificationColor(int32_t justification) {
  switch (justification) {
    case 1:
      return ColorFromColorRef(kColorRightJustified);
    case 2:
      return ColorFromColorRef(kColorCentred);
    case 3:
      return ColorFromColorRef(kColorDecimal);
    case 4:
      return ColorFromColorRef(kColorDecimalNoPoint);
    default:
      return ColorFromColorRef(kColorLeftJustified);
  }
}

// The counter box is recognised by its name alone; PaintBox never paints it.
bool IsCounterBox(const Field& field) { return field.ref == kAnchorBoxName; }

// Picks the drawing by box kind; a field that is none of text, barcode or CID draws nothing.
void DrawField(CTamDC& dc, FontMetricsCache& metrics, const Field& field, int32_t scale, int labelStyle,
               uint32_t textAlignBits, int32_t textAlignChars, int32_t ordinal) {
  dc.SetBkMode(BkMode::Transparent);
  if (const Text* text = AsText(&field)) {
    DrawTextBox(dc, metrics, *text, scale, labelStyle, textAlignBits, textAlignChars, ordinal);
  } else if (const Barcode* barcode = AsBarcode(&field)) {
    DrawBarcodeBox(dc, *barcode, scale, labelStyle);
  } else if (const CID* cid = AsCid(&field)) {
    DrawCidBox(dc, metrics, *cid, scale, labelStyle, textAlignBits, textAlignChars, ordinal);
  }
}

void DrawJustification(CTamDC& dc, const Text& text, int32_t scale) {
  // Left-justified boxes get their own fill colour; the others are filled in their justification
  // colour.
  const bool left = TextAlign(text.justification) == Align::Left && text.justification != 2;
  FillBox(dc, text, left ? ColorFromColorRef(kColorJustifyFillLeft) : JustificationColor(text.justification));
  const BoxFont font = MakeFont(text.fontName, text.fontSize, text.bold, text.italic, scale);
  const Anchor anchor =
      BoxFrame(text.rect, 0).AnchorFor(TextAlign(text.justification), text.verticalAlignment == 1);
  // Marks and label are black so they read on any fill; the label uses ordinal 0 and the plain
  // style.
  DrawMarks(dc, text, anchor, kBlack, font.height);
  SelectBoxFont(dc, font);
  DrawAnchoredText(dc, QString::fromLatin1(LabelText(text.ref, 0, kLabelPlain)), anchor, kBlack);
}

void DrawValidation(CTamDC& dc, const Text& text) {
  // A pattern or a required flag wins over read-only. An editable box with no rule is left
  // unfilled.
  if (!text.regex.empty() || text.required) {
    FillBox(dc, text, ColorFromColorRef(kColorValidationRule));
  } else if (!text.editable) {
    FillBox(dc, text, ColorFromColorRef(kColorValidationReadOnly));
  }
}

void DrawFonts(CTamDC& dc, const Field& field) {
  if (const Text* text = AsText(&field)) {
    // Hidden boxes are not filled; a text box's fill shows whether its font is locked.
    if (text->visible)
      FillBox(dc, field, ColorFromColorRef(text->fontLocked ? kColorFontLocked : kColorFontFree));
  } else if (const CID* cid = AsCid(&field)) {
    if (cid->visible) FillBox(dc, field, ColorFromColorRef(kColorFontFree));
  }
}

void DrawSample(CTamDC& dc, FontMetricsCache& metrics, const Text& text, const std::string& sample,
                int32_t scale) {
  const BoxFont font = MakeFont(text.fontName, text.fontSize, text.bold, text.italic, scale);
  const FontMetricsEntry& entry = MetricsOf(metrics, font);
  Anchor anchor =
      BoxFrame(text.rect, 0).AnchorFor(TextAlign(text.justification), text.verticalAlignment == 1);
  std::string shown = sample;
  const std::size_t point = shown.find('.');
  // Decimal placement applies only to justifications 3 and 4 when the sample has a '.'; 4 shows a
  // space in place of the point.
  const bool decimal = (text.justification == 3 || text.justification == 4) && point != std::string::npos;
  if (decimal && text.justification == 4) shown[point] = ' ';
  const std::vector<int32_t> advances = Advances(entry, shown);
  if (decimal) {
    // The anchor moves right by the widths from the point to the end. Example: for "12.50" with
    // advances of 50 each it moves +150, so the right-aligned point starts exactly at the box's
    // right edge.
    for (std::size_t i = point; i < advances.size(); ++i) anchor.point.x += advances[i];
  }
  SelectBoxFont(dc, font);
  DrawAnchoredText(dc, QString::fromLatin1(shown), anchor, JustificationColor(text.justification), advances);
}

void DrawCidSample(CTamDC& dc, FontMetricsCache& metrics, const CID& cid, const std::string& sample,
                   int32_t scale) {
  const BoxFont font = MakeFont(cid.fontName, cid.fontSize, cid.bold, cid.italic, scale);
  const Anchor anchor =
      BoxFrame(cid.rect, QuarterTurn(cid.rotate)).AnchorFor(CidAlign(cid.justification), false);
  SelectBoxFont(dc, font);
  DrawAnchoredText(dc, QString::fromLatin1(sample), anchor, CidColor(cid.justification),
                   Advances(MetricsOf(metrics, font), sample));
}

void DrawWalkHighlight(CTamDC& dc, const Field& field) {
  // Margin and pen width are in logical units; the highlight is drawn 10 units outside the box on
  // every side.
  constexpr int32_t kMargin = 10;
  constexpr int32_t kPen = 20;
  const BoxFrame frame(field.rect, 0);
  // The corners are widened by the margin. Rectangle takes left, top, right, bottom, with top the
  // larger y.
  const DcPoint bottomLeft = frame.Map(-kMargin, -kMargin);
  const DcPoint topRight = frame.Map(frame.Length() + kMargin, frame.Depth() + kMargin);
  dc.SelectPen(PenStyle::Solid, kPen, ColorFromColorRef(kColorWalkHighlight));
  dc.SelectNullBrush();
  dc.Rectangle(bottomLeft.x, topRight.y, topRight.x, bottomLeft.y);
}

void DrawGrid(CTamDC& dc, int32_t pageWidth, int32_t pageHeight, const QColor& color, bool printing,
              int32_t gridCharsPerInch, int32_t gridLinesPerInch, const DcRect& visibleLogical,
              bool suppressNumbers) {
  if (gridCharsPerInch <= 0 || gridLinesPerInch <= 0 || pageWidth <= 0 || pageHeight <= 0) return;
  // Example: 6 lines and 10 characters per inch give rows 120 and columns 72 high and wide;
  // integer division keeps whole units.
  const int32_t rh = 720 / gridLinesPerInch;
  const int32_t cw = 720 / gridCharsPerInch;
  if (rh <= 0 || cw <= 0) return;
  const DcRect visible = visibleLogical.Normalized();
  // On screen the lines stop 180 units past the visible right edge, and vertical lines stop 180
  // under visible.top when that is positive. Printing draws the whole page.
  const int32_t lineRight = printing ? pageWidth : std::min(pageWidth, visible.right + 180);
  const int32_t lineBottom = !printing && visible.top > 0 ? std::max(0, visible.top - 180) : 0;
  const bool numbers = printing || !suppressNumbers;

  dc.SelectPen(PenStyle::Solid, 1, color);
  dc.SelectNullBrush();
  dc.SelectFont(QStringLiteral("Courier New"), -50, true, false, false);
  dc.SetBkMode(BkMode::Transparent);
  dc.SetTextColor(kBlack);

  std::vector<int32_t> numberRowTops;
  // Rows run from the page top down, each drawing both of its edges.
  for (int32_t y = pageHeight; y > 0; y -= rh) {
    DrawLine(dc, {0, y}, {lineRight, y});
    DrawLine(dc, {0, y - rh}, {lineRight, y - rh});
    // Only two rows carry column numbers, in the cell below y. Example: page height 1320 and row
    // 120 number the cells from 1080 to 960 (y 1200) and from 360 to 240 (y 480).
    if (!numbers || (y + rh != pageHeight && y != 4 * rh)) continue;
    numberRowTops.push_back(y - rh);
    // The column count is compared in 64 bits, so the last partial column is numbered too.
    for (int32_t i = 1; int64_t{i - 1} * cw < pageWidth; ++i) {
      // Wide numbers alternate between the bottom and top of their cells so that neighbours never touch.
      const uint32_t placement =
          i <= 9 ? kDtCenter | kDtVCenter : (i % 2 != 0 ? kDtCenter | kDtBottom : kDtCenter);
      DrawGridNumber(dc, i, DcRect{(i - 1) * cw, y - rh, i * cw, y - 2 * rh}, placement);
    }
  }
  // Vertical lines at every column edge, from the page top down to lineBottom.
  for (int32_t x = 0; x < pageWidth; x += cw) {
    DrawLine(dc, {x, pageHeight}, {x, lineBottom});
    DrawLine(dc, {x + cw, pageHeight}, {x + cw, lineBottom});
  }
  if (!numbers) return;
  // Row numbers go in the fourth column and in the fifth column from the right, counted from the
  // page top.
  for (int32_t i = 1; pageHeight - int64_t{i - 1} * rh > 0; ++i) {
    const int32_t top = pageHeight - (i - 1) * rh;
    // The column numbers keep the cells where a number row crosses a number column.
    if (std::find(numberRowTops.begin(), numberRowTops.end(), top) != numberRowTops.end()) continue;
    constexpr uint32_t kCentred = kDtCenter | kDtVCenter;
    DrawGridNumber(dc, i, DcRect{3 * cw, top, 4 * cw, top - rh}, kCentred);
    DrawGridNumber(dc, i, DcRect{pageWidth - 5 * cw, top, pageWidth - 4 * cw, top - rh}, kCentred);
  }
}

void PaintBox(CTamDC& dc, FontMetricsCache& metrics, const Field& field, const BoxPaintSettings& settings,
              int32_t ordinal) {
  // The counter box is skipped in every mode.
  if (IsCounterBox(field)) return;
  const Text* text = AsText(&field);
  const Barcode* barcode = AsBarcode(&field);
  const CID* cid = AsCid(&field);
  // Modes: 0 outlines and labels, 1 samples, 2 validation, 3 fonts, 4 justification. Any other
  // value paints nothing.
  switch (settings.displayMode) {
    case 0: {
      // Ticks are drawn only when the settings allow them and the box carries a mark.
      const uint32_t bits =
          settings.textAlignAllowed && field.textAlignMark != 0 ? settings.textAlignExtendType : 0;
      DrawField(dc, metrics, field, kPointsToLogical, settings.labelStyle, bits, settings.textAlignCharacters,
                ordinal);
      return;
    }
    case 1:
      if (text != nullptr && text->visible) {
        const BoxFont font =
            MakeFont(text->fontName, text->fontSize, text->bold, text->italic, kPointsToLogical);
        const FontMetricsEntry& entry = MetricsOf(metrics, font);
        // The sample is built with the same advance measure the drawing uses, so it fits the box
        // width, capped at INT32_MAX.
        const std::string sample =
            SampleText(settings.fillStyle, text->data, text->justification,
                       static_cast<int32_t>(std::min<int64_t>(BoxFrame(text->rect, 0).Width(), INT32_MAX)),
                       [&entry](unsigned char byte) { return AdvanceOrX(entry, byte); });
        DrawSample(dc, metrics, *text, sample, kPointsToLogical);
      } else if (IsQrCode(barcode)) {
        // Only QR barcodes show a symbol in this mode; other barcode types show nothing.
        DrawQrSymbol(dc, *barcode);
      } else if (cid != nullptr && cid->visible) {
        DrawCidSample(dc, metrics, *cid, kCidSampleText, kPointsToLogical);
      }
      return;
    case 2:
      if (text != nullptr) DrawValidation(dc, *text);
      return;
    case 3:
      DrawFonts(dc, field);
      return;
    case 4:
      if (text != nullptr) {
        DrawJustification(dc, *text, kPointsToLogical);
      } else if (IsQrCode(barcode)) {
        DrawQrSymbol(dc, *barcode);
      }
      return;
    default:
      return;
  }
}

}  // namespace quadrata
