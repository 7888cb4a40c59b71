/*
 * Implements the GDI-style device context over a borrowed QPainter. Each drawing call maps its
 * logical coordinates to device pixels through the DcMapping, pins them into a range the
 * rasteriser accepts, and paints with pen, brush, font, colour and background state kept in this
 * object rather than in the painter. The painter is saved at construction and restored at
 * destruction, and the clip handed in is captured then so that SetClipRect and ResetClip can
 * return to it. Outlines are filled rather than stroked where possible, and one-pixel polylines
 * stop short of their last pixel, so pixel coverage follows GDI's.
 */
#include "framework/tam_dc.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPen>
#include <QPolygonF>
#include <QRect>
#include <algorithm>
#include <cmath>
#include <utility>

namespace quadrata {
namespace {

// Far beyond any screen or page, and well inside what Qt's rasteriser takes without overflowing; a
// rectangle pinned here paints the same pixels as the one asked for.
constexpr int64_t kDeviceLimit = int64_t{1} << 24;

// The clamp runs in 64 bits so the bounds need no narrowing; for example, INT32_MAX becomes
// 16777216 and INT32_MIN becomes -16777216.
int PinToDevice(int32_t value) {
  return static_cast<int>(std::clamp<int64_t>(value, -kDeviceLimit, kDeviceLimit));
}

// kDtRight wins over kDtCenter when both are set. Vertical alignment is honoured only with
// kDtSingleLine; multi-line text is always top-aligned. For example, kDtCenter | kDtSingleLine |
// kDtVCenter gives AlignHCenter | TextSingleLine | AlignVCenter.
int QtTextFlags(uint32_t flags) {
  int qtFlags = (flags & kDtRight) ? Qt::AlignRight : (flags & kDtCenter) ? Qt::AlignHCenter : Qt::AlignLeft;
  if (flags & kDtSingleLine) {
    qtFlags |= Qt::TextSingleLine;
    qtFlags |= (flags & kDtBottom) ? Qt::AlignBottom : (flags & kDtVCenter) ? Qt::AlignVCenter : Qt::AlignTop;
  } else {
    qtFlags |= Qt::AlignTop;
    if (flags & kDtWordBreak) qtFlags |= Qt::TextWordWrap;
  }
  if (flags & kDtNoClip) qtFlags |= Qt::TextDontClip;
  return qtFlags;
}

}  // namespace

// The low byte is red, the next is green, the third is blue, and the top byte is ignored; for
// example, 0x000080FF gives (255, 128, 0).
QColor ColorFromColorRef(uint32_t colorRef) {
  return QColor(static_cast<int>(colorRef & 0xFF), static_cast<int>((colorRef >> 8) & 0xFF),
                static_cast<int>((colorRef >> 16) & 0xFF));
}

CTamDC::CTamDC(QPainter& painter) : painter_(painter) {
  // Paired with the restore in the destructor, so the render hints and clips set here end with
  // this object.
  painter_.save();
  initialClipping_ = painter_.hasClipping();
  // The clip is captured after the save and before any clip is set here, so it is the caller's
  // clip.
  if (initialClipping_) initialClip_ = painter_.clipRegion();
  painter_.setRenderHint(QPainter::Antialiasing, false);
  painter_.setRenderHint(QPainter::TextAntialiasing, true);
  painter_.setRenderHint(QPainter::SmoothPixmapTransform, true);
}

CTamDC::~CTamDC() { painter_.restore(); }

void CTamDC::SelectPen(PenStyle style, int32_t widthLogical, const QColor& color) {
  penStyle_ = style;
  penWidth_ = widthLogical;
  penColor_ = color;
}

void CTamDC::SelectSolidBrush(const QColor& color) {
  brushSolid_ = true;
  brushColor_ = color;
}

void CTamDC::SelectNullBrush() { brushSolid_ = false; }

// The right and bottom edges are pinned before subtracting, so exclusive edges become the width
// and height. An inverted rectangle yields a negative size, which the callers' isEmpty checks
// skip.
QRect CTamDC::DeviceRect(const DcRect& logical) const {
  DcRect device = mapping_.LPtoDP(logical);
  int left = PinToDevice(device.left);
  int top = PinToDevice(device.top);
  return QRect(left, top, PinToDevice(device.right) - left, PinToDevice(device.bottom) - top);
}

int CTamDC::DevicePenWidth() const {
  return penWidth_ == 0 ? 1 : std::max(1, mapping_.ScaleWidthToDevice(penWidth_));
}

QPen CTamDC::DevicePen() const {
  int width = DevicePenWidth();
  // Wide pens are always solid: the dash and dot styles only reach the cosmetic pen below.
  if (width > 1) {
    return QPen(penColor_, width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
  }
  // Width 0 selects Qt's cosmetic rasteriser, which hits the pixel at each integer coordinate.
  QPen pen(penColor_, 0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
  if (penStyle_ == PenStyle::Dash) pen.setStyle(Qt::DashLine);
  if (penStyle_ == PenStyle::Dot) pen.setStyle(Qt::DotLine);
  return pen;
}

void CTamDC::StrokeOpen(QPolygonF path) {
  if (penStyle_ == PenStyle::Null) return;
  while (path.size() >= 2 && path.back() == path[path.size() - 2]) path.removeLast();
  // Trailing duplicate points were dropped just above, so the last step is nonzero and the
  // division below cannot be by zero.
  if (path.size() < 2) return;
  if (DevicePenWidth() == 1) {
    // Qt's one-pixel lines paint their end pixel and GDI's do not: stop one step short along the
    // major axis.
    QPointF step = path.back() - path[path.size() - 2];
    // For example, a last segment from (0,0) to (10,4) gives a step of (10,4) divided by 10, so
    // the end moves to (9,3.6).
    path.back() -= step / std::max(std::abs(step.x()), std::abs(step.y()));
  }
  painter_.setPen(DevicePen());
  painter_.setBrush(Qt::NoBrush);
  painter_.drawPolyline(path);
}

void CTamDC::LineTo(int32_t x, int32_t y) {
  // The current position moves even when the null pen draws nothing.
  DcPoint from = LPtoDP(current_);
  current_ = {x, y};
  DcPoint to = LPtoDP(current_);
  StrokeOpen(QPolygonF{QPointF(from.x, from.y), QPointF(to.x, to.y)});
}

void CTamDC::Polyline(std::span<const DcPoint> points) {
  QPolygonF path;
  path.reserve(static_cast<qsizetype>(points.size()));
  for (DcPoint logical : points) {
    DcPoint device = LPtoDP(logical);
    path.append(QPointF(device.x, device.y));
  }
  StrokeOpen(std::move(path));
}

void CTamDC::FillFrame(const QRect& box, int width, const QColor& color) {
  // Filled rather than stroked, so that the outline lands on exactly the pixels inside the box; four
  // bands, as a region subtraction per box costs more than the drawing itself.
  if (2 * width >= box.width() || 2 * width >= box.height()) {
    // When the bands would meet or overlap, the whole box is the pen's colour.
    painter_.fillRect(box, color);
    return;
  }
  // For example, a 10x8 box with width 2 gives rows 0–1 for the top band, rows 6–7 for the bottom
  // (bottom() is 7), and side bands over rows 2–5, an inner height of 4.
  const int inner = box.height() - 2 * width;
  painter_.fillRect(QRect(box.left(), box.top(), box.width(), width), color);
  painter_.fillRect(QRect(box.left(), box.bottom() - width + 1, box.width(), width), color);
  painter_.fillRect(QRect(box.left(), box.top() + width, width, inner), color);
  painter_.fillRect(QRect(box.right() - width + 1, box.top() + width, width, inner), color);
}

void CTamDC::Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  QRect box = DeviceRect({left, top, right, bottom});
  if (box.isEmpty()) return;
  // The brush is filled first, so the frame paints over its edge pixels.
  if (brushSolid_) painter_.fillRect(box, brushColor_);
  if (penStyle_ == PenStyle::Null) return;
  int width = DevicePenWidth();
  // Solid one-pixel pens and all wide pens go through FillFrame; only one-pixel dash and dot pens
  // use the cosmetic stroke.
  if (width > 1 || penStyle_ == PenStyle::Solid) {
    FillFrame(box, width, penColor_);
    return;
  }
  painter_.setPen(DevicePen());
  painter_.setBrush(Qt::NoBrush);
  // A cosmetic outline of a QRect runs one pixel beyond its right and bottom.
  painter_.drawRect(box.adjusted(0, 0, -1, -1));
}

void CTamDC::Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom) {
  QRect box = DeviceRect({left, top, right, bottom});
  if (box.isEmpty()) return;
  painter_.setBrush(brushSolid_ ? QBrush(brushColor_) : QBrush(Qt::NoBrush));
  if (penStyle_ == PenStyle::Null) {
    painter_.setPen(Qt::NoPen);
    painter_.drawEllipse(QRectF(box));
    return;
  }
  int width = DevicePenWidth();
  painter_.setPen(DevicePen());
  if (width == 1) {
    // The box is shrunk by one, as for drawRect, so the cosmetic outline stays within the
    // exclusive right and bottom edges.
    painter_.drawEllipse(box.adjusted(0, 0, -1, -1));
  } else {
    // A wide pen is centred on the path: pull the path in by half a pen to keep the stroke inside.
    double half = width / 2.0;
    painter_.drawEllipse(QRectF(box).adjusted(half, half, -half, -half));
  }
}

void CTamDC::FillRect(const DcRect& rect, const QColor& color) {
  QRect box = DeviceRect(rect);
  if (!box.isEmpty()) painter_.fillRect(box, color);
}

void CTamDC::FrameRect(const DcRect& rect, const QColor& color) {
  QRect box = DeviceRect(rect);
  if (!box.isEmpty()) FillFrame(box, 1, color);
}

void CTamDC::SelectFont(const QString& family, int32_t heightLogical, bool bold, bool italic,
                        bool underline) {
  font_ = QFont(family);
  font_.setBold(bold);
  font_.setItalic(italic);
  font_.setUnderline(underline);
  fontHeight_ = heightLogical;
}

void CTamDC::SelectFont(const std::string& family, int32_t heightLogical, bool bold, bool italic,
                        bool underline) {
  SelectFont(QString::fromLatin1(family), heightLogical, bold, italic, underline);
}

QFont CTamDC::RealizedFont() const {
  QFont font = font_;
  // A height of 0 keeps the family's default size.
  if (fontHeight_ != 0) font.setPixelSize(std::max(1, mapping_.ScaleHeightToDevice(fontHeight_)));
  return font;
}

int32_t CTamDC::DrawText(const QString& text, const DcRect& rect, uint32_t flags) {
  QRect box = DeviceRect(rect);
  int qtFlags = QtTextFlags(flags);
  painter_.setFont(RealizedFont());
  QRect extent;
  // The background needs the extent before the text; without one, drawing tells the extent itself and
  // the text is laid out once.
  if (bkMode_ == BkMode::Opaque) {
    // The extent is clipped to the box for the fill unless kDtNoClip is set, matching how the text
    // itself is clipped.
    extent = painter_.boundingRect(box, qtFlags, text);
    painter_.fillRect((flags & kDtNoClip) ? extent : extent.intersected(box), bkColor_);
  }
  painter_.setPen(textColor_);
  painter_.drawText(box, qtFlags, text, bkMode_ == BkMode::Opaque ? nullptr : &extent);
  // In transparent mode drawText filled the extent; in opaque mode boundingRect did. Either way it
  // holds the device height.
  return mapping_.ScaleHeightToLogical(extent.height());
}

int32_t CTamDC::DrawText(const std::string& text, const DcRect& rect, uint32_t flags) {
  return DrawText(QString::fromLatin1(text), rect, flags);
}

void CTamDC::TextOut(int32_t x, int32_t y, const QString& text) {
  DcPoint origin = LPtoDP(DcPoint{x, y});
  painter_.setFont(RealizedFont());
  QFontMetrics metrics = painter_.fontMetrics();
  if (bkMode_ == BkMode::Opaque) {
    // The background covers the text's whole cell, from the top-left origin across its advance and
    // one line height.
    painter_.fillRect(QRect(origin.x, origin.y, metrics.horizontalAdvance(text), metrics.height()), bkColor_);
  }
  painter_.setPen(textColor_);
  // drawText takes a baseline, so the ascent is added to put the cell's top at y.
  painter_.drawText(QPoint(origin.x, origin.y + metrics.ascent()), text);
}

void CTamDC::TextOut(int32_t x, int32_t y, const std::string& text) {
  TextOut(x, y, QString::fromLatin1(text));
}

DcSize CTamDC::GetTextExtent(const QString& text) const {
  // The metrics are taken for the painter's device, so the extents use that device's resolution
  // and match what is drawn.
  QFontMetrics metrics(RealizedFont(), painter_.device());
  return {mapping_.ScaleWidthToLogical(metrics.horizontalAdvance(text)),
          mapping_.ScaleHeightToLogical(metrics.height())};
}

DcSize CTamDC::GetTextExtent(const std::string& text) const {
  return GetTextExtent(QString::fromLatin1(text));
}

void CTamDC::DrawImage(const QImage& image, const DcRect& destination) {
  QRect box = DeviceRect(destination);
  if (!box.isEmpty() && !image.isNull()) painter_.drawImage(box, image);
}

void CTamDC::SetClipRect(const DcRect& rect) {
  if (initialClipping_) {
    // Going back to the initial region first makes a second call replace the first rather than
    // narrow it.
    painter_.setClipRegion(initialClip_);
    painter_.setClipRect(DeviceRect(rect), Qt::IntersectClip);
  } else {
    painter_.setClipRect(DeviceRect(rect));
  }
}

void CTamDC::ResetClip() {
  if (initialClipping_) {
    painter_.setClipRegion(initialClip_);
  } else {
    // With no clip handed in, clipping is turned off entirely.
    painter_.setClipping(false);
  }
}

}  // namespace quadrata
