#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace quadrata {

// The text that names this running instance in every box clipboard record, so that a paste can tell
// its own records from another instance's: a GUID as 36 upper-case hexadecimal characters in the
// 8-4-4-4-12 layout. `guidBytes` are in RFC 4122 (big-endian) order, as QUuid::toRfc4122 gives them.
std::string FormatInstanceId(const std::array<uint8_t, 16>& guidBytes);

// A fresh instance identifier from a new random GUID.
std::string NewInstanceId();

}  // namespace quadrata
