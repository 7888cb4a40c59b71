#pragma once

#include <cstdint>
#include <string>

#include "base/opened_file.h"
#include "formats/zip/zip_archive_output.h"
#include "formats/zip/zip_format.h"

namespace quadrata {

// Carries members of an existing archive into a new one unchanged: the local header, the stored bytes
// and any data descriptor are copied as they are, nothing is decompressed or recomputed.
class ZipRecordCopier {
 public:
  // Copies from an archive held open elsewhere; `archive` must outlive the copier.
  explicit ZipRecordCopier(const OpenedFile& archive);

  bool IsOpen() const { return fd >= 0; }

  // Copies the member `record` describes. False when its local record does not agree with the
  // directory or lies outside the file, or when the output refuses it.
  bool Copy(const ZipDirectoryRecord& record, ZipArchiveOutput& out);

 private:
  int fd = -1;
  uint64_t fileSize = 0;
};

}  // namespace quadrata
