/*
 * Opens a regular file without blocking and records its device, inode, size and modification time
 * through Adopt; StillAt later compares a fresh stat of a path with that record.
 */
#include "base/opened_file.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cerrno>

namespace quadrata {

namespace {

struct Identity {
  uint64_t device = 0;
  uint64_t inode = 0;
  uint64_t size = 0;
  int64_t seconds = 0;
  int64_t nanoseconds = 0;
};

Identity IdentityOf(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
          static_cast<uint64_t>(st.st_size), static_cast<int64_t>(st.st_mtim.tv_sec),
          static_cast<int64_t>(st.st_mtim.tv_nsec)};
}

// A null error pointer is allowed; nothing is stored then.
void SetError(int* error, int value) {
  if (error) {
    *error = value;
  }
}

}  // namespace

OpenedFile OpenedFile::Open(const std::string& path, int* error) {
  SetError(error, 0);
  // O_NONBLOCK so that opening a FIFO with no writer returns at once; it is refused just below.
  UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (!fd.IsValid()) {
    SetError(error, errno);
    return {};
  }
  struct stat st {};
  if (::fstat(fd.Get(), &st) != 0) {
    SetError(error, errno);
    return {};
  }
  if (!S_ISREG(st.st_mode)) {
    SetError(error, S_ISDIR(st.st_mode) ? EISDIR : EINVAL);
    return {};
  }
  const int flags = ::fcntl(fd.Get(), F_GETFL);
  // Blocking mode is restored once the file is known to be regular, so later reads on the
  // descriptor wait normally.
  if (flags < 0 || ::fcntl(fd.Get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
    SetError(error, errno);
    return {};
  }
  return Adopt(std::move(fd));
}

OpenedFile OpenedFile::Adopt(UniqueFd fd) {
  OpenedFile file;
  struct stat st {};
  // An invalid descriptor, or one that is not a regular file, leaves the result closed with every
  // identity field zero.
  if (!fd.IsValid() || ::fstat(fd.Get(), &st) != 0 || !S_ISREG(st.st_mode)) {
    return file;
  }
  const Identity id = IdentityOf(st);
  file.fd_ = std::move(fd);
  file.device_ = id.device;
  file.inode_ = id.inode;
  file.size_ = id.size;
  file.modifiedSeconds_ = id.seconds;
  file.modifiedNanoseconds_ = id.nanoseconds;
  return file;
}

bool OpenedFile::StillAt(const std::string& path) const {
  struct stat st {};
  // stat follows the path as it is now; the path being gone, or any of the five values differing
  // from the record, gives false.
  if (!IsOpen() || ::stat(path.c_str(), &st) != 0) {
    return false;
  }
  const Identity id = IdentityOf(st);
  return id.device == device_ && id.inode == inode_ && id.size == size_ && id.seconds == modifiedSeconds_ &&
         id.nanoseconds == modifiedNanoseconds_;
}

}  // namespace quadrata
