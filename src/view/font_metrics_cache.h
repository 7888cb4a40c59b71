#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>

namespace quadrata {

// How far one character reaches along the line: the blank before its ink, the ink, and the blank after
// it (either bearing may be negative). The character's advance is their sum.
struct AbcWidth {
  int32_t leading = 0;
  int32_t glyph = 0;
  int32_t trailing = 0;
  int32_t Advance() const { return leading + glyph + trailing; }
};

// What the box drawing needs to know of one font, in logical units of a font whose em height is the
// requested height.
struct FontMetricsEntry {
  std::array<AbcWidth, 256> widths{};  // indexed by the ISO-8859-1 byte
  int32_t ascent = 0;
  int32_t descent = 0;
  int32_t fontBoxLeft = 0;  // left edge of the box that holds every glyph of the face; usually negative

  int32_t Advance(unsigned char byte) const { return widths[byte].Advance(); }
};

// Font measurements keyed by face, height, italic and bold, each measured once. Fonts are measured at a
// large pixel size and scaled down, so the logical numbers do not suffer from pixel hinting at small
// sizes. Needs a QGuiApplication; thread-compatible (the view and printing use it on the user-interface
// thread only).
class FontMetricsCache {
 public:
  // The entry stays valid as long as the cache: later look-ups never move it.
  const FontMetricsEntry& Get(const std::string& face, int32_t heightLogical, bool italic, bool bold);
  std::size_t Size() const { return entries_.size(); }
  void Clear() { entries_.clear(); }

 private:
  using Key = std::tuple<std::string, int32_t, bool, bool>;
  std::map<Key, FontMetricsEntry> entries_;
};

}  // namespace quadrata
