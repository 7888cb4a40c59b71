#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "formats/zip/zip_format.h"

namespace quadrata {

// Writes a zip archive front to back into an open file: member records, then the central directory.
//
// Small records are gathered in a buffer and everything reaches the file in large writes; copied
// member records move from file to file in the kernel where it can. Only the classic format is
// written: a member or an archive past its 32-bit limits is refused, never written with wrapped
// fields. After any failure every later call fails too.
class ZipArchiveOutput {
 public:
  // `fd` is written at explicit offsets from 0 on; it is not closed here.
  explicit ZipArchiveOutput(int fd);

  // Deflates `data` into a new member. `record` gives its name, time, attributes, version made by and
  // flags; method, sizes and CRC are filled in here, and its extra field and comment are not written.
  bool AddDeflated(ZipDirectoryRecord record, std::string_view data);

  // Adds a member whose local record (local header, stored bytes and any data descriptor) is the `size`
  // bytes at `offset` of `sourceFd`, copied unchanged and followed by `trailer`. `record` becomes its
  // central directory record, with the local header offset this archive gives it.
  bool AddCopied(ZipDirectoryRecord record, int sourceFd, uint64_t offset, uint64_t size,
                 std::string_view trailer = {});

  // Writes the central directory and its end record with the archive comment, and flushes the buffer.
  bool Finish(const std::string& comment);

 private:
  bool StartMember(const ZipDirectoryRecord& record);
  bool Write(const void* data, size_t size);
  bool Flush();
  bool PatchAt(uint64_t offset, const std::string& bytes);
  bool CopyFrom(int sourceFd, uint64_t offset, uint64_t size);
  bool Fail();

  int fd;
  uint64_t position = 0;  // bytes of the archive so far, written or still buffered
  std::string buffer;     // the archive's last buffer.size() bytes, not yet written
  std::vector<ZipDirectoryRecord> directory;
  bool failed = false;
};

}  // namespace quadrata
