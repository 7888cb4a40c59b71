#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/zip_format.h"

namespace quadrata {

// Password of form files whose members are stored with traditional zip encryption.
inline constexpr char kFormFilePassword[] = "Rw4$Tz9bLq";

// Largest member a reader extracts unless told otherwise; anything larger is treated as a zip bomb.
inline constexpr uint64_t kDefaultZipMemberLimit = uint64_t{1} << 30;

// Negative results of ZipReader::UnzipToMem.
inline constexpr int64_t kZipMemberAbsent = -1;
inline constexpr int64_t kZipMemberRefused = -2;     // size over the limit or inconsistent with the archive
inline constexpr int64_t kZipMemberUnreadable = -3;  // damaged data, wrong or missing password, CRC mismatch
inline constexpr int64_t kZipBufferTooSmall = -4;

// Reads the members of a zip archive, decrypting traditionally encrypted ones with the given password.
class ZipReader {
 public:
  // What the central directory says about one member.
  struct EntryInfo {
    bool exists = false;
    uint16_t flags = 0;  // general purpose bit flags
    bool encrypted = false;
    uint64_t compressedSize = 0;
    uint64_t uncompressedSize = 0;
    int32_t method = 0;  // 0 stored, 8 deflated
    uint32_t crc = 0;
    uint32_t dosTime = 0;  // DOS date in the high 16 bits, DOS time in the low 16 bits
  };

  explicit ZipReader(const std::string& path, const char* password = nullptr,
                     uint64_t memberLimit = kDefaultZipMemberLimit);
  ~ZipReader();
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  bool IsOpen() const { return archive != nullptr; }
  const std::string& Path() const { return path; }

  // False when the archive is not open or has no member of that exact name (out.exists is then false).
  bool GetEntryInfo(const std::string& name, EntryInfo& out);

  // With a null buffer: the member's uncompressed size, or a negative kZip* code. With a buffer of
  // `size` bytes: extracts the member into it and returns 0, or a negative kZip* code.
  int64_t UnzipToMem(const std::string& name, void* buffer, uint64_t size);

  // The whole member; false when it is absent, refused or unreadable (out is then empty).
  bool ReadMember(const std::string& name, std::string& out);

  // Member names in archive order.
  std::vector<std::string> MemberNames();

  // Every member's central directory record in archive order, each with the offset of its local
  // header; false (out then empty) when the directory or a local header does not read back.
  bool ReadDirectory(std::vector<ZipDirectoryRecord>& out);

  // The archive comment; empty when there is none or the archive is not open.
  std::string Comment();

 private:
  int64_t CheckedSize(const std::string& name, EntryInfo& info);
  bool Extract(const EntryInfo& info, unsigned char* out);

  std::string path;
  std::string password;
  bool hasPassword = false;
  uint64_t memberLimit;
  uint64_t archiveSize = 0;
  void* archive = nullptr;  // minizip unzFile
};

}  // namespace quadrata
