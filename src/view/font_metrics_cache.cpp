#include "view/font_metrics_cache.h"

#include <QByteArray>
#include <QFont>
#include <QFontMetricsF>
#include <QRawFont>
#include <QString>
#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace quadrata {
namespace {

// Large enough that hinting's whole-pixel rounding is lost in the scaling down.
constexpr int kMeasurePixels = 1000;

int32_t Scaled(qreal pixels, qreal factor) { return static_cast<int32_t>(std::lround(pixels * factor)); }

int BigEndian16(const QByteArray& table, int offset) {
  return (static_cast<unsigned char>(table[offset]) << 8) | static_cast<unsigned char>(table[offset + 1]);
}

// The face's own bounding box from its "head" table, in pixels of the measuring size; false when the
// face does not expose one.
bool HeadBoxLeft(const QFont& font, qreal& left) {
  const QRawFont raw = QRawFont::fromFont(font);
  if (!raw.isValid()) return false;
  const QByteArray head = raw.fontTable("head");
  constexpr int kUnitsPerEm = 18;
  constexpr int kXMin = 36;
  if (head.size() < kXMin + 2) return false;
  const int unitsPerEm = BigEndian16(head, kUnitsPerEm);
  if (unitsPerEm <= 0) return false;
  const int xMin = static_cast<int16_t>(BigEndian16(head, kXMin));
  left = static_cast<qreal>(xMin) * kMeasurePixels / unitsPerEm;
  return true;
}

FontMetricsEntry Measure(const std::string& face, int32_t heightLogical, bool italic, bool bold) {
  QFont font(QString::fromLatin1(face));
  font.setPixelSize(kMeasurePixels);
  font.setItalic(italic);
  font.setBold(bold);
  const QFontMetricsF metrics(font);
  const qreal factor = static_cast<qreal>(std::abs(heightLogical)) / kMeasurePixels;

  FontMetricsEntry entry;
  qreal inkLeft = 0;
  for (int byte = 0; byte < 256; ++byte) {
    const QChar ch(static_cast<char16_t>(byte));
    const qreal leading = metrics.leftBearing(ch);
    const qreal trailing = metrics.rightBearing(ch);
    AbcWidth& width = entry.widths[static_cast<std::size_t>(byte)];
    width.leading = Scaled(leading, factor);
    width.trailing = Scaled(trailing, factor);
    // The glyph part takes the rounding, so that the three always add up to the rounded advance.
    width.glyph = Scaled(metrics.horizontalAdvance(ch), factor) - width.leading - width.trailing;
    inkLeft = std::min(inkLeft, leading);
  }
  entry.ascent = Scaled(metrics.ascent(), factor);
  entry.descent = Scaled(metrics.descent(), factor);
  qreal boxLeft = inkLeft;
  HeadBoxLeft(font, boxLeft);
  entry.fontBoxLeft = Scaled(boxLeft, factor);
  return entry;
}

}  // namespace

const FontMetricsEntry& FontMetricsCache::Get(const std::string& face, int32_t heightLogical, bool italic,
                                              bool bold) {
  Key key{face, heightLogical, italic, bold};
  auto found = entries_.find(key);
  if (found == entries_.end()) {
    found = entries_.emplace(std::move(key), Measure(face, heightLogical, italic, bold)).first;
  }
  return found->second;
}

}  // namespace quadrata
