/*
 * Exercises ZipReader against three kinds of archive: those built by the test fixtures,
 * byte-patched copies of them, and hand-assembled raw archives. Each test writes a file into a
 * TempFolder and opens a ZipReader on its path, optionally with a password and a size limit. It
 * then checks IsOpen, MemberNames, GetEntryInfo, UnzipToMem and ReadMember together. The cases
 * cover exact name lookup, encryption, size limits, directory values that disagree with the data,
 * and damaged or non-archive files. They also cover directories whose entries do not map
 * one-to-one onto the members stored before them.
 */
#include "formats/zip/zip_reader.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <zlib.h>

#include "support/temp_folder.h"
#include "support/zip_fixtures.h"

namespace quadrata {
namespace {

using test::FixtureMember;
using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// zlib's CRC-32 of the whole string, started from 0. Tests compare it with the crc a directory
// records, or use it to plant a wrong one.
uint32_t Crc(const std::string& data) {
  return static_cast<uint32_t>(
      crc32(0L, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size())));
}

// Deterministic bytes that vary with the index, so the data does not collapse under deflate and a
// misplaced byte shows in a comparison. The same size always gives the same string.
std::string Pattern(size_t size) {
  std::string data(size, '\0');
  for (size_t i = 0; i < size; ++i) {
    data[i] = static_cast<char>((i * 7919 + i / 13) & 0xFF);
  }
  return data;
}

// Overwrites a 32-bit field of the first central directory entry (offset from its signature).
void PatchCentral(std::string& archive, size_t fieldOffset, uint32_t value) {
  // fieldOffset counts from this first central directory signature, so 16 lands on that entry's
  // CRC field.
  const size_t central = archive.find(std::string("PK\x01\x02", 4));
  ASSERT_NE(central, std::string::npos);
  // The value is written little-endian, least significant byte first, over exactly four bytes.
  for (int i = 0; i < 4; ++i) {
    archive[central + fieldOffset + static_cast<size_t>(i)] = static_cast<char>((value >> (8 * i)) & 0xFF);
  }
}

TEST(ZipReader, ReadsStoredAndDeflatedMembersWithTheirDirectoryValues) {
  TempFolder folder;
  const std::string path = folder.File("form.zip");
  // 70000 patterned bytes; the check that compressedSize is smaller than the data relies on them
  // shrinking under deflate.
  const std::string pdf = Pattern(70000);
  const std::string xml = "<?xml version=\"1.0\"?><form/>";
  // The third value of each member chooses deflate (true, method 8) or stored (false, method 0),
  // as the method checks below show. "empty" is a deflated member with no data.
  ASSERT_TRUE(test::MakeZip(path, {{"doc.pdf", pdf, true}, {"doc.xml", xml, false}, {"empty", "", true}}));

  ZipReader reader(path);
  ASSERT_TRUE(reader.IsOpen());
  EXPECT_EQ(reader.MemberNames(), (std::vector<std::string>{"doc.pdf", "doc.xml", "empty"}));

  ZipReader::EntryInfo info;
  ASSERT_TRUE(reader.GetEntryInfo("doc.pdf", info));
  EXPECT_TRUE(info.exists);
  EXPECT_FALSE(info.encrypted);
  EXPECT_EQ(info.method, 8);
  EXPECT_EQ(info.uncompressedSize, pdf.size());
  EXPECT_LT(info.compressedSize, pdf.size());
  EXPECT_EQ(info.crc, Crc(pdf));
  EXPECT_EQ(info.dosTime, 0x58A36000u);
  ASSERT_TRUE(reader.GetEntryInfo("doc.xml", info));
  EXPECT_EQ(info.method, 0);
  EXPECT_EQ(info.compressedSize, xml.size());

  // A null buffer with zero length returns the uncompressed size without extracting. One byte
  // short returns kZipBufferTooSmall, and the exact size returns 0 and fills the buffer.
  EXPECT_EQ(reader.UnzipToMem("doc.pdf", nullptr, 0), static_cast<int64_t>(pdf.size()));
  std::string buffer(pdf.size(), '\0');
  EXPECT_EQ(reader.UnzipToMem("doc.pdf", buffer.data(), buffer.size() - 1), kZipBufferTooSmall);
  EXPECT_EQ(reader.UnzipToMem("doc.pdf", buffer.data(), buffer.size()), 0);
  EXPECT_EQ(buffer, pdf);

  std::string text;
  ASSERT_TRUE(reader.ReadMember("doc.xml", text));
  EXPECT_EQ(text, xml);
  EXPECT_TRUE(reader.ReadMember("empty", text));
  EXPECT_EQ(text, "");
}

TEST(ZipReader, AbsentMembersAndNamesAreExact) {
  TempFolder folder;
  const std::string path = folder.File("form.zip");
  ASSERT_TRUE(test::MakeZip(path, {{"doc.pdf", "pdf", true}}));
  ZipReader reader(path);
  ZipReader::EntryInfo info;
  // Lookups are exact: a missing name, a different case, a prefix, an empty name and a
  // 300-character name must all miss.
  const std::vector<std::string> names = {"doc.xml", "DOC.PDF", "doc.pd", "", std::string(300, 'a')};
  for (const std::string& name : names) {
    EXPECT_FALSE(reader.GetEntryInfo(name, info)) << name;
    EXPECT_FALSE(info.exists);
    EXPECT_EQ(reader.UnzipToMem(name, nullptr, 0), kZipMemberAbsent) << name;
    // Preset so the test can see ReadMember clear the output when it fails.
    std::string out = "stale";
    EXPECT_FALSE(reader.ReadMember(name, out));
    EXPECT_EQ(out, "");
  }
}

TEST(ZipReader, EncryptedMembersNeedTheRightPassword) {
  TempFolder folder;
  const std::string path = folder.File("secret.zip");
  const std::string pdf = Pattern(5000);
  ASSERT_TRUE(test::MakeZip(path, {{"doc.pdf", pdf, true, kFormFilePassword},
                                   {"doc.props", "<props/>", false, kFormFilePassword}}));
  {
    // Without a password the entry is still listed, with flag bit 0 set as the encrypted mark. Its
    // data stays unreadable: UnzipToMem reports kZipMemberUnreadable even with a large enough
    // buffer.
    ZipReader plain(path);
    ZipReader::EntryInfo info;
    ASSERT_TRUE(plain.GetEntryInfo("doc.pdf", info));
    EXPECT_TRUE(info.encrypted);
    EXPECT_EQ(info.flags & 1, 1);
    std::string out;
    EXPECT_FALSE(plain.ReadMember("doc.pdf", out));
    std::string buffer(pdf.size(), '\0');
    EXPECT_EQ(plain.UnzipToMem("doc.pdf", buffer.data(), buffer.size()), kZipMemberUnreadable);
  }
  {
    // A wrong password must fail for both the deflated and the stored member.
    ZipReader wrong(path, "Rw4$Tz9bLQ");
    std::string out;
    EXPECT_FALSE(wrong.ReadMember("doc.pdf", out));
    EXPECT_FALSE(wrong.ReadMember("doc.props", out));
  }
  ZipReader right(path, kFormFilePassword);
  std::string out;
  ASSERT_TRUE(right.ReadMember("doc.pdf", out));
  EXPECT_EQ(out, pdf);
  ASSERT_TRUE(right.ReadMember("doc.props", out));
  EXPECT_EQ(out, "<props/>");
  // kFormFilePassword is expected to be ten characters long.
  EXPECT_EQ(std::string(kFormFilePassword).size(), 10u);
}

TEST(ZipReader, MemberOverTheLimitIsRefusedBeforeExtracting) {
  TempFolder folder;
  const std::string path = folder.File("big.zip");
  // 2 << 20 is 2 MiB of zeros, twice the 1 << 20 (1 MiB) limit given to the reader. The two-byte
  // member still reads under the same limit, so the refusal is per member.
  ASSERT_TRUE(test::MakeZip(path, {{"doc.pdf", std::string(2 << 20, '\0'), true}, {"small", "ok", true}}));
  ZipReader reader(path, nullptr, 1 << 20);
  EXPECT_EQ(reader.UnzipToMem("doc.pdf", nullptr, 0), kZipMemberRefused);
  std::string out;
  EXPECT_FALSE(reader.ReadMember("doc.pdf", out));
  EXPECT_TRUE(reader.ReadMember("small", out));
  EXPECT_EQ(out, "ok");
}

TEST(ZipReader, ZipBombsAreRefused) {
  TempFolder folder;
  // 4 << 20 is 4 MiB of zeros. RawDeflate gives one stream, and each case pairs it with different
  // directory size and CRC values.
  const std::string zeros(4 << 20, '\0');
  const std::string deflated = test::RawDeflate(zeros);
  struct Case {
    const char* what;
    uint64_t declaredSize;
    uint32_t crc;
    int64_t expected;
  };
  const Case cases[] = {
      // The stream inflates to 4 MiB; the directory claims 100 bytes and the CRC of those 100 bytes.
      {"more data than declared", 100, Crc(std::string(100, '\0')), kZipMemberUnreadable},
      {"less data than declared", (4 << 20) + 1000, Crc(std::string((4 << 20) + 1000, '\0')),
       kZipMemberUnreadable},
      // A few kilobytes claiming 900 MiB: more than deflate can ever expand, refused without allocating.
      {"impossible ratio", 900u << 20, 0, kZipMemberRefused},
      {"over the default limit", (uint64_t{1} << 30) + 1, 0, kZipMemberRefused},
  };
  // Every case reuses one path, so each iteration overwrites the previous archive.
  for (const Case& c : cases) {
    const std::string path = folder.File("bomb.zip");
    ASSERT_TRUE(test::MakeZipWithRawDeflate(path, "doc.pdf", deflated, c.declaredSize, c.crc)) << c.what;
    ZipReader reader(path);
    ASSERT_TRUE(reader.IsOpen()) << c.what;
    std::string out;
    // The archive itself opens; only the member read fails, and out stays empty.
    EXPECT_FALSE(reader.ReadMember("doc.pdf", out)) << c.what;
    EXPECT_TRUE(out.empty());
    if (c.expected == kZipMemberRefused) {
      EXPECT_EQ(reader.UnzipToMem("doc.pdf", nullptr, 0), kZipMemberRefused) << c.what;
    } else {
      // For the unreadable cases the buffer is exactly the declared size: 100 bytes, or 4 MiB +
      // 1000. The result therefore has to come from checking the data, not from
      // kZipBufferTooSmall.
      std::string buffer(c.declaredSize, '\0');
      EXPECT_EQ(reader.UnzipToMem("doc.pdf", buffer.data(), buffer.size()), c.expected) << c.what;
    }
  }
  // The same stream with honest values reads back.
  const std::string path = folder.File("honest.zip");
  // With the true size and CRC the same stream reads back, which ties the refusals above to the
  // declared values.
  ASSERT_TRUE(test::MakeZipWithRawDeflate(path, "doc.pdf", deflated, zeros.size(), Crc(zeros)));
  ZipReader reader(path);
  std::string out;
  ASSERT_TRUE(reader.ReadMember("doc.pdf", out));
  EXPECT_EQ(out, zeros);
}

TEST(ZipReader, DamagedDataOrDirectoryFailsCleanly) {
  TempFolder folder;
  const std::string good = folder.File("good.zip");
  const std::string data = Pattern(20000);
  ASSERT_TRUE(test::MakeZip(good, {{"doc.pdf", data, true}, {"doc.xml", "xml", false}}));
  const std::string bytes = ReadFile(good);

  struct Case {
    const char* what;
    std::string bytes;
  };
  std::vector<Case> cases;
  std::string badCrc = bytes;
  // Offset 16 is the CRC field. XOR with 1 makes the recorded CRC differ from the data's in its
  // lowest bit.
  PatchCentral(badCrc, 16, Crc(data) ^ 1);
  cases.push_back({"wrong CRC", badCrc});
  std::string flipped = bytes;
  flipped[100] = static_cast<char>(flipped[100] ^ 0x55);  // inside the deflated data of doc.pdf
  cases.push_back({"corrupted data", flipped});
  std::string storedSize = bytes;
  // doc.xml is the second central entry; claim a stored size that does not match its compressed size.
  const size_t second = storedSize.find(std::string("PK\x01\x02", 4), storedSize.find("PK\x01\x02") + 4);
  // Offset 24 from the second central signature is the low byte of the uncompressed size. It now
  // says 9 against the 3 stored bytes of "xml".
  storedSize[second + 24] = 9;
  cases.push_back({"stored sizes disagree", storedSize});

  for (const Case& c : cases) {
    const std::string path = folder.File("damaged.zip");
    ASSERT_TRUE(WriteFile(path, c.bytes));
    ZipReader reader(path);
    ASSERT_TRUE(reader.IsOpen()) << c.what;
    std::string out;
    // Both members are read, so each case needs only one to fail: the CRC and data cases hit
    // doc.pdf, the size case hits doc.xml.
    const bool pdfRead = reader.ReadMember("doc.pdf", out);
    const bool xmlRead = reader.ReadMember("doc.xml", out);
    EXPECT_FALSE(pdfRead && xmlRead) << c.what;
  }
}

TEST(ZipReader, GarbageTruncatedOrMissingArchivesDoNotOpen) {
  TempFolder folder;
  const std::string good = folder.File("good.zip");
  ASSERT_TRUE(test::MakeZip(good, {{"doc.pdf", Pattern(20000), true}}));
  const std::string bytes = ReadFile(good);

  struct Case {
    std::string what;
    std::string content;
    bool mayOpen;  // the directory's end record survives, so only reading the member fails
  };
  // Cases that lose the end of the file must not open; for them the reader must also list no
  // members and return kZipMemberUnreadable.
  const std::vector<Case> files = {
      {"empty", "", false},
      {"garbage", std::string(5000, '\x17'), false},
      {"signature only", std::string("PK\x03\x04", 4) + std::string(100, '\0'), false},
      {"truncated", bytes.substr(0, bytes.size() / 2), false},
      {"directory cut", bytes.substr(0, bytes.size() - 10), true},
      {"data cut", bytes.substr(0, 200) + bytes.substr(bytes.size() - 100), true},
  };
  for (const Case& c : files) {
    const std::string path = folder.File(c.what);
    ASSERT_TRUE(WriteFile(path, c.content));
    ZipReader reader(path);
    std::string out;
    EXPECT_FALSE(reader.ReadMember("doc.pdf", out)) << c.what;
    if (!c.mayOpen) {
      EXPECT_FALSE(reader.IsOpen()) << c.what;
      EXPECT_EQ(reader.UnzipToMem("doc.pdf", nullptr, 0), kZipMemberUnreadable) << c.what;
      EXPECT_TRUE(reader.MemberNames().empty()) << c.what;
    }
  }
  EXPECT_FALSE(ZipReader(folder.File("missing.zip")).IsOpen());
  // A folder path must also fail to open.
  EXPECT_FALSE(ZipReader(folder.Path()).IsOpen());
}

// Directories that lie about the members: each must be refused when the archive opens, before any
// member is read, since a save would otherwise copy what they describe.
TEST(ZipReader, DirectoriesThatDoNotDescribeTheirMembersAreRefused) {
  TempFolder folder;
  const test::RawMember pdf{"doc.pdf", Pattern(4096)};
  const test::RawMember xml{"doc.xml", "<form/>"};
  // A member whose data holds a complete local record of its own, for an entry pointing inside it.
  const test::RawMember nested{"doc.rb", test::RawLocalRecord({"doc.js", "var x;"})};

  // 4,001 directory entries all point at member 0. The first list uses the member's own name
  // (empty name field); the second uses "copy0" to "copy4000".
  std::vector<test::RawDirectoryEntry> aliasedSameName;
  std::vector<test::RawDirectoryEntry> aliasedOtherNames;
  for (int i = 0; i < 4001; ++i) {
    aliasedSameName.push_back({0, "", 0});
    aliasedOtherNames.push_back({0, "copy" + std::to_string(i), 0});
  }
  // Size of a doc.rb record with no data, meaning its local header and name. Added to doc.rb's
  // offset, it lands where doc.rb's data starts, which is the nested doc.js record.
  const size_t nestedShift = test::RawLocalRecord({nested.name, ""}).size();

  struct Case {
    const char* what;
    test::RawZip zip;
    bool opens;
  };
  // Per the case labels, the second field lists extra directory entries as member index, name and
  // offset shift. The third forces the end record's entry count; the honest case leaves them at {}
  // and -1.
  const std::vector<Case> cases = {
      {"honest", {{pdf, xml}, {}, -1}, true},
      {"4,001 entries of one member under its name", {{pdf}, aliasedSameName, -1}, false},
      {"4,001 entries of one member under other names", {{pdf}, aliasedOtherNames, -1}, false},
      {"an entry inside another member's data",
       {{pdf, nested}, {{0, "", 0}, {1, "", 0}, {1, "doc.js", nestedShift}}, -1},
       false},
      {"end record claims 65,535 entries", {{pdf, xml}, {}, 65535}, false},
      {"end record claims fewer entries", {{pdf, xml}, {}, 1}, false},
      {"two entries, one name", {{pdf, xml}, {{0, "", 0}, {1, "doc.pdf", 0}}, -1}, false},
  };
  for (const Case& c : cases) {
    const std::string path = folder.File("raw.zip");
    ASSERT_TRUE(WriteFile(path, test::MakeRawZip(c.zip))) << c.what;
    ZipReader reader(path);
    EXPECT_EQ(reader.IsOpen(), c.opens) << c.what;
    std::string out;
    // ReadMember must succeed exactly when the archive opens, and then yield the pdf member's data
    // unchanged.
    EXPECT_EQ(reader.ReadMember("doc.pdf", out), c.opens) << c.what;
    if (c.opens) {
      EXPECT_EQ(out, pdf.data);
    }
  }
}

TEST(ZipReader, OnlyRegularFilesAreOpenedAndNeverWaitedOn) {
  TempFolder folder;
  const std::string fifo = folder.File("form.zip");
  // A named pipe at the path an archive would have; the test stops unless mkfifo returns 0.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A reader that opened the FIFO for reading would block here for ever, with no writer.
  EXPECT_FALSE(ZipReader(fifo).IsOpen());
}

}  // namespace
}  // namespace quadrata
