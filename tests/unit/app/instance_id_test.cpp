// The instance identifier written into box clipboard records.
#include "app/instance_id.h"

#include <gtest/gtest.h>

#include <QUuid>
#include <array>
#include <cctype>
#include <set>
#include <string>

namespace quadrata {
namespace {

// The 16 bytes are printed in order as hex in 8-4-4-4-12 groups, with letters upper case.
TEST(InstanceId, FieldsAreTakenBigEndianAndWrittenUpperCase) {
  const std::array<uint8_t, 16> bytes = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef,
                                         0xfe, 0xdc, 0xba, 0x98, 0x76, 0x54, 0x32, 0x10};
  EXPECT_EQ(FormatInstanceId(bytes), "01234567-89AB-CDEF-FEDC-BA9876543210");
}

TEST(InstanceId, SmallFieldsKeepTheirLeadingZeros) {
  std::array<uint8_t, 16> bytes{};
  // Each set byte ends its group, so zero padding must keep every group at full width.
  bytes[3] = 0x0a;
  bytes[5] = 0x01;
  bytes[15] = 0x0f;
  EXPECT_EQ(FormatInstanceId(bytes), "0000000A-0001-0000-0000-00000000000F");
  bytes.fill(0xff);
  EXPECT_EQ(FormatInstanceId(bytes), "FFFFFFFF-FFFF-FFFF-FFFF-FFFFFFFFFFFF");
}

// QUuid's RFC 4122 bytes come in the order FormatInstanceId reads them, so its braceless,
// upper-cased text must match exactly.
TEST(InstanceId, MatchesQUuidOfTheSameBytes) {
  const QUuid uuid = QUuid::fromString(QStringLiteral("{6f1e2d3c-4b5a-6978-8796-a5b4c3d2e1f0}"));
  const QByteArray raw = uuid.toRfc4122();
  std::array<uint8_t, 16> bytes{};
  for (int i = 0; i < 16; ++i) bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(raw[i]);
  EXPECT_EQ(FormatInstanceId(bytes), uuid.toString(QUuid::WithoutBraces).toUpper().toStdString());
}

// Accepts only 36 characters with dashes at 8, 13, 18 and 23 and upper-case hex digits elsewhere,
// so lower-case letters fail.
bool IsWellFormed(const std::string& id) {
  if (id.size() != 36) return false;
  for (size_t i = 0; i < id.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const char c = id[i];
    if (dash ? c != '-' : !(std::isdigit(static_cast<unsigned char>(c)) || (c >= 'A' && c <= 'F'))) {
      return false;
    }
  }
  return true;
}

TEST(InstanceId, NewIdentifiersAreWellFormedAndDistinct) {
  std::set<std::string> seen;
  // Any repeat among the hundred fresh identifiers would leave the set with fewer than 100
  // entries.
  for (int i = 0; i < 100; ++i) {
    const std::string id = NewInstanceId();
    EXPECT_TRUE(IsWellFormed(id)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 100u);
}

}  // namespace
}  // namespace quadrata
