/*
 * Builds a replacement zip archive in a temporary file beside the target and renames it into
 * place, so the target changes only when every step succeeds. AddFromMem and Delete only queue
 * data and names. Commit resolves a symbolic link, creates the temporary file and calls
 * BuildArchive. BuildArchive copies the kept old members first (raw when unencrypted, decrypted
 * through a ZipReader when encrypted), then writes the queued ones deflated. The temporary file
 * then gets the old file's permission bits, is flushed and renamed, and the parent folder is
 * flushed; any failure unlinks the temporary file instead.
 */
#include "formats/zip_writer.h"

#include <fcntl.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>

#include "formats/zip_reader.h"

namespace quadrata {

namespace {

// Size of each read and write step when an old member's compressed bytes are copied.
constexpr unsigned kCopyChunk = 64 * 1024;
// Largest slice handed to one zipWriteInFileInZip call, whose length parameter is unsigned; a 3
// GiB member goes out in three passes.
constexpr size_t kMaxWritePass = size_t{1} << 30;
// Header ID of the ZIP64 extended-information block in an extra field.
constexpr uint16_t kZip64ExtraId = 0x0001;
// Host system 3 (Unix) in the high byte, specification version 2.0 in the low byte.
constexpr uLong kUnixVersionMadeBy = (3u << 8) | 20u;
// Unix mode 0100644 (regular file, rw-r--r--) in the high 16 bits of the external attributes,
// where Unix hosts keep it.
constexpr uLong kRegularFileAttributes = 0100644u << 16;

// Attributes a member keeps when it is written again.
struct MemberMeta {
  uLong dosDate = 0;  // 0: the current UTC time
  uLong internalFa = 0;
  uLong externalFa = kRegularFileAttributes;
  uLong versionMadeBy = kUnixVersionMadeBy;
};

// The NUL test matters because the name reaches minizip through c_str(), which would end it at the
// first NUL.
bool ValidName(const std::string& name) {
  return !name.empty() && name.size() < 256 && name.find('\0') == std::string::npos;
}

zip_fileinfo FileInfo(const MemberMeta& meta) {
  zip_fileinfo info{};
  info.dosDate = meta.dosDate;
  info.internal_fa = meta.internalFa;
  info.external_fa = meta.externalFa;
  // With a zero dosDate minizip derives the DOS date from tmz_date, so it is filled from the
  // current UTC time; the year is stored in full (tm_year + 1900) and the month stays 0-based, as
  // minizip's conversion expects.
  if (meta.dosDate == 0) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    info.tmz_date.tm_sec = static_cast<uInt>(utc.tm_sec);
    info.tmz_date.tm_min = static_cast<uInt>(utc.tm_min);
    info.tmz_date.tm_hour = static_cast<uInt>(utc.tm_hour);
    info.tmz_date.tm_mday = static_cast<uInt>(utc.tm_mday);
    info.tmz_date.tm_mon = static_cast<uInt>(utc.tm_mon);
    info.tmz_date.tm_year = static_cast<uInt>(utc.tm_year + 1900);
  }
  return info;
}

// Drops the ZIP64 block from an extra field: minizip adds its own when a copied member needs one.
// A malformed field is cut at the first block that runs past its end.
void StripZip64(std::vector<char>& extra) {
  std::vector<char> kept;
  size_t pos = 0;
  // Each block is a 2-byte little-endian ID, a 2-byte little-endian length, then that many bytes.
  // Example: 01 00 10 00 followed by 16 bytes is a ZIP64 block of length 16; it is skipped and pos
  // advances by 20. Fewer than 4 trailing bytes are dropped.
  while (pos + 4 <= extra.size()) {
    const auto id = static_cast<uint16_t>(static_cast<unsigned char>(extra[pos]) |
                                          static_cast<unsigned char>(extra[pos + 1]) << 8);
    const size_t length = static_cast<unsigned char>(extra[pos + 2]) |
                          static_cast<size_t>(static_cast<unsigned char>(extra[pos + 3])) << 8;
    // The overrunning block and everything after it are left out of the result.
    if (pos + 4 + length > extra.size()) {
      break;
    }
    if (id != kZip64ExtraId) {
      kept.insert(kept.end(), extra.begin() + static_cast<std::ptrdiff_t>(pos),
                  extra.begin() + static_cast<std::ptrdiff_t>(pos + 4 + length));
    }
    pos += 4 + length;
  }
  extra.swap(kept);
}

// Folder for the temporary file, so the later rename stays within one file system: "a.zip" gives
// ".", "/a.zip" gives "/", "dir/a.zip" gives "dir".
std::string ParentFolder(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

// The file the archive really is: saving through a symbolic link replaces the link's target.
std::string ResolveTarget(const std::string& path) {
  struct stat st {};
  if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
    // realpath with a null buffer allocates the result, released by the unique_ptr; when it fails,
    // as for a dangling link, the link path itself is used.
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (real) {
      return real.get();
    }
  }
  return path;
}

// Gives the temporary file the mode the renamed file will carry and flushes it before the rename.
// Every call is made even after an earlier one fails; the result is false if any failed.
bool SyncFile(const std::string& path, unsigned mode) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    return false;
  }
  bool ok = ::fchmod(fd, static_cast<mode_t>(mode)) == 0;
  ok = ::fsync(fd) == 0 && ok;
  ok = ::close(fd) == 0 && ok;
  return ok;
}

// Makes the rename itself durable; failures are ignored because the rename has already taken
// effect.
void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

std::string GlobalComment(unzFile archive) {
  unz_global_info64 global{};
  if (unzGetGlobalInfo64(archive, &global) != UNZ_OK || global.size_comment == 0) {
    return {};
  }
  // One byte more than the comment's length leaves room for the terminator; a non-positive result
  // from the read gives an empty comment.
  std::vector<char> text(global.size_comment + 1, '\0');
  const int got = unzGetGlobalComment(archive, text.data(), static_cast<uLong>(text.size()));
  return got > 0 ? std::string(text.data(), static_cast<size_t>(got)) : std::string();
}

// The archive being written, with the counter behind the failure-injection seam.
struct Output {
  zipFile zip = nullptr;
  // -1 turns injection off; otherwise the 0-based index of the member whose write is reported as
  // failed.
  int failAtMember = -1;
  int membersWritten = 0;

  // Called once per member just before it is closed, so an injected failure leaves a half-written
  // temporary archive behind, as a real write error would.
  bool CountMember() { return failAtMember != membersWritten++; }
};

// Writes raw deflate (negative window bits, as zip members require) at the default level, with
// ZIP64 requested once the size reaches 0xffffffff. The member is closed even after a failed write
// so minizip's per-member state is finished.
bool WriteMember(Output& out, const std::string& name, const std::string& data, const MemberMeta& meta) {
  const zip_fileinfo info = FileInfo(meta);
  const int zip64 = data.size() >= 0xffffffffu ? 1 : 0;
  if (zipOpenNewFileInZip4_64(out.zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                              Z_DEFAULT_COMPRESSION, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                              nullptr, 0, meta.versionMadeBy, 0, zip64) != ZIP_OK) {
    return false;
  }
  bool ok = true;
  for (size_t done = 0; ok && done < data.size();) {
    const size_t chunk = std::min(data.size() - done, kMaxWritePass);
    ok = zipWriteInFileInZip(out.zip, data.data() + done, static_cast<unsigned>(chunk)) == ZIP_OK;
    done += chunk;
  }
  // Evaluated whether or not the writes succeeded, so the counter advances once for every member.
  ok = out.CountMember() && ok;
  const int closed = zipCloseFileInZip(out.zip);
  return ok && closed == ZIP_OK;
}

// Copies the current member of `old` without decompressing it: same bytes, CRC, sizes, time, extras.
bool CopyRawMember(Output& out, unzFile old, const std::string& name, const unz_file_info64& info,
                   std::vector<char> centralExtra, const char* comment, const MemberMeta& meta) {
  int method = 0;
  int level = 0;
  // The final 1 opens the compressed bytes without inflating them and reports the stored method
  // and level.
  if (unzOpenCurrentFile2(old, &method, &level, 1) != UNZ_OK) {
    return false;
  }
  bool ok = true;
  // A null buffer asks only for the size of the local extra field; a negative size is a read
  // error.
  const int localSize = unzGetLocalExtrafield(old, nullptr, 0);
  std::vector<char> localExtra(static_cast<size_t>(std::max(localSize, 0)));
  if (localSize < 0 ||
      (localSize > 0 &&
       unzGetLocalExtrafield(old, localExtra.data(), static_cast<unsigned>(localSize)) != localSize)) {
    ok = false;
  }
  StripZip64(localExtra);
  StripZip64(centralExtra);
  const zip_fileinfo fileInfo = FileInfo(meta);
  // ZIP64 is needed when either size reaches 0xffffffff.
  const int zip64 = info.uncompressed_size >= 0xffffffffu || info.compressed_size >= 0xffffffffu ? 1 : 0;
  // Keep the UTF-8 name bit; the compression option bits come back from `level`.
  const auto flagBase = static_cast<unsigned long>(info.flag & 0x0800);
  // Raw mode tells minizip the bytes are already compressed; an empty member comment is passed as
  // null.
  ok = ok && zipOpenNewFileInZip4_64(out.zip, name.c_str(), &fileInfo, localExtra.data(),
                                     static_cast<uInt>(localExtra.size()), centralExtra.data(),
                                     static_cast<uInt>(centralExtra.size()), *comment ? comment : nullptr,
                                     method, level, 1, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr,
                                     0, meta.versionMadeBy, flagBase, zip64) == ZIP_OK;
  if (!ok) {
    unzCloseCurrentFile(old);
    return false;
  }
  std::vector<unsigned char> buffer(kCopyChunk);
  uint64_t copied = 0;
  for (;;) {
    // A negative read is a failure; zero is the end of the member.
    const int got = unzReadCurrentFile(old, buffer.data(), kCopyChunk);
    if (got < 0) {
      ok = false;
    }
    if (got <= 0) {
      break;
    }
    if (zipWriteInFileInZip(out.zip, buffer.data(), static_cast<unsigned>(got)) != ZIP_OK) {
      ok = false;
      break;
    }
    copied += static_cast<uint64_t>(got);
  }
  unzCloseCurrentFile(old);
  // The copy counts only when exactly compressed_size bytes came across.
  ok = ok && copied == info.compressed_size;
  ok = out.CountMember() && ok;
  // minizip never saw the plain data, so the uncompressed size and CRC come from the old record;
  // the close runs even after a failure.
  const int closed = zipCloseFileInZipRaw64(out.zip, info.uncompressed_size, info.crc);
  return ok && closed == ZIP_OK;
}

// Copies every member of `old` that is not removed; encrypted ones are decrypted with `password`.
bool CopyOldMembers(Output& out, unzFile old, const std::string& target,
                    const std::function<bool(const std::string&)>& removed, const char* password) {
  // A second reader on the same file, opened with the password at the first encrypted member and
  // reused for later ones.
  std::unique_ptr<ZipReader> clearReader;
  int rc = unzGoToFirstFile(old);
  for (; rc == UNZ_OK; rc = unzGoToNextFile(old)) {
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(old, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK) {
      return false;
    }
    // The buffers are sized from the first call with null buffers; name and comment get one extra
    // byte for a terminator.
    std::vector<char> name(info.size_filename + 1, '\0');
    std::vector<char> extra(info.size_file_extra);
    std::vector<char> comment(info.size_file_comment + 1, '\0');
    if (unzGetCurrentFileInfo64(old, &info, name.data(), static_cast<uLong>(name.size()), extra.data(),
                                static_cast<uLong>(extra.size()), comment.data(),
                                static_cast<uLong>(comment.size())) != UNZ_OK) {
      return false;
    }
    const std::string memberName(name.data(), info.size_filename);
    // True both for deleted names and for names being added again, so a pending member replaces
    // the old one instead of appearing twice.
    if (removed(memberName)) {
      continue;
    }
    MemberMeta meta;
    meta.dosDate = info.dosDate;
    meta.internalFa = info.internal_fa;
    meta.externalFa = info.external_fa;
    meta.versionMadeBy = info.version;
    // Bit 0 of the general-purpose flags marks an encrypted member.
    if ((info.flag & 1) == 0) {
      if (!CopyRawMember(out, old, memberName, info, std::move(extra), comment.data(), meta)) {
        return false;
      }
      continue;
    }
    // An encrypted member cannot be copied raw: its check byte depends on a data descriptor the
    // writer does not produce. It is kept decrypted instead, which needs the password.
    if (password == nullptr) {
      // The commit fails rather than dropping a member it cannot read.
      return false;
    }
    if (!clearReader) {
      clearReader = std::make_unique<ZipReader>(target, password);
    }
    std::string data;
    if (!clearReader->ReadMember(memberName, data) || !WriteMember(out, memberName, data, meta)) {
      return false;
    }
  }
  // Any result other than end of list means unzGoToNextFile failed partway.
  return rc == UNZ_END_OF_LIST_OF_FILE;
}

}  // namespace

// hasPassword tells a null password apart from an empty one.
ZipWriter::ZipWriter(const std::string& path, const char* password, bool rebuild)
    : path(path), password(password ? password : ""), hasPassword(password != nullptr), rebuild(rebuild) {}

bool ZipWriter::AddFromMem(const void* data, size_t size, const std::string& name) {
  if (committed || !ValidName(name) || (size > 0 && data == nullptr)) {
    return false;
  }
  // An earlier pending member of the same name is removed, so the last data added wins and goes to
  // the end of the writing order.
  std::erase_if(added, [&](const PendingMember& member) { return member.name == name; });
  // A zero size stores an empty member, and data may then be null.
  added.push_back({name, size > 0 ? std::string(static_cast<const char*>(data), size) : std::string()});
  return true;
}

bool ZipWriter::Delete(const std::string& name) {
  if (committed || !ValidName(name)) {
    return false;
  }
  // The name stays in deleted even if it is added again later: the old member is then skipped and
  // only the new one is written.
  std::erase_if(added, [&](const PendingMember& member) { return member.name == name; });
  if (std::find(deleted.begin(), deleted.end(), name) == deleted.end()) {
    deleted.push_back(name);
  }
  return true;
}

// Only recorded here; BuildArchive and Commit read it.
void ZipWriter::InjectFailure(InjectedFailure point, int member) {
  failure = point;
  failAtMember = member;
}

bool ZipWriter::IsRemoved(const std::string& name) const {
  return std::find(deleted.begin(), deleted.end(), name) != deleted.end() ||
         std::any_of(added.begin(), added.end(), [&](const PendingMember& m) { return m.name == name; });
}

bool ZipWriter::Commit() {
  if (committed) {
    return false;
  }
  // Set before any check, so a failed Commit cannot be retried and later AddFromMem and Delete
  // calls refuse.
  committed = true;
  const std::string target = ResolveTarget(path);
  struct stat st {};
  // stat follows links; a missing target makes a new archive with mode 0644.
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    return false;
  }
  const std::string folder = ParentFolder(target);
  // mkstemp replaces the six X characters and creates the file exclusively; it is closed at once
  // because minizip opens it again by name.
  std::string tempPath = folder + "/tamXXXXXX";
  const int fd = ::mkstemp(tempPath.data());
  if (fd < 0) {
    return false;
  }
  ::close(fd);

  // Old members are kept only when the file exists and rebuild was not asked for.
  bool ok = BuildArchive(target, tempPath, exists && !rebuild);
  // The mask keeps the old file's permission bits, including setuid, setgid and sticky.
  ok = ok && SyncFile(tempPath, exists ? (st.st_mode & 07777) : 0644);
  // This injected failure comes after the temporary archive is complete and flushed.
  ok = ok && failure != InjectedFailure::BeforeRename;
  ok = ok && ::rename(tempPath.c_str(), target.c_str()) == 0;
  if (!ok) {
    ::unlink(tempPath.c_str());
    return false;
  }
  SyncFolder(folder);
  return true;
}

bool ZipWriter::BuildArchive(const std::string& target, const std::string& tempPath, bool keepOld) {
  unzFile old = nullptr;
  std::string comment;
  if (keepOld) {
    old = unzOpen64(target.c_str());
    if (!old) {
      // The existing comment covers why an unreadable old archive stops the build.
      return false;  // members we cannot read must not be dropped silently
    }
    // The old archive's comment is carried over to the new one.
    comment = GlobalComment(old);
  }
  Output out;
  // Member indices count old and new members together, in writing order.
  out.failAtMember = failure == InjectedFailure::MemberWrite ? failAtMember : -1;
  // APPEND_STATUS_CREATE writes a fresh archive over the empty file mkstemp made.
  out.zip = zipOpen64(tempPath.c_str(), APPEND_STATUS_CREATE);
  bool ok = out.zip != nullptr;
  if (ok && old) {
    ok = CopyOldMembers(
        out, old, target, [this](const std::string& name) { return IsRemoved(name); },
        hasPassword ? password.c_str() : nullptr);
  }
  // Pending members follow the kept ones, with default metadata: the current time and Unix
  // regular-file attributes.
  for (size_t i = 0; ok && i < added.size(); ++i) {
    ok = WriteMember(out, added[i].name, added[i].data, MemberMeta{});
  }
  if (out.zip) {
    // Closed even after a failure to release the handle; the result matters only if everything
    // else succeeded.
    const int closed = zipClose(out.zip, comment.empty() ? nullptr : comment.c_str());
    ok = ok && closed == ZIP_OK;
  }
  if (old) {
    unzClose(old);
  }
  return ok;
}

}  // namespace quadrata
