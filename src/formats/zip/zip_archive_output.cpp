/*
 * Writes a ZIP archive to a file descriptor from front to back. Each member is either deflated
 * from memory or copied byte for byte from another file. Its directory record is kept until Finish
 * writes the central directory and the end record, so members go in through AddDeflated or
 * AddCopied and Finish comes last, once. Small writes gather in a buffer whose bytes belong at
 * position minus its size, where position is the logical end of the archive. Any failure sets
 * failed, after which every write and Finish return false.
 */
#include "formats/zip/zip_archive_output.h"

#include <fcntl.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "base/file_range.h"

namespace quadrata {

namespace {

constexpr size_t kBufferSize = size_t{1} << 20;
// zlib lengths are uInt, so data of any size is fed in passes of at most 1 GiB.
constexpr size_t kMaxPass = size_t{1} << 30;  // keeps each zlib length within 32 bits

bool Fits16(size_t size) { return size <= 0xffffu; }

uint32_t Crc32(std::string_view data) {
  uLong crc = crc32(0L, Z_NULL, 0);
  for (size_t done = 0; done < data.size();) {
    const size_t chunk = std::min(data.size() - done, kMaxPass);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(data.data() + done), static_cast<uInt>(chunk));
    done += chunk;
  }
  return static_cast<uint32_t>(crc);
}

// The classic local header with no extra field; the size casts rely on StartMember having checked
// that the values fit.
std::string LocalHeader(const ZipDirectoryRecord& record) {
  std::string out;
  out.reserve(kZipLocalHeaderSize + record.name.size());
  ZipPut32(out, kZipLocalHeaderSignature);
  ZipPut16(out, record.versionNeeded);
  ZipPut16(out, record.flags);
  ZipPut16(out, record.method);
  ZipPut32(out, record.dosTime);
  ZipPut32(out, record.crc);
  ZipPut32(out, static_cast<uint32_t>(record.compressedSize));
  ZipPut32(out, static_cast<uint32_t>(record.uncompressedSize));
  ZipPut16(out, static_cast<uint16_t>(record.name.size()));
  ZipPut16(out, 0);
  out += record.name;
  return out;
}

void AppendCentralHeader(std::string& out, const ZipDirectoryRecord& record) {
  ZipPut32(out, kZipCentralHeaderSignature);
  ZipPut16(out, record.versionMadeBy);
  ZipPut16(out, record.versionNeeded);
  ZipPut16(out, record.flags);
  ZipPut16(out, record.method);
  ZipPut32(out, record.dosTime);
  ZipPut32(out, record.crc);
  ZipPut32(out, static_cast<uint32_t>(record.compressedSize));
  ZipPut32(out, static_cast<uint32_t>(record.uncompressedSize));
  ZipPut16(out, static_cast<uint16_t>(record.name.size()));
  ZipPut16(out, static_cast<uint16_t>(record.extra.size()));
  ZipPut16(out, static_cast<uint16_t>(record.comment.size()));
  ZipPut16(out, 0);  // disk number
  ZipPut16(out, record.internalAttributes);
  ZipPut32(out, record.externalAttributes);
  ZipPut32(out, static_cast<uint32_t>(record.localHeaderOffset));
  out += record.name;
  out += record.extra;
  out += record.comment;
}

}  // namespace

ZipArchiveOutput::ZipArchiveOutput(int fd) : fd(fd) { buffer.reserve(kBufferSize); }

bool ZipArchiveOutput::Fail() {
  failed = true;
  return false;
}

// Every field of a member's records must fit the classic format, or the archive would be corrupt.
bool ZipArchiveOutput::StartMember(const ZipDirectoryRecord& record) {
  if (failed) {
    return false;
  }
  // The local header offset must fit 32 bits too, hence the check on position. The entry limit
  // keeps the count under the limit that Finish checks, even after this member is added.
  if (record.name.empty() || !Fits16(record.name.size()) || !Fits16(record.extra.size()) ||
      !Fits16(record.comment.size()) || record.compressedSize >= kZipMax32 ||
      record.uncompressedSize >= kZipMax32 || position >= kZipMax32 ||
      directory.size() >= kZipMaxEntries - 1) {
    return Fail();
  }
  return true;
}

bool ZipArchiveOutput::AddDeflated(ZipDirectoryRecord record, std::string_view data) {
  record.method = Z_DEFLATED;
  record.versionNeeded = kZipVersionNeededDeflate;
  // Only the UTF-8 name bit is kept, and extra and comment are cleared, so the local and central
  // headers of a member written here agree.
  record.flags &= kZipFlagUtf8Name;
  record.extra.clear();
  record.comment.clear();
  record.crc = Crc32(data);
  record.uncompressedSize = data.size();
  // Not known until the data is compressed: 0 goes into the local header and is patched below.
  record.compressedSize = 0;
  record.localHeaderOffset = position;
  if (!StartMember(record)) {
    return false;
  }
  const std::string header = LocalHeader(record);
  if (!Write(header.data(), header.size())) {
    return false;
  }

  z_stream stream{};
  // Negative window bits give raw deflate with no zlib header or trailer, which is the form ZIP
  // stores.
  if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return Fail();
  }
  std::unique_ptr<unsigned char[]> chunk(new unsigned char[kBufferSize]);
  size_t fed = 0;
  int rc = Z_OK;
  bool ok = true;
  while (ok && rc != Z_STREAM_END) {
    if (stream.avail_in == 0 && fed < data.size()) {
      const size_t pass = std::min(data.size() - fed, kMaxPass);
      stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data() + fed));
      stream.avail_in = static_cast<uInt>(pass);
      fed += pass;
    }
    stream.next_out = chunk.get();
    stream.avail_out = static_cast<uInt>(kBufferSize);
    // Z_FINISH is asked for only once the last input pass has been handed in. The loop runs until
    // deflate reports the end of the stream, writing each output chunk as it comes.
    rc = deflate(&stream, fed == data.size() ? Z_FINISH : Z_NO_FLUSH);
    ok = rc != Z_STREAM_ERROR && Write(chunk.get(), kBufferSize - stream.avail_out);
  }
  const uint64_t compressed = stream.total_out;
  deflateEnd(&stream);
  if (!ok || compressed >= kZipMax32) {
    return Fail();
  }
  record.compressedSize = compressed;
  std::string size;
  ZipPut32(size, static_cast<uint32_t>(compressed));
  // 18 is the offset of the size field in the local header: 4 for the signature, 2 for the
  // version, 2 for the flags, 2 for the method, 4 for the time and date, and 4 for the CRC.
  if (!PatchAt(record.localHeaderOffset + 18, size)) {
    return false;
  }
  directory.push_back(std::move(record));
  return true;
}

bool ZipArchiveOutput::AddCopied(ZipDirectoryRecord record, int sourceFd, uint64_t offset, uint64_t size,
                                 std::string_view trailer) {
  // The record's CRC and sizes are taken from the caller as they are. The copied range must begin
  // with the member's local header, since the directory entry points at its first byte.
  record.localHeaderOffset = position;
  // Flush comes first because CopyFrom writes straight to the file and moves position; after that,
  // any buffered bytes would land at the wrong offset.
  if (!StartMember(record) || !Flush() || !CopyFrom(sourceFd, offset, size) ||
      !Write(trailer.data(), trailer.size())) {
    return false;
  }
  directory.push_back(std::move(record));
  return true;
}

bool ZipArchiveOutput::Finish(const std::string& comment) {
  if (failed) {
    return false;
  }
  const uint64_t directoryOffset = position;
  std::string central;
  for (const ZipDirectoryRecord& record : directory) {
    AppendCentralHeader(central, record);
  }
  const uint64_t directorySize = central.size();
  // Offsets and sizes that do not fit 32 bits, or a count that does not fit 16 bits, fail the
  // archive rather than calling for ZIP64 records.
  if (directoryOffset >= kZipMax32 || directorySize >= kZipMax32 || !Fits16(comment.size()) ||
      directory.size() >= kZipMaxEntries) {
    return Fail();
  }
  const auto entries = static_cast<uint16_t>(directory.size());
  ZipPut32(central, kZipEndOfDirectorySignature);
  ZipPut16(central, 0);  // this disk
  ZipPut16(central, 0);  // disk holding the directory
  ZipPut16(central, entries);
  ZipPut16(central, entries);
  ZipPut32(central, static_cast<uint32_t>(directorySize));
  ZipPut32(central, static_cast<uint32_t>(directoryOffset));
  ZipPut16(central, static_cast<uint16_t>(comment.size()));
  central += comment;
  return Write(central.data(), central.size()) && Flush();
}

bool ZipArchiveOutput::Write(const void* data, size_t size) {
  if (failed) {
    return false;
  }
  // Flushing whenever the new bytes would overflow leaves the buffer empty before any write of
  // kBufferSize or more, and such a write goes straight to the file.
  if (buffer.size() + size > kBufferSize && !Flush()) {
    return false;
  }
  if (size >= kBufferSize) {
    if (!WriteFullyAt(fd, data, size, position)) {
      return Fail();
    }
  } else {
    buffer.append(static_cast<const char*>(data), size);
  }
  position += size;
  return true;
}

bool ZipArchiveOutput::Flush() {
  if (failed) {
    return false;
  }
  if (!buffer.empty() && !WriteFullyAt(fd, buffer.data(), buffer.size(), position - buffer.size())) {
    return Fail();
  }
  buffer.clear();
  return true;
}

// Fills in a field written earlier: in the buffer while it is still there, else in the file.
bool ZipArchiveOutput::PatchAt(uint64_t offset, const std::string& bytes) {
  const uint64_t buffered = position - buffer.size();
  // Bytes still in the buffer are patched in memory. The patched bytes must lie wholly within the
  // buffer or wholly before it.
  if (offset >= buffered) {
    std::memcpy(buffer.data() + (offset - buffered), bytes.data(), bytes.size());
    return true;
  }
  // A failed write marks the archive failed and returns false.
  return WriteFullyAt(fd, bytes.data(), bytes.size(), offset) || Fail();
}

bool ZipArchiveOutput::CopyFrom(int sourceFd, uint64_t offset, uint64_t size) {
  if (!CopyFileRange(sourceFd, offset, fd, position, size)) {
    return Fail();
  }
  // A copied member is usually the large one: its pages start going to disk now, while the rest of
  // the archive is made, so that the flush at the end waits less. Only a hint; errors show at the flush.
  ::sync_file_range(fd, static_cast<off_t>(position), static_cast<off_t>(size), SYNC_FILE_RANGE_WRITE);
  // The result of the sync_file_range hint is not checked; position moves past the copied bytes
  // only once the copy has succeeded.
  position += size;
  return true;
}

}  // namespace quadrata
