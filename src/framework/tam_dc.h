#pragma once

#include <QColor>
#include <QFont>
#include <QRegion>
#include <QString>
#include <cstdint>
#include <span>
#include <string>

#include "framework/dc_mapping.h"

class QImage;
class QPainter;
class QPen;
class QPolygonF;
class QRect;

namespace quadrata {

// A Windows COLORREF (0x00BBGGRR) as a colour. The drawing calls take QColor only: an integer overload
// beside them would catch Qt::red and friends, which convert to integers before they convert to QColor.
QColor ColorFromColorRef(uint32_t colorRef);

enum class PenStyle { Solid, Dash, Dot, Null };
enum class BkMode { Transparent, Opaque };

// DrawText's format flags, with GDI's values so that flag words kept by callers keep their meaning.
inline constexpr uint32_t kDtLeft = 0x0000;
inline constexpr uint32_t kDtTop = 0x0000;
inline constexpr uint32_t kDtCenter = 0x0001;
inline constexpr uint32_t kDtRight = 0x0002;
inline constexpr uint32_t kDtVCenter = 0x0004;
inline constexpr uint32_t kDtBottom = 0x0008;
inline constexpr uint32_t kDtWordBreak = 0x0010;
inline constexpr uint32_t kDtSingleLine = 0x0020;
inline constexpr uint32_t kDtNoClip = 0x0100;

// A GDI-style device context over a QPainter that it does not own. Every call takes logical coordinates
// and paints in the painter's own (device) coordinates after mapping them itself: the painter never
// carries the mapping, since a y-up mapping given to QPainter would mirror the text. Lines and shapes are
// aliased, so one-pixel outlines stay crisp; text is antialiased and always upright.
// Shapes cover their rectangle as GDI's do: left and top inclusive, right and bottom exclusive, the pen
// drawn inside. The painter's state is saved on construction and restored on destruction.
class CTamDC {
 public:
  explicit CTamDC(QPainter& painter);
  ~CTamDC();
  CTamDC(const CTamDC&) = delete;
  CTamDC& operator=(const CTamDC&) = delete;

  void SetMapMode(MapMode mode) { mapping_.SetMapMode(mode); }
  void SetWindowOrg(int32_t x, int32_t y) { mapping_.SetWindowOrg(x, y); }
  void SetWindowExt(int32_t cx, int32_t cy) { mapping_.SetWindowExt(cx, cy); }
  void SetViewportOrg(int32_t x, int32_t y) { mapping_.SetViewportOrg(x, y); }
  void SetViewportExt(int32_t cx, int32_t cy) { mapping_.SetViewportExt(cx, cy); }
  const DcMapping& Mapping() const { return mapping_; }
  void SetMapping(const DcMapping& mapping) { mapping_ = mapping; }
  DcPoint LPtoDP(DcPoint logical) const { return mapping_.LPtoDP(logical); }
  DcPoint DPtoLP(DcPoint device) const { return mapping_.DPtoLP(device); }
  DcRect LPtoDP(const DcRect& logical) const { return mapping_.LPtoDP(logical); }
  DcRect DPtoLP(const DcRect& device) const { return mapping_.DPtoLP(device); }

  // A width of 0 is exactly one device pixel at any scale; any other width is scaled along x and is at
  // least one pixel. As with GDI's pens, dashes and dots are drawn only by pens one pixel wide.
  void SelectPen(PenStyle style, int32_t widthLogical, const QColor& color);
  void SelectSolidBrush(const QColor& color);
  void SelectNullBrush();

  // LineTo and Polyline leave out their last point, as GDI does, so joined runs do not overlap.
  void MoveTo(int32_t x, int32_t y) { current_ = {x, y}; }
  void LineTo(int32_t x, int32_t y);
  void Polyline(std::span<const DcPoint> points);
  void Rectangle(int32_t left, int32_t top, int32_t right, int32_t bottom);
  void Ellipse(int32_t left, int32_t top, int32_t right, int32_t bottom);
  // Neither uses the pen or the brush; the frame is one device pixel wide, inside the rectangle.
  void FillRect(const DcRect& rect, const QColor& color);
  void FrameRect(const DcRect& rect, const QColor& color);

  // The height is turned into a pixel size when text is drawn, with the mapping of that moment, as GDI
  // realises a font; its sign is ignored and it is at least one pixel.
  void SelectFont(const QString& family, int32_t heightLogical, bool bold, bool italic, bool underline);
  void SelectFont(const std::string& family, int32_t heightLogical, bool bold, bool italic, bool underline);
  // The selected font as text would be drawn with it now.
  QFont RealizedFont() const;
  void SetTextColor(const QColor& color) { textColor_ = color; }
  void SetBkMode(BkMode mode) { bkMode_ = mode; }
  void SetBkColor(const QColor& color) { bkColor_ = color; }

  // Draws text in a logical rectangle with kDt* flags; returns the height of the text in logical units.
  // As in GDI, kDtVCenter and kDtBottom apply to single lines only, and an opaque background covers the
  // text's own extent, not the whole rectangle. Ampersands are text, not mnemonic marks.
  int32_t DrawText(const QString& text, const DcRect& rect, uint32_t flags);
  int32_t DrawText(const std::string& text, const DcRect& rect, uint32_t flags);
  // The text's cell has its top-left corner at (x, y).
  void TextOut(int32_t x, int32_t y, const QString& text);
  void TextOut(int32_t x, int32_t y, const std::string& text);
  // Width and height of one line of text in the selected font, in logical units.
  DcSize GetTextExtent(const QString& text) const;
  DcSize GetTextExtent(const std::string& text) const;

  // The image scaled smoothly into the rectangle.
  void DrawImage(const QImage& image, const DcRect& destination);

  // Clips to the rectangle within the painter's clip as it was handed in (as GDI's clip stays within the
  // window's); a second call replaces the first. ResetClip returns to the clip as it was handed in.
  void SetClipRect(const DcRect& rect);
  void ResetClip();

 private:
  QRect DeviceRect(const DcRect& logical) const;
  int DevicePenWidth() const;
  QPen DevicePen() const;
  void StrokeOpen(QPolygonF path);
  void FillFrame(const QRect& box, int width, const QColor& color);

  QPainter& painter_;
  DcMapping mapping_;
  DcPoint current_;
  PenStyle penStyle_ = PenStyle::Solid;
  int32_t penWidth_ = 0;
  QColor penColor_{Qt::black};
  bool brushSolid_ = true;
  QColor brushColor_{Qt::white};
  QFont font_;
  int32_t fontHeight_ = 0;
  QColor textColor_{Qt::black};
  BkMode bkMode_ = BkMode::Opaque;
  QColor bkColor_{Qt::white};
  bool initialClipping_ = false;
  QRegion initialClip_;
};

}  // namespace quadrata
