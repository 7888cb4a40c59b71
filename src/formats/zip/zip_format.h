#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace quadrata {

// Record signatures and fixed sizes of the classic zip format.
inline constexpr uint32_t kZipLocalHeaderSignature = 0x04034b50;
inline constexpr uint32_t kZipCentralHeaderSignature = 0x02014b50;
inline constexpr uint32_t kZipEndOfDirectorySignature = 0x06054b50;
inline constexpr uint32_t kZipDataDescriptorSignature = 0x08074b50;
inline constexpr uint32_t kZip64EndOfDirectorySignature = 0x06064b50;
inline constexpr uint32_t kZip64EndLocatorSignature = 0x07064b50;
inline constexpr size_t kZipLocalHeaderSize = 30;
inline constexpr size_t kZipCentralHeaderSize = 46;
inline constexpr size_t kZipEndOfDirectorySize = 22;
inline constexpr size_t kZip64EndOfDirectorySize = 56;
inline constexpr size_t kZip64EndLocatorSize = 20;

inline constexpr uint16_t kZipFlagEncrypted = 0x0001;
inline constexpr uint16_t kZipFlagDataDescriptor = 0x0008;
inline constexpr uint16_t kZipFlagUtf8Name = 0x0800;
inline constexpr uint16_t kZip64ExtraId = 0x0001;

// Sizes, offsets and counts at or above these need Zip64 records, which the writer does not produce.
inline constexpr uint64_t kZipMax32 = 0xffffffffu;
inline constexpr uint64_t kZipMaxEntries = 0xffffu;

// Version made by: Unix, format version 2.0; the mode of a plain file (rw-r--r--) in the high half.
inline constexpr uint16_t kZipUnixVersionMadeBy = (3u << 8) | 20u;
inline constexpr uint16_t kZipVersionNeededDeflate = 20;
inline constexpr uint32_t kZipRegularFileAttributes = 0100644u << 16;

// One member's central directory record, and where its local record begins in the archive.
struct ZipDirectoryRecord {
  std::string name;
  std::string extra;  // the central directory's extra field, which may differ from the local one
  std::string comment;
  uint16_t versionMadeBy = kZipUnixVersionMadeBy;
  uint16_t versionNeeded = kZipVersionNeededDeflate;
  uint16_t flags = 0;
  uint16_t method = 8;
  uint32_t dosTime = 0;  // DOS date in the high 16 bits, DOS time in the low 16 bits
  uint32_t crc = 0;
  uint64_t compressedSize = 0;
  uint64_t uncompressedSize = 0;
  uint16_t internalAttributes = 0;
  uint32_t externalAttributes = kZipRegularFileAttributes;
  uint64_t localHeaderOffset = 0;
  uint64_t dataOffset = 0;  // where the stored bytes begin, after the local header; set by the reader
};

// Little-endian fields as the zip format stores them.
inline uint16_t ZipGet16(const unsigned char* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

inline uint32_t ZipGet32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}

inline uint64_t ZipGet64(const unsigned char* p) {
  return static_cast<uint64_t>(ZipGet32(p)) | static_cast<uint64_t>(ZipGet32(p + 4)) << 32;
}

inline void ZipPut16(std::string& out, uint16_t value) {
  out += static_cast<char>(value & 0xff);
  out += static_cast<char>(value >> 8);
}

inline void ZipPut32(std::string& out, uint32_t value) {
  ZipPut16(out, static_cast<uint16_t>(value & 0xffff));
  ZipPut16(out, static_cast<uint16_t>(value >> 16));
}

}  // namespace quadrata
