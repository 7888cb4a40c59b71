/*
 * Builds the instance identifier text from a fresh QUuid's RFC 4122 bytes. The first eight bytes
 * are packed into the three leading groups as integers, and the last eight are printed one byte at
 * a time.
 */
#include "app/instance_id.h"

#include <QByteArray>
#include <QUuid>
#include <cstdio>

namespace quadrata {

std::string FormatInstanceId(const std::array<uint8_t, 16>& guidBytes) {
  const auto& b = guidBytes;
  // Bytes 0 to 3 form the first group most significant first, matching big-endian order, so bytes
  // 12 34 56 78 print as "12345678".
  unsigned long data1 = (static_cast<unsigned long>(b[0]) << 24) | (static_cast<unsigned long>(b[1]) << 16) |
                        (static_cast<unsigned long>(b[2]) << 8) | b[3];
  auto data2 = static_cast<unsigned short>((b[4] << 8) | b[5]);
  auto data3 = static_cast<unsigned short>((b[6] << 8) | b[7]);
  // 36 characters plus the terminating null fit in 40.
  char text[40];
  std::snprintf(text, sizeof text, "%08lX-%04hX-%04hX-%02hhX%02hhX-%02hhX%02hhX%02hhX%02hhX%02hhX%02hhX",
                data1, data2, data3, b[8], b[9], b[10], b[11], b[12], b[13], b[14], b[15]);
  return text;
}

std::string NewInstanceId() {
  const QByteArray raw = QUuid::createUuid().toRfc4122();
  std::array<uint8_t, 16> bytes{};
  // The loop is bounded by both sizes, so a shorter byte array would leave the remaining bytes
  // zero.
  for (size_t i = 0; i < bytes.size() && i < static_cast<size_t>(raw.size()); ++i) {
    bytes[i] = static_cast<uint8_t>(raw[static_cast<qsizetype>(i)]);
  }
  return FormatInstanceId(bytes);
}

}  // namespace quadrata
