#pragma once

#include <string>

namespace quadrata {

// Reads a whole file. False when it cannot be opened or read to its end.
bool ReadScriptFile(const std::string& path, std::string& out);

// Writes bytes to a new file beside path (named "tam" plus a unique suffix), flushes it and renames it
// over path, so that a failed write never leaves a half-written file behind. Keeps the old file's
// permissions when there is one. False on any failure, with path left as it was.
bool WriteFileAtomically(const std::string& path, const std::string& bytes);

}  // namespace quadrata
