/*
 * Reads members out of an archive whose central directory is read and checked once, at
 * construction. Load indexes every record by name. UnzipToMem and ReadMember look a name up
 * through Find, and CheckedSize bounds the output before anything is allocated or written. Extract
 * then streams the member's stored bytes through StoredBytes, which decrypts them when the member
 * is encrypted, into either a plain copy or a raw inflate, and compares the result's CRC with the
 * directory's. A reader whose file did not open, or whose directory was refused, stays closed, and
 * every lookup on it fails.
 */
#include "formats/zip/zip_reader.h"

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "base/file_range.h"
#include "formats/zip/zip_crypto.h"

namespace quadrata {

namespace {

// Deflate cannot expand better than about 1032:1; a member claiming more is lying about its sizes.
constexpr uint64_t kMaxDeflateRatio = 1100;
constexpr size_t kReadChunk = 256 * 1024;
constexpr uint64_t kMaxPass = uint64_t{1} << 30;  // keeps each zlib length within 32 bits

// A member's stored bytes, read in order from the archive and decrypted on the way when encrypted.
class StoredBytes {
 public:
  StoredBytes(int fd, uint64_t offset, uint64_t size) : fd(fd), offset(offset), left(size) {}

  // Reads and checks the encryption header; false means a wrong password (or damaged data).
  bool StartDecrypting(const std::string& password, uint8_t checkByte) {
    unsigned char header[kZipCryptoHeaderSize];
    // The header is read before `crypto` exists, so it arrives raw and is decrypted exactly once
    // below; its 12 bytes count against the member's compressed size.
    if (Read(header, sizeof header) != sizeof header) {
      return false;
    }
    crypto = std::make_unique<ZipCrypto>(password);
    crypto->Decrypt(header, sizeof header);
    // Only one byte is checked, so a wrong password can still pass here; the CRC comparison in
    // Extract is the remaining check.
    return header[kZipCryptoHeaderSize - 1] == checkByte;
  }

  // Up to `size` bytes; 0 at the end of the member, -1 on a read error.
  int64_t Read(unsigned char* out, size_t size) {
    // Clamping to `left` keeps every read inside this member's compressed bytes, however large
    // `size` is.
    const auto chunk = static_cast<size_t>(std::min<uint64_t>(size, left));
    if (chunk == 0) {
      return 0;
    }
    if (!ReadFullyAt(fd, out, chunk, offset)) {
      return -1;
    }
    if (crypto) {
      crypto->Decrypt(out, chunk);
    }
    offset += chunk;
    left -= chunk;
    return static_cast<int64_t>(chunk);
  }

 private:
  int fd;
  uint64_t offset;
  uint64_t left;
  std::unique_ptr<ZipCrypto> crypto;
};

// Copies in passes of at most kMaxPass; for example, 3 GiB takes three 1 GiB reads. A read of 0
// means the member ran out before `total`, which counts as failure.
bool ReadStored(StoredBytes& member, unsigned char* out, uint64_t total) {
  uint64_t done = 0;
  while (done < total) {
    const int64_t got =
        member.Read(out + done, static_cast<size_t>(std::min<uint64_t>(total - done, kMaxPass)));
    if (got <= 0) {
      return false;
    }
    done += static_cast<uint64_t>(got);
  }
  return true;
}

// Inflates into exactly `total` bytes and fails when the stream ends early or would produce more.
bool ReadDeflated(StoredBytes& member, unsigned char* out, uint64_t total) {
  z_stream stream{};
  // Negative window bits select raw deflate, with no zlib header or trailer, as zip stores it.
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
    return false;
  }
  std::vector<unsigned char> input(kReadChunk);
  uint64_t produced = 0;
  bool ended = false;
  bool failed = false;
  while (!ended && !failed) {
    if (stream.avail_in == 0) {
      const int64_t got = member.Read(input.data(), input.size());
      if (got <= 0) {
        failed = true;
        break;
      }
      stream.next_in = input.data();
      stream.avail_in = static_cast<uInt>(got);
    }
    // Once `total` bytes exist, output goes to a one-byte spare, so inflate can still consume
    // input up to the stream's end, and any extra byte is caught.
    unsigned char spare = 0;
    const bool full = produced >= total;
    if (full) {
      stream.next_out = &spare;
      stream.avail_out = 1;
    } else {
      stream.next_out = out + produced;
      stream.avail_out = static_cast<uInt>(std::min<uint64_t>(total - produced, kMaxPass));
    }
    const uInt before = stream.avail_out;
    const int rc = inflate(&stream, Z_NO_FLUSH);
    const uInt made = before - stream.avail_out;
    if (full && made > 0) {
      failed = true;  // more data than the directory declared
      break;
    }
    produced += made;
    if (rc == Z_STREAM_END) {
      ended = true;
    } else if (rc != Z_OK && !(rc == Z_BUF_ERROR && stream.avail_in == 0)) {
      failed = true;
    }
  }
  inflateEnd(&stream);
  // The size check also rejects a stream that ended before producing `total` bytes.
  return ended && !failed && produced == total;
}

bool ValidMemberName(const std::string& name) {
  // Rejects empty names, names of 256 bytes or more, and names with an embedded NUL before any
  // lookup.
  return !name.empty() && name.size() < 256 && name.find('\0') == std::string::npos;
}

}  // namespace

// A null `password` differs from an empty one: only a non-null password lets encrypted members be
// read.
ZipReader::ZipReader(const std::string& path, const char* password, uint64_t memberLimit)
    : path(path),
      password(password ? password : ""),
      hasPassword(password != nullptr),
      memberLimit(memberLimit),
      ownFile(OpenedFile::Open(path)) {
  if (ownFile.IsOpen()) {
    Load(ownFile.Fd(), ownFile.Size());
  }
}

ZipReader::ZipReader(const OpenedFile& file, const char* password, uint64_t memberLimit)
    : password(password ? password : ""), hasPassword(password != nullptr), memberLimit(memberLimit) {
  if (file.IsOpen()) {
    Load(file.Fd(), file.Size());
  }
}

void ZipReader::Load(int archiveFd, uint64_t size) {
  // ReadZipDirectory resets `directory` first and fills it only on success, so a refused archive
  // leaves it empty and `open` false.
  if (!ReadZipDirectory(archiveFd, size, directory)) {
    return;
  }
  for (size_t i = 0; i < directory.records.size(); ++i) {
    // Names are unique once the directory is accepted, so no emplace is dropped.
    byName.emplace(directory.records[i].name, i);
  }
  fd = archiveFd;
  open = true;
}

const ZipDirectoryRecord* ZipReader::Find(const std::string& name) const {
  if (!open || !ValidMemberName(name)) {
    return nullptr;
  }
  const auto found = byName.find(name);
  return found == byName.end() ? nullptr : &directory.records[found->second];
}

bool ZipReader::GetEntryInfo(const std::string& name, EntryInfo& out) {
  out = EntryInfo{};
  const ZipDirectoryRecord* record = Find(name);
  if (!record) {
    return false;
  }
  out.exists = true;
  out.flags = record->flags;
  out.encrypted = (record->flags & kZipFlagEncrypted) != 0;
  out.compressedSize = record->compressedSize;
  out.uncompressedSize = record->uncompressedSize;
  out.method = record->method;
  out.crc = record->crc;
  out.dosTime = record->dosTime;
  return true;
}

int64_t ZipReader::CheckedSize(const ZipDirectoryRecord& record) const {
  const bool encrypted = (record.flags & kZipFlagEncrypted) != 0;
  const uint64_t overhead = encrypted ? kZipCryptoHeaderSize : 0;
  // Refuses before allocating. A stored, encrypted member of 100 bytes must have a compressed size
  // of 112. A deflated member of 10 compressed bytes may claim at most 10 × 1100 + 64 = 11064.
  if (record.uncompressedSize > memberLimit) {
    return kZipMemberRefused;
  }
  if (record.method == 0) {
    if (record.compressedSize != record.uncompressedSize + overhead) {
      return kZipMemberRefused;
    }
  } else if (record.method == Z_DEFLATED) {
    if (record.uncompressedSize > record.compressedSize * kMaxDeflateRatio + 64) {
      return kZipMemberRefused;
    }
  } else {
    return kZipMemberUnreadable;
  }
  return static_cast<int64_t>(record.uncompressedSize);
}

bool ZipReader::Extract(const ZipDirectoryRecord& record, unsigned char* out) const {
  const bool encrypted = (record.flags & kZipFlagEncrypted) != 0;
  if (encrypted && !hasPassword) {
    return false;
  }
  // The range starts at the data offset and includes the encryption header when there is one.
  StoredBytes member(fd, record.dataOffset, record.compressedSize);
  if (encrypted &&
      !member.StartDecrypting(password, ZipCrypto::CheckByte(record.flags, record.crc, record.dosTime))) {
    return false;
  }
  const bool read = record.method == 0 ? ReadStored(member, out, record.uncompressedSize)
                                       : ReadDeflated(member, out, record.uncompressedSize);
  if (!read) {
    return false;
  }
  // The CRC is computed in kMaxPass chunks because crc32 takes a 32-bit length.
  uLong crc = crc32(0L, Z_NULL, 0);
  for (uint64_t done = 0; done < record.uncompressedSize;) {
    const auto chunk = static_cast<uInt>(std::min<uint64_t>(record.uncompressedSize - done, kMaxPass));
    crc = crc32(crc, out + done, chunk);
    done += chunk;
  }
  return static_cast<uint32_t>(crc) == record.crc;
}

int64_t ZipReader::UnzipToMem(const std::string& name, void* buffer, uint64_t size) {
  if (!open) {
    return kZipMemberUnreadable;
  }
  const ZipDirectoryRecord* record = Find(name);
  if (!record) {
    return kZipMemberAbsent;
  }
  const int64_t needed = CheckedSize(*record);
  // A null buffer turns the call into a size query, which returns the needed size; a negative
  // value is passed on as the error.
  if (needed < 0 || buffer == nullptr) {
    return needed;
  }
  if (size < static_cast<uint64_t>(needed)) {
    return kZipBufferTooSmall;
  }
  // Success returns 0, not the number of bytes written.
  return Extract(*record, static_cast<unsigned char*>(buffer)) ? 0 : kZipMemberUnreadable;
}

bool ZipReader::ReadMember(const std::string& name, std::string& out) {
  out.clear();
  const ZipDirectoryRecord* record = Find(name);
  if (!record) {
    return false;
  }
  const int64_t needed = CheckedSize(*record);
  if (needed < 0) {
    return false;
  }
  // The string is sized from the checked size before extracting, and cleared again on failure, so
  // it never holds partial data.
  out.resize(static_cast<size_t>(needed));
  if (!Extract(*record, reinterpret_cast<unsigned char*>(out.data()))) {
    out.clear();
    return false;
  }
  return true;
}

std::vector<std::string> ZipReader::MemberNames() {
  std::vector<std::string> names;
  for (const ZipDirectoryRecord& record : directory.records) {
    names.push_back(record.name);
  }
  return names;
}

bool ZipReader::ReadDirectory(std::vector<ZipDirectoryRecord>& out) {
  out.clear();
  if (!open) {
    return false;
  }
  out = directory.records;
  return true;
}

std::string ZipReader::Comment() { return directory.comment; }

}  // namespace quadrata
