#pragma once

#include <cstddef>
#include <cstdint>

namespace quadrata {

// Positional file I/O that finishes the whole range or fails: short reads and writes and EINTR are
// retried, and the file offsets of the descriptors are never moved.

// Reads exactly `size` bytes at `offset`; false on an error or when the file ends first.
bool ReadFullyAt(int fd, void* data, size_t size, uint64_t offset);

// Writes exactly `size` bytes at `offset`.
bool WriteFullyAt(int fd, const void* data, size_t size, uint64_t offset);

// Copies `size` bytes from `fromOffset` of `from` to `toOffset` of `to`: in the kernel where the file
// systems allow it, else through a large buffer. False on an error or when `from` ends first.
bool CopyFileRange(int from, uint64_t fromOffset, int to, uint64_t toOffset, uint64_t size);

}  // namespace quadrata
