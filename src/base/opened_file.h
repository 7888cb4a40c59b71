#pragma once

#include <cstdint>
#include <string>

#include "base/unique_fd.h"

namespace quadrata {

// A regular file held open, with what identified it on disk at the time it was opened.
//
// Holding the descriptor keeps exactly these bytes readable even after another file is renamed over
// the path, so members can be copied from the archive that was opened and not from whatever replaced it.
class OpenedFile {
 public:
  OpenedFile() = default;

  // Opens a regular file for reading. Never blocks: a FIFO, a device or a folder is refused with
  // EINVAL (or EISDIR) in `error` rather than waited on.
  static OpenedFile Open(const std::string& path, int* error = nullptr);
  // Takes an open descriptor of a regular file; its identity is taken now.
  static OpenedFile Adopt(UniqueFd fd);

  bool IsOpen() const { return fd_.IsValid(); }
  int Fd() const { return fd_.Get(); }
  uint64_t Size() const { return size_; }

  // True while `path` still names this very file with the content it had when it was opened (same
  // device and inode, same size and modification time). Another program that renamed a new file over
  // the path, or rewrote the file in place, makes it false.
  bool StillAt(const std::string& path) const;

 private:
  UniqueFd fd_;
  uint64_t device_ = 0;
  uint64_t inode_ = 0;
  uint64_t size_ = 0;
  int64_t modifiedSeconds_ = 0;
  int64_t modifiedNanoseconds_ = 0;
};

}  // namespace quadrata
