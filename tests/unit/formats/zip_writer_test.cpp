/*
 * Exercises ZipWriter, which collects AddFromMem and Delete calls against an archive path and
 * applies them in one Commit. Results are checked through ZipReader and raw byte comparisons. The
 * ZipWriterTest fixture builds a three-member archive and keeps its bytes. This lets tests show
 * that kept members are copied raw, that failed commits leave the file byte-identical with no
 * extra files in the folder, and that later calls on a name override earlier ones. Helpers decode
 * DOS times, read directory and local records, and build a sparse Zip64 archive past 4 GiB.
 */
#include "formats/zip/zip_writer.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>

#include "formats/zip/zip_format.h"
#include "formats/zip/zip_reader.h"
#include "support/temp_folder.h"
#include "support/zip_fixtures.h"

namespace quadrata {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// Index-derived bytes like the reader tests' pattern, with a seed so different members get
// different data.
std::string Pattern(size_t size, unsigned seed) {
  std::string data(size, '\0');
  for (size_t i = 0; i < size; ++i) {
    data[i] = static_cast<char>((i * seed + i / 7) & 0xFF);
  }
  return data;
}

// Reads every listed member through a fresh ZipReader into a name-to-data map. A member that fails
// to read adds a test failure but is still stored, with the empty output ReadMember leaves.
std::map<std::string, std::string> Contents(const std::string& path) {
  std::map<std::string, std::string> contents;
  ZipReader reader(path);
  for (const std::string& name : reader.MemberNames()) {
    std::string data;
    EXPECT_TRUE(reader.ReadMember(name, data)) << name;
    contents[name] = data;
  }
  return contents;
}

// Sorted file names in the folder. Tests use them to show that a commit, failed or not, leaves no
// temporary file beside the archive.
std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Seconds between a DOS date/time and now (UTC).
double SecondsFromNowUtc(uint32_t dos) {
  // The DOS fields hold year-since-1980 in bits 25–31, month 1–12 in 21–24, day in 16–20, hour in
  // 11–15, minute in 5–10 and halved seconds in 0–4. tm_year counts from 1900, hence +80, and
  // tm_mon from 0. timegm treats the fields as UTC, so a member stamped in local time would sit
  // hours away.
  std::tm tm{};
  tm.tm_year = static_cast<int>((dos >> 25) & 0x7F) + 80;
  tm.tm_mon = static_cast<int>((dos >> 21) & 0x0F) - 1;
  tm.tm_mday = static_cast<int>((dos >> 16) & 0x1F);
  tm.tm_hour = static_cast<int>((dos >> 11) & 0x1F);
  tm.tm_min = static_cast<int>((dos >> 5) & 0x3F);
  tm.tm_sec = static_cast<int>((dos & 0x1F) * 2);
  return std::difftime(std::time(nullptr), timegm(&tm));
}

// The central directory as ZipReader parses it; a failed parse adds a test failure and returns
// whatever records holds.
std::vector<ZipDirectoryRecord> Directory(const std::string& path) {
  std::vector<ZipDirectoryRecord> records;
  ZipReader reader(path);
  EXPECT_TRUE(reader.ReadDirectory(records)) << path;
  return records;
}

const ZipDirectoryRecord* Find(const std::vector<ZipDirectoryRecord>& records, const std::string& name) {
  for (const ZipDirectoryRecord& record : records) {
    if (record.name == name) {
      return &record;
    }
  }
  return nullptr;
}

// A member's local header and stored bytes as they lie in the archive file.
std::string LocalRecord(const std::string& archive, const ZipDirectoryRecord& record) {
  // Offsets 26 and 28 of the local header hold the name and extra lengths. The slice is the fixed
  // header, name, local extra and compressed bytes, so two slices match only if all four match.
  const auto* header = reinterpret_cast<const unsigned char*>(archive.data() + record.localHeaderOffset);
  const size_t length =
      kZipLocalHeaderSize + ZipGet16(header + 26) + ZipGet16(header + 28) + record.compressedSize;
  return archive.substr(record.localHeaderOffset, length);
}

// Low 32 bits first, then high, giving the little-endian order of ZipPut32.
void Put64(std::string& out, uint64_t value) {
  ZipPut32(out, static_cast<uint32_t>(value));
  ZipPut32(out, static_cast<uint32_t>(value >> 32));
}

// A Zip64 archive with a small "doc.xml" and a stored "doc.pdf" of `pdfSize` bytes that are a hole of
// a sparse file, so a member past the classic format's limits costs no disk space.
bool MakeSparseZip64(const std::string& path, uint64_t pdfSize) {
  const std::string xml = "<x/>";
  const auto xmlCrc = static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(xml.data()), 4));
  // Fields in order: version needed, flags 0, method 0 (stored), the DOS time, CRC, then
  // compressed and uncompressed size, equal because nothing is compressed, then name and extra
  // lengths.
  auto localHeader = [](std::string& out, const std::string& name, uint16_t version, uint32_t crc,
                        uint32_t size, const std::string& extra) {
    ZipPut32(out, kZipLocalHeaderSignature);
    ZipPut16(out, version);
    ZipPut16(out, 0);
    ZipPut16(out, 0);
    ZipPut32(out, 0x58A36000);
    ZipPut32(out, crc);
    ZipPut32(out, size);
    ZipPut32(out, size);
    ZipPut16(out, static_cast<uint16_t>(name.size()));
    ZipPut16(out, static_cast<uint16_t>(extra.size()));
    out += name + extra;
  };
  // The central header adds version made by, plus zero comment length, disk number and internal
  // attributes. It ends with the external attributes and the 32-bit local header offset.
  auto centralHeader = [](std::string& out, const std::string& name, uint16_t version, uint32_t crc,
                          uint32_t size, const std::string& extra, uint32_t offset) {
    ZipPut32(out, kZipCentralHeaderSignature);
    ZipPut16(out, version);
    ZipPut16(out, version);
    ZipPut16(out, 0);
    ZipPut16(out, 0);
    ZipPut32(out, 0x58A36000);
    ZipPut32(out, crc);
    ZipPut32(out, size);
    ZipPut32(out, size);
    ZipPut16(out, static_cast<uint16_t>(name.size()));
    ZipPut16(out, static_cast<uint16_t>(extra.size()));
    ZipPut16(out, 0);
    ZipPut16(out, 0);
    ZipPut16(out, 0);
    ZipPut32(out, kZipRegularFileAttributes);
    ZipPut32(out, offset);
    out += name + extra;
  };
  // Zip64 extra block: its id, a 16-byte payload length, then uncompressed and compressed size as
  // 64-bit values. Readers take the sizes from here because the header fields hold 0xffffffff.
  std::string zip64Sizes;
  ZipPut16(zip64Sizes, kZip64ExtraId);
  ZipPut16(zip64Sizes, 16);
  Put64(zip64Sizes, pdfSize);
  Put64(zip64Sizes, pdfSize);

  std::string head;
  localHeader(head, "doc.xml", 20, xmlCrc, 4, "");
  head += xml;
  const auto pdfOffset = static_cast<uint32_t>(head.size());
  // Version 45 is the one needed for Zip64; with pdfSize at 4 GiB + 10, the sizes cannot fit in 32
  // bits.
  localHeader(head, "doc.pdf", 45, 0x12345678, 0xffffffffu, zip64Sizes);
  // The directory starts pdfSize bytes after the pdf's header, because the data region is never
  // written.
  const uint64_t directoryOffset = head.size() + pdfSize;

  std::string tail;
  centralHeader(tail, "doc.xml", 20, xmlCrc, 4, "", 0);
  centralHeader(tail, "doc.pdf", 45, 0x12345678, 0xffffffffu, zip64Sizes, pdfOffset);
  const uint64_t directorySize = tail.size();
  // 44 is the record's length after its signature and size field. Then come versions 45, disk
  // numbers 0, two entries on this disk and in all, and the directory's size and 64-bit offset.
  ZipPut32(tail, 0x06064b50);  // Zip64 end of central directory
  Put64(tail, 44);
  ZipPut16(tail, 45);
  ZipPut16(tail, 45);
  ZipPut32(tail, 0);
  ZipPut32(tail, 0);
  Put64(tail, 2);
  Put64(tail, 2);
  Put64(tail, directorySize);
  Put64(tail, directoryOffset);
  // Locator: disk 0, the offset of the Zip64 end record right after the directory, and one disk in
  // total.
  ZipPut32(tail, 0x07064b50);  // its locator
  ZipPut32(tail, 0);
  Put64(tail, directoryOffset + directorySize);
  ZipPut32(tail, 1);
  // Classic end record: two entries and the directory size. The offset field holds 0xffffffff,
  // which sends readers to the Zip64 record; there is no archive comment.
  ZipPut32(tail, kZipEndOfDirectorySignature);
  ZipPut16(tail, 0);
  ZipPut16(tail, 0);
  ZipPut16(tail, 2);
  ZipPut16(tail, 2);
  ZipPut32(tail, static_cast<uint32_t>(directorySize));
  ZipPut32(tail, 0xffffffffu);
  ZipPut16(tail, 0);

  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (fd < 0) {
    return false;
  }
  // pwrite puts head at 0 and tail at directoryOffset and skips the bytes between, so the file
  // reaches past 4 GiB without writing them. The descriptor is closed even when a write fails.
  bool ok = ::pwrite(fd, head.data(), head.size(), 0) == static_cast<ssize_t>(head.size());
  ok = ok && ::pwrite(fd, tail.data(), tail.size(), static_cast<off_t>(directoryOffset)) ==
                 static_cast<ssize_t>(tail.size());
  return ::close(fd) == 0 && ok;
}

class ZipWriterTest : public ::testing::Test {
 protected:
  // Deflated doc.pdf and doc.xml plus stored doc.props. original keeps the exact bytes so failure
  // tests can compare the file after a failed Commit.
  void SetUp() override {
    path = folder.File("form.zip");
    ASSERT_TRUE(test::MakeZip(
        path, {{"doc.pdf", pdf, true}, {"doc.xml", "<old/>", true}, {"doc.props", "<props/>", false}}));
    original = ReadFile(path);
  }

  TempFolder folder;
  std::string path;
  std::string original;
  // Set when the fixture is constructed, before SetUp uses it to build the archive.
  const std::string pdf = Pattern(100000, 31);
};

TEST_F(ZipWriterTest, ReplacesAndAddsWhileCopyingUnchangedMembersRaw) {
  ZipWriter writer(path);
  const std::string xml = "<new>" + std::string(3000, 'x') + "</new>";
  // These calls only queue changes; nothing reaches the file until Commit.
  ASSERT_TRUE(writer.AddFromMem(xml.data(), xml.size(), "doc.xml"));
  ASSERT_TRUE(writer.AddFromMem("[Global]\n", 9, "doc.link"));
  ASSERT_TRUE(writer.Commit());

  const auto contents = Contents(path);
  ASSERT_EQ(contents.size(), 4u);
  EXPECT_TRUE(contents.at("doc.pdf") == pdf);
  EXPECT_EQ(contents.at("doc.xml"), xml);
  EXPECT_EQ(contents.at("doc.props"), "<props/>");
  EXPECT_EQ(contents.at("doc.link"), "[Global]\n");

  // Kept members are the same stored bytes with the same CRC, method and time: nothing recompressed.
  const std::string before = folder.File("before.zip");
  ASSERT_TRUE(WriteFile(before, original));
  // ReadStoredMember compares stored bytes, CRC, method, time and size between the saved original
  // and the result, so any recompression or new time stamp on a kept member shows.
  for (const char* name : {"doc.pdf", "doc.props"}) {
    const test::StoredMember old = test::ReadStoredMember(before, name);
    const test::StoredMember kept = test::ReadStoredMember(path, name);
    ASSERT_TRUE(old.found && kept.found) << name;
    EXPECT_EQ(kept.rawBytes, old.rawBytes) << name;
    EXPECT_EQ(kept.crc, old.crc) << name;
    EXPECT_EQ(kept.method, old.method) << name;
    EXPECT_EQ(kept.dosDate, old.dosDate) << name;
    EXPECT_EQ(kept.uncompressedSize, old.uncompressedSize) << name;
  }
  // Members stored from memory carry the current UTC time.
  for (const char* name : {"doc.xml", "doc.link"}) {
    const test::StoredMember added = test::ReadStoredMember(path, name);
    // Within two minutes of now in UTC, in either direction.
    EXPECT_LT(std::abs(SecondsFromNowUtc(added.dosDate)), 120.0) << name;
  }
  // Only the archive and the test's own copy remain: no temporary file survives the commit.
  EXPECT_EQ(FolderEntries(folder.Path()), (std::vector<std::string>{"before.zip", "form.zip"}));
}

TEST_F(ZipWriterTest, KeptMembersKeepEveryDirectoryFieldAndTheirLocalRecords) {
  // Written by the zip library with what other tools put in archives: extra fields that differ
  // between the local and the central record, a Zip64 block in the local header, member comments,
  // attributes, a UTF-8 name and an archive comment.
  const std::string rich = folder.File("rich.zip");
  // minizip writes this archive rather than the project's fixtures, so its records carry fields
  // the fixtures do not produce.
  zipFile zip = zipOpen64(rich.c_str(), APPEND_STATUS_CREATE);
  ASSERT_NE(zip, nullptr);
  struct Member {
    std::string name;
    std::string data;
    int method;
    std::string localExtra;
    std::string centralExtra;
    const char* comment;
    uLong flags;
    int zip64;
  };
  // Local and central extras differ in length, 8 bytes against 6. A writer that rebuilt one record
  // from the other would therefore change it.
  const std::string pdfExtra("\xFE\xCA\x04\x00loca", 8);
  const std::string pdfCentral("\xFE\xCA\x02\x00\x63\x65", 6);
  const Member members[] = {
      {"doc.pdf", pdf, Z_DEFLATED, pdfExtra, pdfCentral, "the form", 0x800, 1},
      {"doc.props", "<props/>", 0, "", "", nullptr, 0, 0},
  };
  for (const Member& m : members) {
    zip_fileinfo info{};
    info.dosDate = 0x58A36000;
    info.internal_fa = 1;
    // The Unix mode sits in the high 16 bits of the external attributes; 0100600 is a regular file
    // with mode 0600. Internal attribute bit 0 marks text.
    info.external_fa = 0100600u << 16;
    // After the comment come: method, level 9, raw 0 so minizip compresses, negative window bits
    // for raw deflate, no password and CRC 0. Then version made by (3 << 8) | 30, meaning Unix and
    // spec 3.0, then the flags, where 0x800 marks a UTF-8 name. Last is the zip64 switch, which
    // puts a Zip64 block in the pdf's local header.
    ASSERT_EQ(zipOpenNewFileInZip4_64(
                  zip, m.name.c_str(), &info, m.localExtra.data(), static_cast<uInt>(m.localExtra.size()),
                  m.centralExtra.data(), static_cast<uInt>(m.centralExtra.size()), m.comment, m.method, 9, 0,
                  -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, (3 << 8) | 30, m.flags, m.zip64),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, m.data.data(), static_cast<unsigned>(m.data.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
  }
  ASSERT_EQ(zipClose(zip, "archive comment"), ZIP_OK);
  const std::string before = ReadFile(rich);
  const std::vector<ZipDirectoryRecord> old = Directory(rich);

  ZipWriter writer(rich);
  ASSERT_TRUE(writer.AddFromMem("<new/>", 6, "doc.xml"));
  ASSERT_TRUE(writer.Commit());

  const std::string after = ReadFile(rich);
  const std::vector<ZipDirectoryRecord> kept = Directory(rich);
  // The two old members plus the added doc.xml.
  ASSERT_EQ(kept.size(), 3u);
  for (const ZipDirectoryRecord& was : old) {
    SCOPED_TRACE(was.name);
    const ZipDirectoryRecord* now = Find(kept, was.name);
    ASSERT_NE(now, nullptr);
    EXPECT_EQ(now->extra, was.extra);
    EXPECT_EQ(now->comment, was.comment);
    EXPECT_EQ(now->versionMadeBy, was.versionMadeBy);
    EXPECT_EQ(now->versionNeeded, was.versionNeeded);
    EXPECT_EQ(now->flags, was.flags);
    EXPECT_EQ(now->method, was.method);
    EXPECT_EQ(now->dosTime, was.dosTime);
    EXPECT_EQ(now->crc, was.crc);
    EXPECT_EQ(now->compressedSize, was.compressedSize);
    EXPECT_EQ(now->uncompressedSize, was.uncompressedSize);
    EXPECT_EQ(now->internalAttributes, was.internalAttributes);
    EXPECT_EQ(now->externalAttributes, was.externalAttributes);
    // A kept local record may move in the file but must be byte-identical, including its
    // local-only extra.
    EXPECT_TRUE(LocalRecord(after, *now) == LocalRecord(before, was));
  }
  EXPECT_EQ(ZipReader(rich).Comment(), "archive comment");
  const auto contents = Contents(rich);
  EXPECT_TRUE(contents.at("doc.pdf") == pdf);
  EXPECT_EQ(contents.at("doc.props"), "<props/>");
  EXPECT_EQ(contents.at("doc.xml"), "<new/>");
}

TEST_F(ZipWriterTest, MembersPastTheClassicLimitsAreRefusedWithoutTouchingTheFile) {
  const std::string big = folder.File("big.zip");
  // 4 GiB + 10 = 4294967306 bytes, past the 32-bit maximum of 4294967295.
  const uint64_t pdfSize = (uint64_t{4} << 30) + 10;
  ASSERT_TRUE(MakeSparseZip64(big, pdfSize));
  struct stat was {};
  ASSERT_EQ(::stat(big.c_str(), &was), 0);
  // If ZipReader could not parse this directory, the refusal below would prove nothing.
  ASSERT_EQ(Directory(big).size(), 2u) << "the fixture must be a readable archive";

  ZipWriter keep(big);
  ASSERT_TRUE(keep.AddFromMem("<y/>", 4, "doc.xml"));
  EXPECT_FALSE(keep.Commit());
  struct stat now {};
  ASSERT_EQ(::stat(big.c_str(), &now), 0);
  // Same inode, size and modification time: the file was neither replaced nor written to.
  EXPECT_EQ(now.st_ino, was.st_ino);
  EXPECT_EQ(now.st_size, was.st_size);
  EXPECT_EQ(now.st_mtim.tv_sec, was.st_mtim.tv_sec);
  EXPECT_EQ(now.st_mtim.tv_nsec, was.st_mtim.tv_nsec);
  EXPECT_EQ(FolderEntries(folder.Path()), (std::vector<std::string>{"big.zip", "form.zip"}));

  // Without the big member the rest of the archive is written as usual.
  ZipWriter drop(big);
  // With the big member deleted, Commit succeeds. The result keeps the original "<x/>", because
  // keep's replacement was never committed.
  ASSERT_TRUE(drop.Delete("doc.pdf"));
  ASSERT_TRUE(drop.Commit());
  EXPECT_EQ(Contents(big), (std::map<std::string, std::string>{{"doc.xml", "<x/>"}}));
}

TEST_F(ZipWriterTest, DeletesMembersInOnePass) {
  ZipWriter writer(path);
  EXPECT_TRUE(writer.Delete("doc.xml"));
  EXPECT_TRUE(writer.Delete("doc.props"));
  // Deleting a name that is not in the archive still returns true.
  EXPECT_TRUE(writer.Delete("doc.js"));  // absent: nothing to do
  ASSERT_TRUE(writer.Commit());
  const auto contents = Contents(path);
  ASSERT_EQ(contents.size(), 1u);
  EXPECT_TRUE(contents.at("doc.pdf") == pdf);
}

TEST_F(ZipWriterTest, LaterCallsOnTheSameNameWin) {
  ZipWriter writer(path);
  // doc.rb added twice keeps the second. doc.js added then deleted is absent, and doc.xml deleted
  // then added holds "back". A null pointer with length 0 gives an empty member.
  ASSERT_TRUE(writer.AddFromMem("first", 5, "doc.rb"));
  ASSERT_TRUE(writer.AddFromMem("second", 6, "doc.rb"));
  ASSERT_TRUE(writer.AddFromMem("gone", 4, "doc.js"));
  ASSERT_TRUE(writer.Delete("doc.js"));
  ASSERT_TRUE(writer.Delete("doc.xml"));
  ASSERT_TRUE(writer.AddFromMem("back", 4, "doc.xml"));
  ASSERT_TRUE(writer.AddFromMem(nullptr, 0, "empty.txt"));
  ASSERT_TRUE(writer.Commit());
  const auto contents = Contents(path);
  EXPECT_EQ(contents, (std::map<std::string, std::string>{{"doc.pdf", pdf},
                                                          {"doc.props", "<props/>"},
                                                          {"doc.rb", "second"},
                                                          {"doc.xml", "back"},
                                                          {"empty.txt", ""}}));
  // Five names for five members, so doc.rb appears once.
  EXPECT_EQ(ZipReader(path).MemberNames().size(), 5u);  // no duplicate entries
}

TEST_F(ZipWriterTest, RebuildKeepsNothingOfTheOldArchive) {
  // Third argument true rebuilds: only the added doc.pdf remains, and doc.xml and doc.props are
  // dropped.
  ZipWriter writer(path, nullptr, true);
  ASSERT_TRUE(writer.AddFromMem(pdf.data(), pdf.size(), "doc.pdf"));
  ASSERT_TRUE(writer.Commit());
  const auto contents = Contents(path);
  ASSERT_EQ(contents.size(), 1u);
  EXPECT_TRUE(contents.at("doc.pdf") == pdf);
}

TEST_F(ZipWriterTest, CreatesANewArchive) {
  const std::string fresh = folder.File("fresh.zip");
  ZipWriter writer(fresh);
  ASSERT_TRUE(writer.AddFromMem("%PDF", 4, "doc.pdf"));
  ASSERT_TRUE(writer.Commit());
  EXPECT_EQ(Contents(fresh), (std::map<std::string, std::string>{{"doc.pdf", "%PDF"}}));
}

TEST_F(ZipWriterTest, EncryptedMembersAreKeptInTheClearOnlyWithThePassword) {
  const std::string secret = folder.File("secret.zip");
  ASSERT_TRUE(test::MakeZip(secret, {{"doc.pdf", pdf, true, kFormFilePassword},
                                     {"doc.props", "<props/>", false, kFormFilePassword}}));
  const std::string secretBytes = ReadFile(secret);
  {
    // Without the password the encrypted members cannot be kept, so Commit fails and the file
    // stays byte-identical.
    ZipWriter noPassword(secret);
    ASSERT_TRUE(noPassword.AddFromMem("x", 1, "doc.xml"));
    EXPECT_FALSE(noPassword.Commit());
    EXPECT_TRUE(ReadFile(secret) == secretBytes);
  }
  ZipWriter writer(secret, kFormFilePassword);
  ASSERT_TRUE(writer.AddFromMem("x", 1, "doc.xml"));
  ASSERT_TRUE(writer.Commit());
  // With the password, kept members are written decrypted. GetEntryInfo shows the flag cleared and
  // the fixture's DOS time unchanged.
  ZipReader reader(secret);  // no password needed any more
  ZipReader::EntryInfo info;
  ASSERT_TRUE(reader.GetEntryInfo("doc.pdf", info));
  EXPECT_FALSE(info.encrypted);
  EXPECT_EQ(info.dosTime, 0x58A36000u);
  EXPECT_EQ(Contents(secret), (std::map<std::string, std::string>{
                                  {"doc.pdf", pdf}, {"doc.props", "<props/>"}, {"doc.xml", "x"}}));
}

TEST_F(ZipWriterTest, AnyFailureLeavesTheOriginalByteIdentical) {
  struct Case {
    const char* what;
    ZipWriter::InjectedFailure point;
    int member;
  };
  // member counts writes in commit order. With doc.xml deleted, doc.pdf and doc.props are copied
  // members 0 and 1, and the new doc.rb is member 2.
  const Case cases[] = {
      {"first copied member", ZipWriter::InjectedFailure::MemberWrite, 0},
      {"last copied member", ZipWriter::InjectedFailure::MemberWrite, 1},
      {"member from memory", ZipWriter::InjectedFailure::MemberWrite, 2},
      {"before rename", ZipWriter::InjectedFailure::BeforeRename, 0},
  };
  for (const Case& c : cases) {
    ZipWriter writer(path);
    ASSERT_TRUE(writer.AddFromMem("new", 3, "doc.rb"));
    ASSERT_TRUE(writer.Delete("doc.xml"));
    writer.InjectFailure(c.point, c.member);
    // Every injected point must make Commit fail, leave the original bytes and leave only form.zip
    // in the folder.
    EXPECT_FALSE(writer.Commit()) << c.what;
    EXPECT_TRUE(ReadFile(path) == original) << c.what;
    EXPECT_EQ(FolderEntries(folder.Path()), std::vector<std::string>{"form.zip"}) << c.what;
  }
  // The seam itself: without it the same writes succeed.
  ZipWriter writer(path);
  ASSERT_TRUE(writer.AddFromMem("new", 3, "doc.rb"));
  EXPECT_TRUE(writer.Commit());
  EXPECT_FALSE(ReadFile(path) == original);
}

TEST_F(ZipWriterTest, AFileThatIsNotAnArchiveIsNeverDroppedSilently) {
  const std::string notZip = folder.File("notes.zip");
  ASSERT_TRUE(WriteFile(notZip, "plain text, not an archive"));
  // Without rebuild, a file that is not an archive makes Commit fail and is left as it was. With
  // rebuild it is replaced by a new archive.
  ZipWriter keep(notZip);
  ASSERT_TRUE(keep.AddFromMem("%PDF", 4, "doc.pdf"));
  EXPECT_FALSE(keep.Commit());
  EXPECT_EQ(ReadFile(notZip), "plain text, not an archive");

  ZipWriter rebuild(notZip, nullptr, true);
  ASSERT_TRUE(rebuild.AddFromMem("%PDF", 4, "doc.pdf"));
  EXPECT_TRUE(rebuild.Commit());
  EXPECT_EQ(Contents(notZip), (std::map<std::string, std::string>{{"doc.pdf", "%PDF"}}));

  // AddFromMem still succeeds for a path in a folder that does not exist; only Commit fails.
  ZipWriter inMissingFolder(folder.File("no/such/folder.zip"));
  ASSERT_TRUE(inMissingFolder.AddFromMem("%PDF", 4, "doc.pdf"));
  EXPECT_FALSE(inMissingFolder.Commit());
}

TEST_F(ZipWriterTest, KeepsFileModeAndWritesThroughSymbolicLinks) {
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  const std::string link = folder.File("link.zip");
  std::filesystem::create_symlink(path, link);
  // Committing through the link writes the target: the link stays a link, the target keeps mode
  // 0640, and it holds the new member.
  ZipWriter writer(link);
  ASSERT_TRUE(writer.AddFromMem("rb", 2, "doc.rb"));
  ASSERT_TRUE(writer.Commit());
  EXPECT_TRUE(std::filesystem::is_symlink(link));
  struct stat st {};
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Contents(path).at("doc.rb"), "rb");
}

TEST_F(ZipWriterTest, RefusesBadNamesAndUseAfterCommit) {
  ZipWriter writer(path);
  // Refused: an empty name, a 256-character name, a name with an embedded NUL and null data with
  // nonzero size. Delete also refuses an empty name.
  EXPECT_FALSE(writer.AddFromMem("x", 1, ""));
  EXPECT_FALSE(writer.AddFromMem("x", 1, std::string(256, 'n')));
  EXPECT_FALSE(writer.AddFromMem("x", 1, std::string("a\0b", 3)));
  EXPECT_FALSE(writer.AddFromMem(nullptr, 5, "doc.rb"));
  EXPECT_FALSE(writer.Delete(""));
  // Commit works once; after it, Commit, AddFromMem and Delete all fail.
  ASSERT_TRUE(writer.Commit());
  EXPECT_FALSE(writer.Commit());
  EXPECT_FALSE(writer.AddFromMem("x", 1, "doc.rb"));
  EXPECT_FALSE(writer.Delete("doc.pdf"));
  // The archive keeps its three members, since none of the refused calls queued a change.
  EXPECT_EQ(Contents(path).size(), 3u);
}

}  // namespace
}  // namespace quadrata
