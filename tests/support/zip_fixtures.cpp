/*
 * Makes ZIP archives for tests in two ways. MakeZip and MakeZipWithRawDeflate go through minizip
 * in raw mode, storing data compressed (and encrypted) here with whatever sizes and CRC are
 * declared. MakeRawZip writes every byte itself, so its central directory can disagree with the
 * local records. ReadStoredMember works the other way, opening a member raw to return its stored
 * bytes and directory fields untouched. RawDeflate supplies the raw deflate streams, and
 * Put16/Put32 write the little-endian fields of the hand-built records.
 */
#include "support/zip_fixtures.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include "formats/zip/zip_crypto.h"

namespace quadrata::test {

// The CRC and size always describe the plain data, while the stored bytes are deflated and
// optionally encrypted here. Once `ok` is false, the remaining minizip calls are skipped for every
// later member, but zipClose still runs.
bool MakeZip(const std::string& path, const std::vector<FixtureMember>& members) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zip) {
    return false;
  }
  bool ok = true;
  for (const FixtureMember& member : members) {
    zip_fileinfo info{};
    // A fixed DOS timestamp keeps archives byte-identical from run to run.
    info.dosDate = 0x58A36000;  // 2024-05-03 12:00:00
    const auto crc = static_cast<uint32_t>(
        crc32(0L, reinterpret_cast<const Bytef*>(member.data.data()), static_cast<uInt>(member.data.size())));
    // Written raw: this platform's minizip cannot encrypt, so the data is deflated and encrypted here.
    std::string stored = member.deflate ? RawDeflate(member.data) : member.data;
    // Traditional encryption prepends a 12-byte header: eleven fixed bytes plus a check byte
    // derived from the CRC, which a reader tests after decrypting the header. The header and the
    // data are then encrypted together.
    if (member.password) {
      std::string header = "\x11\x22\x33\x44\x55\x66\x77\x88\x99\xAA\xBB";
      header += static_cast<char>(ZipCrypto::CheckByte(0, crc, 0));
      stored = header + stored;
      ZipCrypto(member.password).Encrypt(reinterpret_cast<unsigned char*>(stored.data()), stored.size());
    }
    // Raw mode (1) with negative window bits stores the bytes as given. Method 0 with level 0
    // means stored. No password goes to minizip; instead flagBase bit 0 alone marks the member
    // encrypted, since the bytes already are. versionMadeBy and zip64 are left at 0.
    ok = ok && zipOpenNewFileInZip4_64(zip, member.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr,
                                       member.deflate ? Z_DEFLATED : 0, member.deflate ? 6 : 0, 1, -MAX_WBITS,
                                       DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                                       member.password ? 1 : 0, 0) == ZIP_OK;
    ok = ok && zipWriteInFileInZip(zip, stored.data(), static_cast<unsigned>(stored.size())) == ZIP_OK;
    // The raw close is given the plain size and CRC to write into the headers, since minizip
    // cannot compute them from raw bytes.
    ok = ok && zipCloseFileInZipRaw64(zip, member.data.size(), crc) == ZIP_OK;
  }
  // zipClose writes the central directory. The result is true only if it and every member step
  // succeeded.
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// One deflated member whose headers carry declaredSize and declaredCrc as given. For example, a
// stream that inflates to 1000 bytes can be declared as 10.
bool MakeZipWithRawDeflate(const std::string& path, const std::string& name, const std::string& deflated,
                           uint64_t declaredSize, uint32_t declaredCrc) {
  zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
  if (!zip) {
    return false;
  }
  zip_fileinfo info{};
  info.dosDate = 0x58A36000;
  bool ok = zipOpenNewFileInZip2(zip, name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, 6,
                                 1) == ZIP_OK;
  ok = ok && zipWriteInFileInZip(zip, deflated.data(), static_cast<unsigned>(deflated.size())) == ZIP_OK;
  ok = ok && zipCloseFileInZipRaw64(zip, declaredSize, declaredCrc) == ZIP_OK;
  return zipClose(zip, nullptr) == ZIP_OK && ok;
}

std::string RawDeflate(const std::string& data) {
  z_stream stream{};
  // Level 9, memLevel 9 and -MAX_WBITS, so there is no zlib header or trailer.
  deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY);
  // Sized by deflateBound, so a single Z_FINISH call completes the stream; total_out then trims
  // the unused tail. Empty input still gives a short, valid stream.
  std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  stream.avail_in = static_cast<uInt>(data.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  return out;
}

StoredMember ReadStoredMember(const std::string& path, const std::string& name) {
  StoredMember result;
  unzFile archive = unzOpen64(path.c_str());
  if (!archive) {
    return result;
  }
  unz_file_info64 info{};
  int method = 0;
  int level = 0;
  if (unzLocateFile(archive, name.c_str(), 1) == UNZ_OK &&
      unzGetCurrentFileInfo64(archive, &info, nullptr, 0, nullptr, 0, nullptr, 0) == UNZ_OK &&
      unzOpenCurrentFile2(archive, &method, &level, 1) == UNZ_OK) {
    char buffer[4096];
    int got = 0;
    while ((got = unzReadCurrentFile(archive, buffer, sizeof buffer)) > 0) {
      result.rawBytes.append(buffer, static_cast<size_t>(got));
    }
    unzCloseCurrentFile(archive);
    // found is true only when reading ended with 0. A negative value is a read error, after which
    // the other fields are still filled in.
    result.found = got == 0;
    result.crc = static_cast<uint32_t>(info.crc);
    result.uncompressedSize = info.uncompressed_size;
    result.dosDate = static_cast<uint32_t>(info.dosDate);
    result.flag = static_cast<uint16_t>(info.flag);
    result.method = method;
    result.externalAttributes = static_cast<uint32_t>(info.external_fa);
  }
  unzClose(archive);
  return result;
}

namespace {

// Little-endian: Put16(out, 0x1234) appends 0x34 then 0x12, and Put32 writes its low half first.
void Put16(std::string& out, uint32_t value) {
  out += static_cast<char>(value & 0xff);
  out += static_cast<char>((value >> 8) & 0xff);
}

void Put32(std::string& out, uint32_t value) {
  Put16(out, value & 0xffff);
  Put16(out, value >> 16);
}

uint32_t CrcOf(const std::string& data) {
  return static_cast<uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

}  // namespace

// Local header fields in ZIP order: signature, version needed 1.0, no flags, method 0 (stored),
// the fixed timestamp, CRC, and compressed and uncompressed sizes, which are equal because the
// data is stored. Then come the name length and no extra field, followed by the name and the data.
std::string RawLocalRecord(const RawMember& member) {
  std::string out;
  Put32(out, 0x04034b50);
  Put16(out, 10);  // version needed
  Put16(out, 0);   // flags
  Put16(out, 0);   // stored
  Put32(out, 0x58A36000);
  Put32(out, CrcOf(member.data));
  Put32(out, static_cast<uint32_t>(member.data.size()));
  Put32(out, static_cast<uint32_t>(member.data.size()));
  Put16(out, static_cast<uint32_t>(member.name.size()));
  Put16(out, 0);
  return out + member.name + member.data;
}

std::string MakeRawZip(const RawZip& zip) {
  std::string out;
  std::vector<uint32_t> offsets;
  for (const RawMember& member : zip.members) {
    // Each record's start offset is kept for the directory's local-header offset field.
    offsets.push_back(static_cast<uint32_t>(out.size()));
    out += RawLocalRecord(member);
  }
  std::vector<RawDirectoryEntry> directory = zip.directory;
  if (directory.empty()) {
    // The default directory: entry i points at member i, with the member's own name and no shift.
    for (size_t i = 0; i < zip.members.size(); ++i) directory.push_back({i, "", 0});
  }
  const auto directoryOffset = static_cast<uint32_t>(out.size());
  for (const RawDirectoryEntry& entry : directory) {
    // entry.member must be less than members.size(); it indexes members and offsets directly.
    const RawMember& member = zip.members[entry.member];
    const std::string& name = entry.name.empty() ? member.name : entry.name;
    Put32(out, 0x02014b50);
    // Version made by: Unix (3) in the high byte and 2.0 in the low byte. The Unix host is what
    // lets a reader take the external attributes as a file mode.
    Put16(out, (3 << 8) | 20);
    Put16(out, 10);
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, 0x58A36000);
    Put32(out, CrcOf(member.data));
    Put32(out, static_cast<uint32_t>(member.data.size()));
    Put32(out, static_cast<uint32_t>(member.data.size()));
    Put16(out, static_cast<uint32_t>(name.size()));
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, 0);
    // The Unix mode 0100644 (regular file, rw-r--r--) sits in the high 16 bits of the external
    // attributes.
    Put32(out, 0100644u << 16);
    // offsetShift lets an entry point inside or past a record; for example, a shift of 4 lands
    // just after the signature.
    Put32(out, static_cast<uint32_t>(offsets[entry.member] + entry.offsetShift));
    out += name;
  }
  const auto directorySize = static_cast<uint32_t>(out.size() - directoryOffset);
  // The end record can claim a count other than the true one, e.g. claimedEntries 5 with two
  // directory entries. Put16 keeps only the low 16 bits.
  const uint32_t count = zip.claimedEntries >= 0 ? static_cast<uint32_t>(zip.claimedEntries)
                                                 : static_cast<uint32_t>(directory.size());
  // End of central directory: signature, disk numbers 0, entry counts for this disk and in total,
  // directory size and offset, and no comment.
  Put32(out, 0x06054b50);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, count);
  Put16(out, count);
  Put32(out, directorySize);
  Put32(out, directoryOffset);
  Put16(out, 0);
  return out;
}

}  // namespace quadrata::test
