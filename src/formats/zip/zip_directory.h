#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "formats/zip/zip_format.h"

namespace quadrata {

// The central directory of an archive, read and checked as a whole before any member is trusted.
struct ZipDirectory {
  std::vector<ZipDirectoryRecord> records;  // archive order, each with its local header and data offsets
  std::string comment;
};

// Reads the directory of the archive open on `fd` (`fileSize` bytes), Zip64 records included.
//
// Refused (false) when the end record cannot be found, the directory does not hold exactly the
// entries its end record counts, a record or local header does not read back or disagrees with the
// directory, two entries share a name, or the members' records overlap or share their data (an archive
// whose entries all point at one member would otherwise multiply it on every save).
bool ReadZipDirectory(int fd, uint64_t fileSize, ZipDirectory& out);

}  // namespace quadrata
