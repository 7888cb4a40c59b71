#include "formats/zip/zip_record_copier.h"

#include <algorithm>
#include <functional>
#include <string_view>

#include "base/file_range.h"

namespace quadrata {

namespace {

constexpr size_t kLongestDescriptor = 24;

// Calls `visit` with the id and whole block (header included) of each extra field block; a malformed
// field ends at the first block that runs past its end.
void ForEachExtraBlock(std::string_view extra, const std::function<void(uint16_t, std::string_view)>& visit) {
  size_t pos = 0;
  while (pos + 4 <= extra.size()) {
    const auto* p = reinterpret_cast<const unsigned char*>(extra.data() + pos);
    const size_t length = ZipGet16(p + 2);
    if (pos + 4 + length > extra.size()) {
      break;
    }
    visit(ZipGet16(p), extra.substr(pos, 4 + length));
    pos += 4 + length;
  }
}

// The central directory record is written with plain 32-bit fields, so a Zip64 block there would
// describe fields that are not marked as moved to it.
std::string WithoutZip64(std::string_view extra) {
  std::string kept;
  ForEachExtraBlock(extra, [&](uint16_t id, std::string_view block) {
    if (id != kZip64ExtraId) {
      kept += block;
    }
  });
  return kept;
}

bool HasZip64(std::string_view extra) {
  bool found = false;
  ForEachExtraBlock(extra, [&](uint16_t id, std::string_view) { found = found || id == kZip64ExtraId; });
  return found;
}

// Length of the data descriptor at the start of `bytes` that agrees with the directory, or 0. Its
// signature is optional, and its sizes are 8 bytes wide when the member was written as Zip64.
size_t MatchingDescriptor(const unsigned char* bytes, size_t available, const ZipDirectoryRecord& record,
                          bool wideFirst) {
  for (const bool signature : {true, false}) {
    for (const bool wide : {wideFirst, !wideFirst}) {
      const size_t start = signature ? 4 : 0;
      const size_t length = start + 4 + (wide ? 16 : 8);
      if (length > available || (signature && ZipGet32(bytes) != kZipDataDescriptorSignature)) {
        continue;
      }
      const unsigned char* p = bytes + start;
      const uint64_t compressed = wide ? ZipGet64(p + 4) : ZipGet32(p + 4);
      const uint64_t uncompressed = wide ? ZipGet64(p + 12) : ZipGet32(p + 8);
      if (ZipGet32(p) == record.crc && compressed == record.compressedSize &&
          uncompressed == record.uncompressedSize) {
        return length;
      }
    }
  }
  return 0;
}

// A descriptor made from the directory, for a member whose own one is missing or damaged: readers
// that walk the local records need one after the data.
std::string DescriptorFor(const ZipDirectoryRecord& record, bool wide) {
  std::string out;
  ZipPut32(out, kZipDataDescriptorSignature);
  ZipPut32(out, record.crc);
  for (const uint64_t size : {record.compressedSize, record.uncompressedSize}) {
    ZipPut32(out, static_cast<uint32_t>(size));
    if (wide) {
      ZipPut32(out, static_cast<uint32_t>(size >> 32));
    }
  }
  return out;
}

}  // namespace

ZipRecordCopier::ZipRecordCopier(const OpenedFile& archive)
    : fd(archive.IsOpen() ? archive.Fd() : -1), fileSize(archive.Size()) {}

bool ZipRecordCopier::Copy(const ZipDirectoryRecord& record, ZipArchiveOutput& out) {
  const uint64_t start = record.localHeaderOffset;
  unsigned char header[kZipLocalHeaderSize];
  if (fd < 0 || start >= fileSize || !ReadFullyAt(fd, header, sizeof header, start) ||
      ZipGet32(header) != kZipLocalHeaderSignature) {
    return false;
  }
  const size_t nameLength = ZipGet16(header + 26);
  std::string nameAndExtra(nameLength + ZipGet16(header + 28), '\0');
  if (!ReadFullyAt(fd, nameAndExtra.data(), nameAndExtra.size(), start + kZipLocalHeaderSize) ||
      std::string_view(nameAndExtra).substr(0, nameLength) != record.name) {
    return false;
  }
  const uint64_t dataStart = start + kZipLocalHeaderSize + nameAndExtra.size();
  if (record.compressedSize > fileSize || dataStart + record.compressedSize > fileSize) {
    return false;
  }
  const uint64_t dataEnd = dataStart + record.compressedSize;
  uint64_t descriptor = 0;
  std::string trailer;
  if (record.flags & kZipFlagDataDescriptor) {
    unsigned char tail[kLongestDescriptor];
    const auto available = static_cast<size_t>(std::min<uint64_t>(sizeof tail, fileSize - dataEnd));
    if (!ReadFullyAt(fd, tail, available, dataEnd)) {
      return false;
    }
    const bool zip64 = HasZip64(std::string_view(nameAndExtra).substr(nameLength));
    descriptor = MatchingDescriptor(tail, available, record, zip64);
    if (descriptor == 0) {
      trailer = DescriptorFor(record, zip64);
    }
  }
  ZipDirectoryRecord central = record;
  central.extra = WithoutZip64(record.extra);
  return out.AddCopied(std::move(central), fd, start, dataEnd + descriptor - start, trailer);
}

}  // namespace quadrata
