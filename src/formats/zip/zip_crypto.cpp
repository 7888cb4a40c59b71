/*
 * Implements the traditional zip stream cipher: three 32-bit keys start from fixed values and are
 * advanced by each password byte, then each data byte is XORed with a keystream byte drawn from
 * the third key. After each byte the keys advance by the plaintext byte, so encrypting and
 * decrypting only agree when both start from the same password and process the same bytes in the
 * same order.
 */
#include "formats/zip/zip_crypto.h"

#include <zlib.h>

namespace quadrata {

namespace {

uint32_t CrcByte(uint32_t crc, uint8_t byte) {
  static const z_crc_t* table = get_crc_table();
  return static_cast<uint32_t>(table[(crc ^ byte) & 0xFF]) ^ (crc >> 8);
}

}  // namespace

ZipCrypto::ZipCrypto(std::string_view password) : keys{0x12345678u, 0x23456789u, 0x34567890u} {
  for (char c : password) {
    Update(static_cast<uint8_t>(c));
  }
}

void ZipCrypto::Update(uint8_t plain) {
  keys[0] = CrcByte(keys[0], plain);
  keys[1] = (keys[1] + (keys[0] & 0xFF)) * 134775813u + 1;
  keys[2] = CrcByte(keys[2], static_cast<uint8_t>(keys[1] >> 24));
}

uint8_t ZipCrypto::KeyStream() const {
  const uint32_t temp = (keys[2] & 0xFFFF) | 2;
  return static_cast<uint8_t>((temp * (temp ^ 1)) >> 8);
}

void ZipCrypto::Decrypt(unsigned char* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    data[i] = static_cast<unsigned char>(data[i] ^ KeyStream());
    Update(data[i]);
  }
}

void ZipCrypto::Encrypt(unsigned char* data, size_t size) {
  for (size_t i = 0; i < size; ++i) {
    const uint8_t plain = data[i];
    data[i] = static_cast<unsigned char>(plain ^ KeyStream());
    // Update takes the plaintext in both directions: Decrypt feeds it the byte it just recovered,
    // and Encrypt feeds it the byte saved before it is overwritten.
    Update(plain);
  }
}

uint8_t ZipCrypto::CheckByte(uint16_t flags, uint32_t crc, uint32_t dosDateTime) {
  return (flags & 0x0008) != 0 ? static_cast<uint8_t>(dosDateTime >> 8) : static_cast<uint8_t>(crc >> 24);
}

}  // namespace quadrata
