#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace quadrata {

// Size of the encryption header in front of every traditionally encrypted zip member.
inline constexpr size_t kZipCryptoHeaderSize = 12;

// Traditional PKWARE zip encryption. It is weak and used only because form files and the script
// resources are stored that way; the zip library of the platform is built without it.
class ZipCrypto {
 public:
  explicit ZipCrypto(std::string_view password);

  void Decrypt(unsigned char* data, size_t size);
  void Encrypt(unsigned char* data, size_t size);

  // The byte the last header byte must decrypt to: the CRC's high byte, or the high byte of the DOS
  // time when the member's sizes follow its data (general purpose flag bit 3).
  static uint8_t CheckByte(uint16_t flags, uint32_t crc, uint32_t dosDateTime);

 private:
  void Update(uint8_t plain);
  uint8_t KeyStream() const;

  uint32_t keys[3];
};

}  // namespace quadrata
