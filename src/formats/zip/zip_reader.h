#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "base/opened_file.h"
#include "formats/zip/zip_directory.h"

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
//
// The whole central directory is read and checked when the reader opens (see ReadZipDirectory); an
// archive that fails those checks does not open. Classic and Zip64 archives are read; members are
// stored or deflated.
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

  // Opens the regular file at `path` (anything else is refused without waiting on it).
  explicit ZipReader(const std::string& path, const char* password = nullptr,
                     uint64_t memberLimit = kDefaultZipMemberLimit);
  // Reads an archive that is held open elsewhere; `file` must outlive the reader.
  explicit ZipReader(const OpenedFile& file, const char* password = nullptr,
                     uint64_t memberLimit = kDefaultZipMemberLimit);
  ZipReader(const ZipReader&) = delete;
  ZipReader& operator=(const ZipReader&) = delete;

  bool IsOpen() const { return open; }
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

  // Every member's central directory record in archive order, each with the offsets of its local
  // header and its data; false (out then empty) when the archive is not open.
  bool ReadDirectory(std::vector<ZipDirectoryRecord>& out);

  // The archive comment; empty when there is none or the archive is not open.
  std::string Comment();

 private:
  void Load(int fd, uint64_t size);
  const ZipDirectoryRecord* Find(const std::string& name) const;
  int64_t CheckedSize(const ZipDirectoryRecord& record) const;
  bool Extract(const ZipDirectoryRecord& record, unsigned char* out) const;

  std::string path;
  std::string password;
  bool hasPassword = false;
  uint64_t memberLimit;
  OpenedFile ownFile;  // when the reader opened the file itself
  int fd = -1;
  bool open = false;
  ZipDirectory directory;
  std::unordered_map<std::string, size_t> byName;
};

}  // namespace quadrata
