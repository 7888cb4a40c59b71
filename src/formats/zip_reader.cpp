/*
 * Reads zip members through minizip, but does the inflating, decrypting and checking itself, so
 * that sizes are verified before any buffer is filled. UnzipToMem and ReadMember both go through
 * CheckedSize, which locates the member with GetEntryInfo and leaves it as the handle's current
 * file; Extract then reads whatever member is current, so it must follow CheckedSize with no other
 * lookup in between. Extract opens the member raw, checks the encryption header when there is one,
 * reads stored or deflated data into exactly the declared size, and finally compares the CRC.
 * MemberNames and ReadDirectory walk the same handle, moving its current member as they go.
 */
#include "formats/zip_reader.h"

#include <minizip/unzip.h>
#include <sys/stat.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <memory>
#include <vector>

#include "formats/zip_crypto.h"

namespace quadrata {

namespace {

// Deflate cannot expand better than about 1032:1; a member claiming more is lying about its sizes.
constexpr uint64_t kMaxDeflateRatio = 1100;
// Size of each compressed input read fed to inflate.
constexpr unsigned kReadChunk = 64 * 1024;
constexpr uint64_t kMaxPass = uint64_t{1} << 30;  // keeps each zlib/minizip length within 32 bits

unzFile Handle(void* archive) { return static_cast<unzFile>(archive); }

// The current member's stored bytes, opened raw so that inflating below sees where the stream really
// ends; decrypted on the way when the member is encrypted.
class RawMember {
 public:
  // A raw flag of 1 makes minizip return the bytes as stored, so neither inflating nor decrypting
  // happens inside the library; method and level are filled in but not used.
  explicit RawMember(unzFile archive) : archive(archive) {
    int method = 0;
    int level = 0;
    open = unzOpenCurrentFile2(archive, &method, &level, 1) == UNZ_OK;
  }
  ~RawMember() {
    if (open) {
      unzCloseCurrentFile(archive);
    }
  }
  RawMember(const RawMember&) = delete;
  RawMember& operator=(const RawMember&) = delete;

  bool IsOpen() const { return open; }

  // Reads and checks the encryption header; false means a wrong password (or damaged data).
  bool StartDecrypting(const std::string& password, uint8_t checkByte) {
    unsigned char header[kZipCryptoHeaderSize];
    size_t done = 0;
    // unzReadCurrentFile may return fewer bytes than asked, so this loops until the whole header
    // is in; zero or a negative result means the member ended or failed first.
    while (done < sizeof header) {
      const int got = unzReadCurrentFile(archive, header + done, static_cast<unsigned>(sizeof header - done));
      if (got <= 0) {
        return false;
      }
      done += static_cast<size_t>(got);
    }
    // The same ZipCrypto object later decrypts the data in Read, so the header has to pass through
    // it first to bring its state to where the data starts.
    crypto = std::make_unique<ZipCrypto>(password);
    crypto->Decrypt(header, sizeof header);
    // A wrong password still matches this one byte about once in 256 tries; the CRC comparison at
    // the end of Extract catches those cases.
    return header[kZipCryptoHeaderSize - 1] == checkByte;
  }

  // Only the bytes actually returned are decrypted; a zero or negative count is passed through
  // unchanged.
  int Read(unsigned char* out, unsigned size) {
    const int got = unzReadCurrentFile(archive, out, size);
    if (got > 0 && crypto) {
      crypto->Decrypt(out, static_cast<size_t>(got));
    }
    return got;
  }

 private:
  unzFile archive;
  bool open = false;
  std::unique_ptr<ZipCrypto> crypto;
};

// Each pass is capped at kMaxPass so that the cast to unsigned keeps the length; a 3 GiB member
// takes three passes. An early end fails the read.
bool ReadStored(RawMember& member, unsigned char* out, uint64_t total) {
  uint64_t done = 0;
  while (done < total) {
    const auto chunk = static_cast<unsigned>(std::min<uint64_t>(total - done, kMaxPass));
    const int got = member.Read(out + done, chunk);
    if (got <= 0) {
      return false;
    }
    done += static_cast<uint64_t>(got);
  }
  return true;
}

// Inflates into exactly `total` bytes and fails when the stream ends early or would produce more.
bool ReadDeflated(RawMember& member, unsigned char* out, uint64_t total) {
  // Negative window bits select raw deflate with no zlib header, which is how zip stores deflated
  // data.
  z_stream stream{};
  if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
    return false;
  }
  std::vector<unsigned char> input(kReadChunk);
  uint64_t produced = 0;
  bool ended = false;
  bool failed = false;
  while (!ended && !failed) {
    // Input is refilled only once inflate has used up the previous chunk.
    if (stream.avail_in == 0) {
      const int got = member.Read(input.data(), kReadChunk);
      if (got <= 0) {
        failed = true;
        break;
      }
      stream.next_in = input.data();
      stream.avail_in = static_cast<uInt>(got);
    }
    // Once the declared size is reached, inflate gets a single spare byte of room. For a total of
    // 10, the eleventh byte landing there means the stream holds more than the directory says.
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
  // Success needs both the end of the stream and exactly `total` bytes, so a stream that ends
  // short is rejected too.
  return ended && !failed && produced == total;
}

// The current member's directory values with its name, and its extra field and comment when asked for.
bool ReadCurrentEntry(unzFile archive, unz_file_info64& info, std::string& name, std::string* extra = nullptr,
                      std::string* comment = nullptr) {
  // The first call passes no buffers and only learns the lengths that size the buffers below.
  if (unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
    return false;
  }
  // The extra byte leaves room for a terminator; the name is taken at its declared length, so that
  // byte never ends up in it.
  std::vector<char> nameBytes(info.size_filename + 1, '\0');
  std::vector<char> extraBytes(extra ? info.size_file_extra : 0);
  std::vector<char> commentBytes(comment ? info.size_file_comment + 1 : 0, '\0');
  if (unzGetCurrentFileInfo64(archive, &info, nameBytes.data(), static_cast<uLong>(nameBytes.size()),
                              extraBytes.data(), static_cast<uLong>(extraBytes.size()), commentBytes.data(),
                              static_cast<uLong>(commentBytes.size())) != UNZ_OK) {
    return false;
  }
  name.assign(nameBytes.data(), info.size_filename);
  if (extra) {
    extra->assign(extraBytes.data(), extraBytes.size());
  }
  if (comment) {
    comment->assign(commentBytes.data(), info.size_file_comment);
  }
  return true;
}

// Where the current member's local header begins. The zip library only tells where its stored bytes
// begin, once the member is opened raw (which also checks the local header against the directory);
// the header's fixed part, name and local extra field lie just before.
bool LocalHeaderOffset(unzFile archive, size_t nameLength, uint64_t& offset) {
  // Opening the member is needed only to learn where its data starts. For example, data at 1000
  // with a 10-byte name, a 20-byte local extra field and zip's 30-byte fixed header puts the
  // header at 940.
  int method = 0;
  int level = 0;
  if (unzOpenCurrentFile2(archive, &method, &level, 1) != UNZ_OK) {
    return false;
  }
  const uint64_t dataStart = unzGetCurrentFileZStreamPos64(archive);
  // With a null buffer this returns the local extra field's length, and it is valid only while the
  // member is open, hence before the close.
  const int localExtra = unzGetLocalExtrafield(archive, nullptr, 0);
  unzCloseCurrentFile(archive);
  const uint64_t headerSize =
      kZipLocalHeaderSize + nameLength + static_cast<uint64_t>(std::max(localExtra, 0));
  // This check keeps the subtraction below from wrapping when the reported data start lies before
  // any possible header.
  if (localExtra < 0 || dataStart < headerSize) {
    return false;
  }
  offset = dataStart - headerSize;
  return true;
}

}  // namespace

ZipReader::ZipReader(const std::string& path, const char* password, uint64_t memberLimit)
    : path(path),
      password(password ? password : ""),
      hasPassword(password != nullptr),
      memberLimit(memberLimit) {
  struct stat st {};
  // Non-regular files are refused before unzOpen64 touches them, so a FIFO or device cannot block;
  // `archive` stays null and every method then reports failure.
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return;
  }
  // The file size is kept as the upper bound for a member's compressed size in CheckedSize.
  archiveSize = static_cast<uint64_t>(st.st_size);
  archive = unzOpen64(path.c_str());
}

ZipReader::~ZipReader() {
  if (archive) {
    unzClose(Handle(archive));
  }
}

bool ZipReader::GetEntryInfo(const std::string& name, EntryInfo& out) {
  out = EntryInfo{};
  // The same name rules as ZipWriter; a refused name leaves the handle's current member where it
  // was.
  if (!archive || name.empty() || name.size() >= 256 || name.find('\0') != std::string::npos) {
    return false;
  }
  // The 1 asks for a case-sensitive match. On success the member becomes current, which Extract
  // depends on.
  if (unzLocateFile(Handle(archive), name.c_str(), 1) != UNZ_OK) {
    return false;
  }
  unz_file_info64 info{};
  if (unzGetCurrentFileInfo64(Handle(archive), &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
    return false;
  }
  out.exists = true;
  out.flags = static_cast<uint16_t>(info.flag);
  // Bit 0 of the general purpose flags marks traditional encryption.
  out.encrypted = (info.flag & 1) != 0;
  out.compressedSize = info.compressed_size;
  out.uncompressedSize = info.uncompressed_size;
  out.method = static_cast<int32_t>(info.compression_method);
  out.crc = static_cast<uint32_t>(info.crc);
  out.dosTime = static_cast<uint32_t>(info.dosDate);
  return true;
}

// Stored data must be exactly the plain size plus the encryption header, if there is one. Deflated
// data is bounded by ratio: 1000 compressed bytes may claim at most 1,100,064. Any other method is
// unreadable.
int64_t ZipReader::CheckedSize(const std::string& name, EntryInfo& info) {
  if (!archive) {
    return kZipMemberUnreadable;
  }
  if (!GetEntryInfo(name, info)) {
    return kZipMemberAbsent;
  }
  const uint64_t overhead = info.encrypted ? kZipCryptoHeaderSize : 0;
  if (info.uncompressedSize > memberLimit || info.compressedSize > archiveSize) {
    return kZipMemberRefused;
  }
  if (info.method == 0) {
    if (info.compressedSize != info.uncompressedSize + overhead) {
      return kZipMemberRefused;
    }
  } else if (info.method == Z_DEFLATED) {
    if (info.uncompressedSize > info.compressedSize * kMaxDeflateRatio + 64) {
      return kZipMemberRefused;
    }
  } else {
    return kZipMemberUnreadable;
  }
  return static_cast<int64_t>(info.uncompressedSize);
}

bool ZipReader::Extract(const EntryInfo& info, unsigned char* out) {
  if (info.encrypted && !hasPassword) {
    return false;
  }
  RawMember member(Handle(archive));
  if (!member.IsOpen()) {
    return false;
  }
  const uint8_t checkByte = ZipCrypto::CheckByte(info.flags, info.crc, info.dosTime);
  if (info.encrypted && !member.StartDecrypting(password, checkByte)) {
    return false;
  }
  const bool read = info.method == 0 ? ReadStored(member, out, info.uncompressedSize)
                                     : ReadDeflated(member, out, info.uncompressedSize);
  if (!read) {
    return false;
  }
  // crc32 takes a uInt length, so the CRC is computed in passes of at most kMaxPass bytes.
  uLong crc = crc32(0L, Z_NULL, 0);
  for (uint64_t done = 0; done < info.uncompressedSize;) {
    const auto chunk = static_cast<uInt>(std::min<uint64_t>(info.uncompressedSize - done, kMaxPass));
    crc = crc32(crc, out + done, chunk);
    done += chunk;
  }
  return static_cast<uint32_t>(crc) == info.crc;
}

int64_t ZipReader::UnzipToMem(const std::string& name, void* buffer, uint64_t size) {
  EntryInfo info;
  const int64_t needed = CheckedSize(name, info);
  // A null buffer turns the call into a size query, and CheckedSize's code or size is returned as
  // it is.
  if (needed < 0 || buffer == nullptr) {
    return needed;
  }
  if (size < static_cast<uint64_t>(needed)) {
    return kZipBufferTooSmall;
  }
  return Extract(info, static_cast<unsigned char*>(buffer)) ? 0 : kZipMemberUnreadable;
}

bool ZipReader::ReadMember(const std::string& name, std::string& out) {
  out.clear();
  EntryInfo info;
  const int64_t needed = CheckedSize(name, info);
  if (needed < 0) {
    return false;
  }
  // The string is sized first and filled in place; any failure clears it again so `out` is never
  // left half-filled.
  out.resize(static_cast<size_t>(needed));
  if (!Extract(info, reinterpret_cast<unsigned char*>(out.data()))) {
    out.clear();
    return false;
  }
  return true;
}

std::vector<std::string> ZipReader::MemberNames() {
  std::vector<std::string> names;
  if (!archive) {
    return names;
  }
  // A member whose details cannot be read ends the listing, and the names gathered so far are
  // returned.
  for (int rc = unzGoToFirstFile(Handle(archive)); rc == UNZ_OK; rc = unzGoToNextFile(Handle(archive))) {
    unz_file_info64 info{};
    std::string name;
    if (!ReadCurrentEntry(Handle(archive), info, name)) {
      break;
    }
    names.push_back(std::move(name));
  }
  return names;
}

bool ZipReader::ReadDirectory(std::vector<ZipDirectoryRecord>& out) {
  out.clear();
  if (!archive) {
    return false;
  }
  int rc = unzGoToFirstFile(Handle(archive));
  // LocalHeaderOffset opens and closes each member but leaves the position unchanged, so the walk
  // continues. Any failing member empties the whole result.
  for (; rc == UNZ_OK; rc = unzGoToNextFile(Handle(archive))) {
    unz_file_info64 info{};
    ZipDirectoryRecord record;
    if (!ReadCurrentEntry(Handle(archive), info, record.name, &record.extra, &record.comment) ||
        !LocalHeaderOffset(Handle(archive), record.name.size(), record.localHeaderOffset)) {
      out.clear();
      return false;
    }
    record.versionMadeBy = static_cast<uint16_t>(info.version);
    record.versionNeeded = static_cast<uint16_t>(info.version_needed);
    record.flags = static_cast<uint16_t>(info.flag);
    record.method = static_cast<uint16_t>(info.compression_method);
    record.dosTime = static_cast<uint32_t>(info.dosDate);
    record.crc = static_cast<uint32_t>(info.crc);
    record.compressedSize = info.compressed_size;
    record.uncompressedSize = info.uncompressed_size;
    record.internalAttributes = static_cast<uint16_t>(info.internal_fa);
    record.externalAttributes = static_cast<uint32_t>(info.external_fa);
    out.push_back(std::move(record));
  }
  // Only UNZ_END_OF_LIST_OF_FILE shows that every record was reached; any other code means the
  // directory walk broke off.
  if (rc != UNZ_END_OF_LIST_OF_FILE) {
    out.clear();
    return false;
  }
  return true;
}

std::string ZipReader::Comment() {
  unz_global_info64 global{};
  if (!archive || unzGetGlobalInfo64(Handle(archive), &global) != UNZ_OK || global.size_comment == 0) {
    return {};
  }
  // One byte beyond the comment length leaves room for a terminator; `got` is the number of
  // comment bytes returned.
  std::vector<char> text(global.size_comment + 1, '\0');
  const int got = unzGetGlobalComment(Handle(archive), text.data(), static_cast<uLong>(text.size()));
  return got > 0 ? std::string(text.data(), static_cast<size_t>(got)) : std::string();
}

}  // namespace quadrata
