#include "formats/zip/zip_directory.h"

#include <algorithm>
#include <string_view>
#include <unordered_set>

#include "base/file_range.h"

namespace quadrata {

namespace {

constexpr size_t kLongestComment = 0xffff;
constexpr uint32_t kMoved32 = 0xffffffffu;  // a 32-bit field whose value lives in the Zip64 extra block
constexpr uint16_t kMoved16 = 0xffffu;

const unsigned char* Bytes(const std::string& s, size_t at = 0) {
  return reinterpret_cast<const unsigned char*>(s.data() + at);
}

// Where the directory lies, from the end record (and the Zip64 end record when there is one).
struct DirectoryPlace {
  uint64_t entries = 0;
  uint64_t size = 0;
  uint64_t offset = 0;
  uint64_t end = 0;  // the directory must end exactly here
  std::string comment;
};

// The last end record whose comment fits the file; one that ends the file exactly wins.
bool FindEndRecord(int fd, uint64_t fileSize, uint64_t& at, std::string& record) {
  if (fileSize < kZipEndOfDirectorySize) {
    return false;
  }
  const auto tailSize =
      static_cast<size_t>(std::min<uint64_t>(fileSize, kZipEndOfDirectorySize + kLongestComment));
  std::string tail(tailSize, '\0');
  const uint64_t tailStart = fileSize - tailSize;
  if (!ReadFullyAt(fd, tail.data(), tailSize, tailStart)) {
    return false;
  }
  bool found = false;
  for (size_t pos = tailSize - kZipEndOfDirectorySize + 1; pos-- > 0;) {
    if (ZipGet32(Bytes(tail, pos)) != kZipEndOfDirectorySignature) {
      continue;
    }
    const size_t end = pos + kZipEndOfDirectorySize + ZipGet16(Bytes(tail, pos + 20));
    if (end > tailSize) {
      continue;
    }
    if (!found || end == tailSize) {
      at = tailStart + pos;
      record = tail.substr(pos, end - pos);
      found = true;
    }
    if (end == tailSize) {
      break;
    }
  }
  return found;
}

bool LocateDirectory(int fd, uint64_t fileSize, DirectoryPlace& place) {
  uint64_t endAt = 0;
  std::string end;
  if (!FindEndRecord(fd, fileSize, endAt, end)) {
    return false;
  }
  const unsigned char* e = Bytes(end);
  place.entries = ZipGet16(e + 10);
  place.size = ZipGet32(e + 12);
  place.offset = ZipGet32(e + 16);
  place.end = endAt;
  place.comment = end.substr(kZipEndOfDirectorySize);

  // A Zip64 locator right before the end record points at the Zip64 end record, whose values count.
  unsigned char locator[kZip64EndLocatorSize];
  if (endAt >= kZip64EndLocatorSize &&
      ReadFullyAt(fd, locator, sizeof locator, endAt - kZip64EndLocatorSize) &&
      ZipGet32(locator) == kZip64EndLocatorSignature) {
    const uint64_t zip64At = ZipGet64(locator + 8);
    unsigned char record[kZip64EndOfDirectorySize];
    if (zip64At > endAt - kZip64EndLocatorSize ||
        endAt - kZip64EndLocatorSize - zip64At < kZip64EndOfDirectorySize ||
        !ReadFullyAt(fd, record, sizeof record, zip64At) ||
        ZipGet32(record) != kZip64EndOfDirectorySignature) {
      return false;
    }
    place.entries = ZipGet64(record + 32);
    place.size = ZipGet64(record + 40);
    place.offset = ZipGet64(record + 48);
    place.end = zip64At;
  } else if (place.entries == kMoved16 && place.size == kMoved32 && place.offset == kMoved32) {
    return false;  // says Zip64 but has no locator
  }
  return place.offset <= place.end && place.end - place.offset == place.size;
}

// Replaces the 32-bit fields marked as moved with the values of the Zip64 extra block, in the order
// the format gives them. False when a moved field is missing from the block.
bool ApplyZip64Extra(ZipDirectoryRecord& record, bool usizeMoved, bool csizeMoved, bool offsetMoved) {
  if (!usizeMoved && !csizeMoved && !offsetMoved) {
    return true;
  }
  const std::string& extra = record.extra;
  size_t pos = 0;
  while (pos + 4 <= extra.size()) {
    const uint16_t id = ZipGet16(Bytes(extra, pos));
    const size_t length = ZipGet16(Bytes(extra, pos + 2));
    if (pos + 4 + length > extra.size()) {
      return false;
    }
    if (id == kZip64ExtraId) {
      size_t at = pos + 4;
      const size_t blockEnd = at + length;
      for (auto [moved, field] :
           {std::pair{usizeMoved, &record.uncompressedSize}, std::pair{csizeMoved, &record.compressedSize},
            std::pair{offsetMoved, &record.localHeaderOffset}}) {
        if (!moved) {
          continue;
        }
        if (at + 8 > blockEnd) {
          return false;
        }
        *field = ZipGet64(Bytes(extra, at));
        at += 8;
      }
      return true;
    }
    pos += 4 + length;
  }
  return false;
}

// Parses one central directory record at `pos` of the directory bytes and moves `pos` past it.
bool ParseCentralRecord(const std::string& directory, size_t& pos, ZipDirectoryRecord& record) {
  if (directory.size() - pos < kZipCentralHeaderSize) {
    return false;
  }
  const unsigned char* p = Bytes(directory, pos);
  if (ZipGet32(p) != kZipCentralHeaderSignature) {
    return false;
  }
  const size_t nameLength = ZipGet16(p + 28);
  const size_t extraLength = ZipGet16(p + 30);
  const size_t commentLength = ZipGet16(p + 32);
  const size_t total = kZipCentralHeaderSize + nameLength + extraLength + commentLength;
  if (directory.size() - pos < total) {
    return false;
  }
  record.versionMadeBy = ZipGet16(p + 4);
  record.versionNeeded = ZipGet16(p + 6);
  record.flags = ZipGet16(p + 8);
  record.method = ZipGet16(p + 10);
  record.dosTime = ZipGet32(p + 12);
  record.crc = ZipGet32(p + 16);
  record.compressedSize = ZipGet32(p + 20);
  record.uncompressedSize = ZipGet32(p + 24);
  record.internalAttributes = ZipGet16(p + 36);
  record.externalAttributes = ZipGet32(p + 38);
  record.localHeaderOffset = ZipGet32(p + 42);
  size_t at = pos + kZipCentralHeaderSize;
  record.name = directory.substr(at, nameLength);
  record.extra = directory.substr(at + nameLength, extraLength);
  record.comment = directory.substr(at + nameLength + extraLength, commentLength);
  pos += total;
  const bool otherDisk = ZipGet16(p + 34) != 0 && ZipGet16(p + 34) != kMoved16;
  return !otherDisk &&
         ApplyZip64Extra(record, record.uncompressedSize == kMoved32, record.compressedSize == kMoved32,
                         record.localHeaderOffset == kMoved32);
}

// Checks the member's local header against its directory record and finds where its data begins.
bool ReadLocalHeader(int fd, uint64_t directoryOffset, ZipDirectoryRecord& record) {
  unsigned char header[kZipLocalHeaderSize];
  if (record.localHeaderOffset > directoryOffset ||
      directoryOffset - record.localHeaderOffset < kZipLocalHeaderSize ||
      !ReadFullyAt(fd, header, sizeof header, record.localHeaderOffset) ||
      ZipGet32(header) != kZipLocalHeaderSignature || ZipGet16(header + 8) != record.method) {
    return false;
  }
  const size_t nameLength = ZipGet16(header + 26);
  const size_t extraLength = ZipGet16(header + 28);
  if (nameLength != record.name.size()) {
    return false;
  }
  std::string name(nameLength, '\0');
  if (!ReadFullyAt(fd, name.data(), nameLength, record.localHeaderOffset + kZipLocalHeaderSize) ||
      name != record.name) {
    return false;
  }
  record.dataOffset = record.localHeaderOffset + kZipLocalHeaderSize + nameLength + extraLength;
  return record.dataOffset <= directoryOffset && directoryOffset - record.dataOffset >= record.compressedSize;
}

// Every member's local record must lie apart from every other one's.
bool RecordsApart(const std::vector<ZipDirectoryRecord>& records) {
  std::vector<const ZipDirectoryRecord*> byOffset;
  byOffset.reserve(records.size());
  for (const ZipDirectoryRecord& record : records) {
    byOffset.push_back(&record);
  }
  std::sort(byOffset.begin(), byOffset.end(),
            [](const auto* a, const auto* b) { return a->localHeaderOffset < b->localHeaderOffset; });
  for (size_t i = 1; i < byOffset.size(); ++i) {
    const ZipDirectoryRecord& before = *byOffset[i - 1];
    if (byOffset[i]->localHeaderOffset < before.dataOffset + before.compressedSize) {
      return false;
    }
  }
  return true;
}

}  // namespace

bool ReadZipDirectory(int fd, uint64_t fileSize, ZipDirectory& out) {
  out = ZipDirectory{};
  DirectoryPlace place;
  if (!LocateDirectory(fd, fileSize, place) || place.end > fileSize) {
    return false;
  }
  // Each record takes at least its fixed part, so the count is bounded by the directory's size and a
  // lying end record cannot make us reserve more than the file could hold.
  if (place.entries > place.size / kZipCentralHeaderSize) {
    return false;
  }
  std::string directory(static_cast<size_t>(place.size), '\0');
  if (!ReadFullyAt(fd, directory.data(), directory.size(), place.offset)) {
    return false;
  }
  std::vector<ZipDirectoryRecord> records(static_cast<size_t>(place.entries));
  std::unordered_set<std::string_view> names;
  size_t pos = 0;
  for (ZipDirectoryRecord& record : records) {
    if (!ParseCentralRecord(directory, pos, record) || !ReadLocalHeader(fd, place.offset, record)) {
      return false;
    }
  }
  for (const ZipDirectoryRecord& record : records) {
    if (!names.insert(record.name).second) {
      return false;
    }
  }
  if (pos != directory.size() || !RecordsApart(records)) {
    return false;
  }
  out.records = std::move(records);
  out.comment = std::move(place.comment);
  return true;
}

}  // namespace quadrata
