/*
 * Positional reads, writes and copies that loop until the whole range is done, each pass capped at
 * kMaxPass bytes. CopyFileRange asks the kernel to copy and, when it refuses the pair of files,
 * hands the remaining range to BufferedCopy, which moves it through ReadFullyAt and WriteFullyAt.
 */
#include "base/file_range.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace quadrata {

namespace {

constexpr size_t kCopyBuffer = size_t{1} << 20;
constexpr size_t kMaxPass = size_t{1} << 30;

// Where the kernel cannot copy between these files (another file system, an old kernel, a special
// file), the buffered copy takes over; these errors say nothing about the data.
bool KernelCopyUnsupported(int error) {
  return error == EXDEV || error == EINVAL || error == ENOSYS || error == EOPNOTSUPP || error == EPERM ||
         error == EBADF || error == ETXTBSY;
}

bool BufferedCopy(int from, uint64_t fromOffset, int to, uint64_t toOffset, uint64_t size) {
  // The buffer is no larger than the range, at most kCopyBuffer (1 MiB); the only caller passes a
  // nonzero size, so it is never empty.
  const size_t capacity = static_cast<size_t>(std::min<uint64_t>(size, kCopyBuffer));
  std::unique_ptr<char[]> buffer(new char[capacity]);
  while (size > 0) {
    const auto chunk = static_cast<size_t>(std::min<uint64_t>(size, capacity));
    if (!ReadFullyAt(from, buffer.get(), chunk, fromOffset) ||
        !WriteFullyAt(to, buffer.get(), chunk, toOffset)) {
      return false;
    }
    fromOffset += chunk;
    toOffset += chunk;
    size -= chunk;
  }
  return true;
}

}  // namespace

bool ReadFullyAt(int fd, void* data, size_t size, uint64_t offset) {
  auto* out = static_cast<char*>(data);
  while (size > 0) {
    // A return of 0 means the file ended before size bytes were read, which counts as failure.
    const ssize_t got = ::pread(fd, out, std::min(size, kMaxPass), static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) {
      continue;
    }
    if (got <= 0) {
      return false;
    }
    out += got;
    offset += static_cast<uint64_t>(got);
    size -= static_cast<size_t>(got);
  }
  return true;
}

bool WriteFullyAt(int fd, const void* data, size_t size, uint64_t offset) {
  const auto* in = static_cast<const char*>(data);
  while (size > 0) {
    const ssize_t put = ::pwrite(fd, in, std::min(size, kMaxPass), static_cast<off_t>(offset));
    if (put < 0 && errno == EINTR) {
      continue;
    }
    if (put <= 0) {
      return false;
    }
    in += put;
    offset += static_cast<uint64_t>(put);
    size -= static_cast<size_t>(put);
  }
  return true;
}

bool CopyFileRange(int from, uint64_t fromOffset, int to, uint64_t toOffset, uint64_t size) {
  while (size > 0) {
    // Local offsets are passed to copy_file_range, so the descriptors' own offsets stay where they
    // were.
    auto in = static_cast<off_t>(fromOffset);
    auto out = static_cast<off_t>(toOffset);
    const ssize_t copied =
        ::copy_file_range(from, &in, to, &out, static_cast<size_t>(std::min<uint64_t>(size, kMaxPass)), 0);
    if (copied < 0 && errno == EINTR) {
      continue;
    }
    if (copied < 0 && KernelCopyUnsupported(errno)) {
      // Only the bytes not yet copied go to the buffered path: after 3 MiB of 10 were copied, the
      // last 7 MiB from the advanced offsets.
      return BufferedCopy(from, fromOffset, to, toOffset, size);
    }
    if (copied <= 0) {
      return false;  // an I/O error, or the source ends before the range does
    }
    fromOffset += static_cast<uint64_t>(copied);
    toOffset += static_cast<uint64_t>(copied);
    size -= static_cast<uint64_t>(copied);
  }
  return true;
}

}  // namespace quadrata
