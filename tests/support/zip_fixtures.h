#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace quadrata::test {

// One member of an archive made directly with minizip, independent of the code under test.
struct FixtureMember {
  std::string name;
  std::string data;
  bool deflate = true;
  const char* password = nullptr;  // traditional encryption when set
};

bool MakeZip(const std::string& path, const std::vector<FixtureMember>& members);

// A single deflated member written raw: `deflated` is a raw deflate stream, the sizes and CRC are declared
// as given, so tests can make members whose directory lies about their contents.
bool MakeZipWithRawDeflate(const std::string& path, const std::string& name, const std::string& deflated,
                           uint64_t declaredSize, uint32_t declaredCrc);

// A raw deflate stream (no zlib header) of `data`.
std::string RawDeflate(const std::string& data);

// A member exactly as stored: its compressed bytes and directory values.
struct StoredMember {
  bool found = false;
  std::string rawBytes;
  uint32_t crc = 0;
  uint64_t uncompressedSize = 0;
  uint32_t dosDate = 0;
  uint16_t flag = 0;
  int method = 0;
  uint32_t externalAttributes = 0;
};

StoredMember ReadStoredMember(const std::string& path, const std::string& name);

// An archive of stored members written byte by byte, whose central directory says whatever a test
// wants: each directory entry names a member record by index and may carry another name, and the end
// record may claim another entry count. Member records are laid out back to back from offset 0.
struct RawMember {
  std::string name;
  std::string data;
};
struct RawDirectoryEntry {
  size_t member = 0;         // the member record it points at
  std::string name;          // empty: the member's own name
  uint64_t offsetShift = 0;  // added to the member record's offset
};
struct RawZip {
  std::vector<RawMember> members;
  std::vector<RawDirectoryEntry> directory;  // empty: one honest entry per member
  int claimedEntries = -1;                   // -1: the true count
};
std::string MakeRawZip(const RawZip& zip);

// The local record (header and stored data) that MakeRawZip writes for one member.
std::string RawLocalRecord(const RawMember& member);

}  // namespace quadrata::test
