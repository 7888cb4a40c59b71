// pack_script_resource: packs one script file into a zip archive whose single member is stored with
// traditional zip encryption under the form-file password, the way the script resources are carried.
//
//   pack_script_resource INPUT MEMBER OUTPUT
//
// The platform's minizip is built without encryption, so the member is deflated and encrypted here
// and handed to minizip raw. The output is byte-for-byte reproducible: a fixed date and an encryption
// header derived from the data instead of random bytes (the resources hold no secret).
#include <minizip/zip.h>
#include <zlib.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "formats/zip/zip_crypto.h"
#include "formats/zip/zip_reader.h"

namespace {

bool ReadFile(const char* path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool RawDeflate(const std::string& in, std::vector<unsigned char>& out) {
  z_stream stream{};
  if (deflateInit2(&stream, Z_BEST_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    return false;
  }
  out.resize(deflateBound(&stream, static_cast<uLong>(in.size())));
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.data()));
  stream.avail_in = static_cast<uInt>(in.size());
  stream.next_out = out.data();
  stream.avail_out = static_cast<uInt>(out.size());
  const int rc = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return rc == Z_STREAM_END;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: pack_script_resource INPUT MEMBER OUTPUT\n");
    return 2;
  }
  std::string text;
  if (!ReadFile(argv[1], text) || text.size() > 0x7fffffffu) {
    std::fprintf(stderr, "pack_script_resource: cannot read %s\n", argv[1]);
    return 1;
  }
  const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(text.data()), static_cast<uInt>(text.size()));
  std::vector<unsigned char> deflated;
  if (!RawDeflate(text, deflated)) {
    std::fprintf(stderr, "pack_script_resource: deflate failed\n");
    return 1;
  }

  // Encryption header: eleven filler bytes, then the check byte (the CRC's high byte, as no data
  // descriptor follows the member).
  std::vector<unsigned char> data(quadrata::kZipCryptoHeaderSize);
  uint32_t filler = static_cast<uint32_t>(crc) ^ 0x9e3779b9u;
  for (size_t i = 0; i + 1 < data.size(); ++i) {
    filler = filler * 1664525u + 1013904223u;
    data[i] = static_cast<unsigned char>(filler >> 24);
  }
  data.back() = quadrata::ZipCrypto::CheckByte(0, static_cast<uint32_t>(crc), 0);
  data.insert(data.end(), deflated.begin(), deflated.end());
  quadrata::ZipCrypto crypto(quadrata::kFormFilePassword);
  crypto.Encrypt(data.data(), data.size());

  zipFile zip = zipOpen64(argv[3], APPEND_STATUS_CREATE);
  if (zip == nullptr) {
    std::fprintf(stderr, "pack_script_resource: cannot create %s\n", argv[3]);
    return 1;
  }
  zip_fileinfo info{};
  info.tmz_date.tm_year = 2026;
  info.tmz_date.tm_mon = 0;
  info.tmz_date.tm_mday = 1;
  info.external_fa = 0100644u << 16;
  constexpr uLong kUnixVersionMadeBy = (3u << 8) | 20u;
  constexpr uLong kEncryptedFlag = 1;
  bool ok = zipOpenNewFileInZip4_64(zip, argv[2], &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    Z_BEST_COMPRESSION, 1, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0,
                                    kUnixVersionMadeBy, kEncryptedFlag, 0) == ZIP_OK;
  ok = ok && zipWriteInFileInZip(zip, data.data(), static_cast<unsigned>(data.size())) == ZIP_OK;
  ok = ok && zipCloseFileInZipRaw64(zip, text.size(), crc) == ZIP_OK;
  ok = zipClose(zip, nullptr) == ZIP_OK && ok;
  if (!ok) {
    std::remove(argv[3]);
    std::fprintf(stderr, "pack_script_resource: writing %s failed\n", argv[3]);
    return 1;
  }
  return 0;
}
