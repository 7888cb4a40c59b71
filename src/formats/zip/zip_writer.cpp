#include "formats/zip/zip_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>

#include "base/work_files.h"
#include "formats/zip/zip_archive_output.h"
#include "formats/zip/zip_reader.h"
#include "formats/zip/zip_record_copier.h"

namespace quadrata {

namespace {

bool ValidName(const std::string& name) {
  return !name.empty() && name.size() < 256 && name.find('\0') == std::string::npos;
}

// The current UTC time as a DOS date (high 16 bits) and time (low 16 bits).
uint32_t DosTimeNowUtc() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  const int year = std::max(utc.tm_year + 1900 - 1980, 0);
  const auto date = static_cast<uint32_t>(utc.tm_mday + 32 * (utc.tm_mon + 1) + 512 * year);
  const auto time = static_cast<uint32_t>(utc.tm_sec / 2 + 32 * utc.tm_min + 2048 * utc.tm_hour);
  return date << 16 | time;
}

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
    std::unique_ptr<char, decltype(&std::free)> real(::realpath(path.c_str(), nullptr), &std::free);
    if (real) {
      return real.get();
    }
  }
  return path;
}

void SyncFolder(const std::string& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Counts the members written, for the failure-injection seam: the chosen member fails after its
// bytes went out, so the temporary archive is left half-written, as a real write error would leave it.
class MemberCounter {
 public:
  explicit MemberCounter(int failAt) : failAt(failAt) {}
  bool Written() { return failAt != written++; }

 private:
  int failAt;
  int written = 0;
};

}  // namespace

ZipWriter::ZipWriter(const std::string& path, const char* password, bool rebuild)
    : path(path), password(password ? password : ""), hasPassword(password != nullptr), rebuild(rebuild) {}

bool ZipWriter::AddFromMem(const void* data, size_t size, const std::string& name) {
  if (committed || !ValidName(name) || (size > 0 && data == nullptr)) {
    return false;
  }
  std::erase_if(added, [&](const PendingMember& member) { return member.name == name; });
  added.push_back({name, size > 0 ? std::string(static_cast<const char*>(data), size) : std::string()});
  return true;
}

bool ZipWriter::Delete(const std::string& name) {
  if (committed || !ValidName(name)) {
    return false;
  }
  std::erase_if(added, [&](const PendingMember& member) { return member.name == name; });
  if (std::find(deleted.begin(), deleted.end(), name) == deleted.end()) {
    deleted.push_back(name);
  }
  return true;
}

void ZipWriter::InjectFailure(InjectedFailure point, int member) {
  failure = point;
  failAtMember = member;
}

bool ZipWriter::IsRemoved(const std::string& name) const {
  return std::find(deleted.begin(), deleted.end(), name) != deleted.end() ||
         std::any_of(added.begin(), added.end(), [&](const PendingMember& m) { return m.name == name; });
}

void ZipWriter::KeepMembersOf(const OpenedFile& opened) { keepFrom = &opened; }

bool ZipWriter::Fail(const std::string& reason) {
  if (failureReason.empty()) {
    failureReason = reason;
  }
  return false;
}

Status ZipWriter::Commit() {
  if (committed) {
    return Status::Failure("The archive was written already.");
  }
  committed = true;
  if (!CommitArchive()) {
    return Status::Failure(failureReason.empty() ? "The archive could not be written." : failureReason);
  }
  return {};
}

bool ZipWriter::CommitArchive() {
  const std::string target = ResolveTarget(path);
  struct stat st {};
  const bool exists = ::stat(target.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    return Fail(std::strerror(S_ISDIR(st.st_mode) ? EISDIR : EINVAL));
  }
  // The old members come from the archive that was opened; any other file at the path now is another
  // program's work, which a save must not silently write over or mix into this one.
  OpenedFile ownOld;
  const OpenedFile* old = nullptr;
  if (!rebuild && keepFrom) {
    if (!keepFrom->StillAt(target)) {
      return Fail(kReplacedReason);
    }
    old = keepFrom;
  } else if (!rebuild && exists) {
    int error = 0;
    ownOld = OpenedFile::Open(target, &error);
    if (!ownOld.IsOpen()) {
      return Fail(std::strerror(error));
    }
    old = &ownOld;
  }
  const std::string folder = ParentFolder(target);
  std::string tempPath;
  UniqueFd fd(MakeOwnedFile(folder, tempPath));
  if (!fd.IsValid()) {
    return Fail(std::strerror(errno));
  }
  Reached(Step::Started);
  errno = 0;
  bool ok =
      BuildArchive(old, fd.Get()) || Fail(errno ? std::strerror(errno) : "The archive could not be written.");
  ok = ok && (::fchmod(fd.Get(), exists ? (st.st_mode & 07777) : 0644) == 0 || Fail(std::strerror(errno)));
  ok = ok && (::fsync(fd.Get()) == 0 || Fail(std::strerror(errno)));
  if (ok) {
    Reached(Step::ArchiveWritten);
  }
  ok = ok && (failure != InjectedFailure::BeforeRename || Fail("Injected failure before the rename."));
  ok = ok && (::rename(tempPath.c_str(), target.c_str()) == 0 || Fail(std::strerror(errno)));
  if (!ok) {
    ::unlink(tempPath.c_str());
    return false;
  }
  Reached(Step::Renamed);
  SyncFolder(folder);
  committedFile = OpenedFile::Adopt(std::move(fd));
  return true;
}

bool ZipWriter::BuildArchive(const OpenedFile* old, int tempFd) {
  ZipArchiveOutput out(tempFd);
  MemberCounter counter(failure == InjectedFailure::MemberWrite ? failAtMember : -1);
  auto written = [&] {
    Reached(Step::MemberWritten);
    return counter.Written() || Fail("Injected failure writing a member.");
  };
  std::string comment;
  if (old) {
    // Members we cannot read must not be dropped silently: an unreadable archive fails the commit.
    ZipReader reader(*old, hasPassword ? password.c_str() : nullptr);
    ZipRecordCopier copier(*old);
    std::vector<ZipDirectoryRecord> members;
    if (!reader.IsOpen() || !copier.IsOpen() || !reader.ReadDirectory(members)) {
      return Fail("The form file is not a readable zip archive.");
    }
    comment = reader.Comment();
    for (const ZipDirectoryRecord& member : members) {
      if (IsRemoved(member.name)) {
        continue;
      }
      bool kept = false;
      if ((member.flags & kZipFlagEncrypted) == 0) {
        kept = copier.Copy(member, out);
      } else if (hasPassword) {
        // An encrypted member cannot be copied raw (it is never re-encrypted), so it is kept in the
        // clear, which needs the password.
        std::string data;
        kept = reader.ReadMember(member.name, data) && out.AddDeflated(member, data);
      }
      if (!kept || !written()) {
        return false;
      }
    }
  }
  const uint32_t now = DosTimeNowUtc();
  for (const PendingMember& member : added) {
    ZipDirectoryRecord record;
    record.name = member.name;
    record.dosTime = now;
    if (!out.AddDeflated(std::move(record), member.data) || !written()) {
      return false;
    }
  }
  return out.Finish(comment);
}

}  // namespace quadrata
