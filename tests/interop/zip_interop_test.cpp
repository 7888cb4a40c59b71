/*
 * Checks the ZIP reader and writer against Info-ZIP: archives that zip makes, plain, encrypted
 * with kFormFilePassword, Zip64 or streamed through a pipe, must be read by ZipReader, and every
 * archive ZipWriter commits must pass unzip -t and give its members back through unzip -p. The
 * fixture writes three member files into a temp folder in SetUp, and InfoZip packs them into a
 * named archive there. Each ZipWriter edit sequence ends with Commit, and only then is the file
 * checked with unzip. Members are compared byte for byte, down to the raw local records, to show
 * that untouched members are carried over as they were.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "formats/zip/zip_format.h"
#include "formats/zip/zip_reader.h"
#include "formats/zip/zip_writer.h"
#include "support/run_program.h"
#include "support/temp_folder.h"
#include "support/zip_fixtures.h"

namespace quadrata {
namespace {

using test::HaveProgram;
using test::ReadFile;
using test::RunProgram;
using test::TempFolder;
using test::WriteFile;

std::string Pattern(size_t size) {
  std::string data(size, '\0');
  // A fixed seed makes the data the same on every run, so failures repeat.
  uint32_t state = 12345;
  for (size_t i = 0; i < size; ++i) {
    // A linear congruential step; unsigned arithmetic wraps modulo 2^32 by the language's rules.
    state = state * 1103515245u + 12345u;
    // Half random, half repetitive: compressible but not trivially.
    data[i] = static_cast<char>((i / 4096) % 2 ? (state >> 16) : (i % 61));
  }
  return data;
}

// Info-ZIP's own test of every member, with a password that cannot match, so an encrypted member
// fails instead of prompting.
void ExpectUnzipTestPasses(const std::string& archive) {
  const test::ProgramResult result = RunProgram({"unzip", "-t", "-P", "not-the-password", archive});
  EXPECT_EQ(result.exitCode, 0) << result.output;
}

// -p writes the member's bytes to standard output; a password, when given, goes in with -P.
std::string UnzipMember(const std::string& archive, const std::string& name, const char* password = nullptr) {
  std::vector<std::string> arguments = {"unzip", "-p"};
  if (password) {
    arguments.push_back("-P");
    arguments.push_back(password);
  }
  arguments.push_back(archive);
  arguments.push_back(name);
  const test::ProgramResult result = RunProgram(arguments);
  // EXPECT rather than ASSERT, so the caller still gets the output to compare.
  EXPECT_EQ(result.exitCode, 0) << result.output;
  return result.output;
}

// Each member's whole local record (header, stored bytes, data descriptor): the bytes from its local
// header to the next record or, for the last one, to the central directory. The archive has no comment.
std::map<std::string, std::string> LocalRecords(const std::string& archive) {
  std::vector<ZipDirectoryRecord> records;
  EXPECT_TRUE(ZipReader(archive).ReadDirectory(records));
  const std::string bytes = ReadFile(archive);
  std::vector<uint64_t> starts;
  for (const ZipDirectoryRecord& record : records) {
    starts.push_back(record.localHeaderOffset);
  }
  // With no archive comment, the end-of-central-directory record is the file's last 22 bytes, and
  // its 4-byte central directory offset sits at byte 16 of it, 6 bytes before the end; that offset
  // closes the last member's span.
  starts.push_back(ZipGet32(reinterpret_cast<const unsigned char*>(bytes.data() + bytes.size() - 6)));
  // Sorting lets upper_bound find the start that follows each record; the directory offset is the
  // largest, so one is always found.
  std::sort(starts.begin(), starts.end());
  std::map<std::string, std::string> spans;
  for (const ZipDirectoryRecord& record : records) {
    const uint64_t end = *std::upper_bound(starts.begin(), starts.end(), record.localHeaderOffset);
    spans[record.name] = bytes.substr(record.localHeaderOffset, end - record.localHeaderOffset);
  }
  return spans;
}

class ZipInterop : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!HaveProgram("zip") || !HaveProgram("unzip")) {
      GTEST_SKIP() << "Info-ZIP zip and unzip are needed";
    }
    // The three files are written only after the skip check, fresh in each test's folder.
    ASSERT_TRUE(WriteFile(folder.File("doc.pdf"), pdf));
    ASSERT_TRUE(WriteFile(folder.File("doc.xml"), xml));
    ASSERT_TRUE(WriteFile(folder.File("doc.props"), props));
  }

  // An archive made by Info-ZIP (with its extra fields), optionally encrypted with `password`.
  std::string InfoZip(const std::string& name, const char* password, bool zip64 = false) {
    const std::string archive = folder.File(name);
    // -q keeps zip quiet and -j stores bare file names, so the members are doc.pdf, doc.xml and
    // doc.props rather than folder paths.
    std::vector<std::string> arguments = {"zip", "-q", "-j"};
    if (zip64) {
      arguments.push_back("-fz");  // Zip64 records, as streaming writers make them, whatever the sizes
    }
    if (password) {
      arguments.push_back("-P");
      arguments.push_back(password);
    }
    arguments.push_back(archive);
    for (const char* member : {"doc.pdf", "doc.xml", "doc.props"}) {
      arguments.push_back(folder.File(member));
    }
    const test::ProgramResult result = RunProgram(arguments);
    // EXPECT, since ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(result.exitCode, 0) << result.output;
    return archive;
  }

  TempFolder folder;
  // 300000 bytes of Pattern give a member that compresses, but not to almost nothing, and spans
  // many 4096-byte blocks.
  const std::string pdf = Pattern(300000);
  const std::string xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<form ref=\"abcd1234\"/>\n";
  const std::string props = "<props calibrate=\"true\"/>\n";
};

TEST_F(ZipInterop, ReadsInfoZipEncryptedArchivesWithTheFormFilePassword) {
  const std::string archive = InfoZip("secret.zip", kFormFilePassword);
  ZipReader withPassword(archive, kFormFilePassword);
  ZipReader::EntryInfo info;
  ASSERT_TRUE(withPassword.GetEntryInfo("doc.pdf", info));
  EXPECT_TRUE(info.encrypted);
  std::string out;
  ASSERT_TRUE(withPassword.ReadMember("doc.pdf", out));
  // Comparing with == inside EXPECT_TRUE keeps a failure from printing both 300000-byte strings.
  EXPECT_TRUE(out == pdf);
  ASSERT_TRUE(withPassword.ReadMember("doc.xml", out));
  EXPECT_EQ(out, xml);

  ZipReader without(archive);
  // The directory can be read without the password: IsOpen is true even though reading the
  // encrypted data fails.
  ASSERT_TRUE(without.IsOpen());
  EXPECT_FALSE(without.ReadMember("doc.pdf", out));
  // With no buffer and size 0, UnzipToMem returns the member's uncompressed size, here xml.size();
  // given a buffer but no password, it returns kZipMemberUnreadable.
  EXPECT_EQ(without.UnzipToMem("doc.xml", nullptr, 0), static_cast<int64_t>(xml.size()));
  std::string buffer(xml.size(), '\0');
  EXPECT_EQ(without.UnzipToMem("doc.xml", buffer.data(), buffer.size()), kZipMemberUnreadable);
  // A different password must fail as well.
  ZipReader wrong(archive, "rw4$Tz9bLq");
  EXPECT_FALSE(wrong.ReadMember("doc.xml", out));
}

TEST_F(ZipInterop, EncryptedFixturesAreReadableByInfoZip) {
  // The tests make encrypted archives themselves; Info-ZIP vouches that they are real ones.
  const std::string archive = folder.File("fixture.zip");
  ASSERT_TRUE(test::MakeZip(
      archive, {{"doc.pdf", pdf, true, kFormFilePassword}, {"doc.xml", xml, false, kFormFilePassword}}));
  // Info-ZIP must accept the archive with kFormFilePassword and give both members back unchanged.
  EXPECT_EQ(RunProgram({"unzip", "-t", "-P", kFormFilePassword, archive}).exitCode, 0);
  EXPECT_TRUE(UnzipMember(archive, "doc.pdf", kFormFilePassword) == pdf);
  EXPECT_EQ(UnzipMember(archive, "doc.xml", kFormFilePassword), xml);
}

TEST_F(ZipInterop, WriterOutputPassesUnzipAndKeepsInfoZipMembersIntact) {
  const std::string archive = InfoZip("form.zip", nullptr);
  const std::string before = folder.File("before.zip");
  // A copy of the untouched archive keeps Info-ZIP's doc.pdf record for comparison after the
  // writer replaces the file.
  ASSERT_TRUE(WriteFile(before, ReadFile(archive)));

  ZipWriter writer(archive);
  const std::string newXml = xml + "<!-- changed -->\n";
  // One edit of each kind: replace doc.xml, delete doc.props, add a 21-byte doc.link ("[Global]\n"
  // is 9 bytes, "Taxtables=3\n" 12) and an empty doc.rb from a null pointer with size 0.
  ASSERT_TRUE(writer.AddFromMem(newXml.data(), newXml.size(), "doc.xml"));
  ASSERT_TRUE(writer.Delete("doc.props"));
  ASSERT_TRUE(writer.AddFromMem("[Global]\nTaxtables=3\n", 21, "doc.link"));
  ASSERT_TRUE(writer.AddFromMem(nullptr, 0, "doc.rb"));
  ASSERT_TRUE(writer.Commit());

  ExpectUnzipTestPasses(archive);
  EXPECT_TRUE(UnzipMember(archive, "doc.pdf") == pdf);
  EXPECT_EQ(UnzipMember(archive, "doc.xml"), newXml);
  EXPECT_EQ(UnzipMember(archive, "doc.link"), "[Global]\nTaxtables=3\n");
  EXPECT_EQ(UnzipMember(archive, "doc.rb"), "");
  // unzip -p fails on the deleted member.
  EXPECT_NE(RunProgram({"unzip", "-p", archive, "doc.props"}).exitCode, 0);

  // doc.pdf was not touched, so its stored compressed bytes, CRC, DOS date and external attributes
  // must match Info-ZIP's: the writer carries it over rather than compressing it again.
  const test::StoredMember old = test::ReadStoredMember(before, "doc.pdf");
  const test::StoredMember kept = test::ReadStoredMember(archive, "doc.pdf");
  ASSERT_TRUE(old.found && kept.found);
  EXPECT_TRUE(kept.rawBytes == old.rawBytes);
  EXPECT_EQ(kept.crc, old.crc);
  EXPECT_EQ(kept.dosDate, old.dosDate);
  EXPECT_EQ(kept.externalAttributes, old.externalAttributes);

  // A second save over the first one's output still passes.
  ZipWriter again(archive);
  // The second save runs over the writer's own output rather than Info-ZIP's.
  ASSERT_TRUE(again.Delete("doc.rb"));
  ASSERT_TRUE(again.Commit());
  ExpectUnzipTestPasses(archive);
  EXPECT_TRUE(UnzipMember(archive, "doc.pdf") == pdf);
}

TEST_F(ZipInterop, Zip64ArchivesAreReadAndKeptWhole) {
  // -fz gives even these small members Zip64 records, so the reader has to handle them.
  const std::string archive = InfoZip("zip64.zip", nullptr, true);
  ZipReader reader(archive);
  ASSERT_TRUE(reader.IsOpen());
  ZipReader::EntryInfo info;
  ASSERT_TRUE(reader.GetEntryInfo("doc.xml", info));
  EXPECT_EQ(info.uncompressedSize, xml.size());
  std::string out;
  ASSERT_TRUE(reader.ReadMember("doc.pdf", out));
  EXPECT_TRUE(out == pdf);
  ASSERT_TRUE(reader.ReadMember("doc.props", out));
  EXPECT_EQ(out, props);

  ZipWriter writer(archive);
  // After one member is added, the Zip64 members carried over must still read through both unzip
  // and ZipReader.
  ASSERT_TRUE(writer.AddFromMem("[Global]\nTaxtables=3\n", 21, "doc.link"));
  ASSERT_TRUE(writer.Commit());
  ExpectUnzipTestPasses(archive);
  EXPECT_TRUE(UnzipMember(archive, "doc.pdf") == pdf);
  EXPECT_EQ(UnzipMember(archive, "doc.props"), props);
  ZipReader again(archive);
  ASSERT_TRUE(again.ReadMember("doc.xml", out));
  EXPECT_EQ(out, xml);
}

TEST_F(ZipInterop, StreamedMembersKeepTheirDataDescriptors) {
  // Info-ZIP writing into a pipe puts the sizes after the data: a 16-byte descriptor for doc.pdf, and
  // for the member from its standard input ("-") a Zip64 block and a 24-byte descriptor.
  struct Case {
    const char* what;
    bool damageDescriptor;
  };
  for (const Case c : {Case{"intact descriptors", false}, Case{"damaged descriptor", true}}) {
    SCOPED_TRACE(c.what);
    const std::string archive = folder.File("streamed.zip");
    // The command removes any earlier archive, has zip write to standard output with doc.pdf and
    // "-" (a member read from standard input, here doc.props), and pipes the result through cat so
    // zip writes into a pipe it cannot seek back in.
    const std::string command =
        "cd '" + folder.Path() +
        "' && rm -f streamed.zip && zip -q - doc.pdf - < doc.props | cat > streamed.zip";
    const test::ProgramResult made = RunProgram({"sh", "-c", command});
    ASSERT_EQ(made.exitCode, 0) << made.output;
    const std::map<std::string, std::string> before = LocalRecords(archive);
    ASSERT_EQ(before.size(), 2u);
    const std::string& pdfRecord = before.at("doc.pdf");
    const std::string& stdinRecord = before.at("-");
    // Before anything is changed, the descriptor signatures are checked at exactly those distances
    // from each record's end.
    ASSERT_EQ(pdfRecord.compare(pdfRecord.size() - 16, 4, "PK\x07\x08"), 0);
    ASSERT_EQ(stdinRecord.compare(stdinRecord.size() - 24, 4, "PK\x07\x08"), 0);
    if (c.damageDescriptor) {
      std::string bytes = ReadFile(archive);
      std::vector<ZipDirectoryRecord> records;
      ASSERT_TRUE(ZipReader(archive).ReadDirectory(records));
      // records[0] is taken as doc.pdf, the first member in the command; its descriptor starts 16
      // bytes before the record's end and the CRC follows the 4-byte signature, so it sits 12
      // bytes before the end.
      const uint64_t crcAt = records[0].localHeaderOffset + pdfRecord.size() - 12;
      // XOR with 0x5A always changes the byte, so the descriptor's CRC no longer matches the data.
      bytes[crcAt] = static_cast<char>(bytes[crcAt] ^ 0x5A);
      ASSERT_TRUE(WriteFile(archive, bytes));
    }

    // Adding doc.xml makes the writer carry both streamed members across.
    ZipWriter writer(archive);
    ASSERT_TRUE(writer.AddFromMem(xml.data(), xml.size(), "doc.xml"));
    ASSERT_TRUE(writer.Commit());

    ExpectUnzipTestPasses(archive);
    EXPECT_TRUE(UnzipMember(archive, "doc.pdf") == pdf);
    EXPECT_EQ(UnzipMember(archive, "-"), props);
    EXPECT_EQ(UnzipMember(archive, "doc.xml"), xml);
    // Byte for byte as Info-ZIP wrote them; a damaged descriptor is made again from the directory.
    const std::map<std::string, std::string> after = LocalRecords(archive);
    EXPECT_TRUE(after.at("doc.pdf") == pdfRecord);
    EXPECT_TRUE(after.at("-") == stdinRecord);
  }
}

TEST_F(ZipInterop, SavingAnEncryptedFormRebuildsItWithoutPassword) {
  const std::string archive = InfoZip("secret.zip", kFormFilePassword);
  std::map<std::string, std::string> members;
  {
    // The braces end the reader before the writer opens the same archive.
    ZipReader reader(archive, kFormFilePassword);
    for (const std::string& name : reader.MemberNames()) {
      // members[name] creates each entry for ReadMember to fill; every member is read with the
      // password.
      ASSERT_TRUE(reader.ReadMember(name, members[name])) << name;
    }
  }
  // Every member is written back from memory in its decrypted form, with no password given to the
  // writer.
  ZipWriter writer(archive, nullptr, true);
  for (const auto& [name, data] : members) {
    ASSERT_TRUE(writer.AddFromMem(data.data(), data.size(), name));
  }
  ASSERT_TRUE(writer.Commit());
  ExpectUnzipTestPasses(archive);
  for (const auto& [name, data] : members) {
    EXPECT_TRUE(UnzipMember(archive, name) == data) << name;
  }
  ZipReader reader(archive);
  ZipReader::EntryInfo info;
  ASSERT_TRUE(reader.GetEntryInfo("doc.pdf", info));
  // After the save, doc.pdf is no longer flagged as encrypted.
  EXPECT_FALSE(info.encrypted);
}

TEST_F(ZipInterop, KeepingEncryptedMembersStoresThemInTheClear) {
  const std::string archive = InfoZip("secret.zip", kFormFilePassword);
  // This writer is given the password and only adds doc.rb, so the members it keeps are Info-ZIP's
  // encrypted ones.
  ZipWriter writer(archive, kFormFilePassword);
  ASSERT_TRUE(writer.AddFromMem("x", 1, "doc.rb"));
  ASSERT_TRUE(writer.Commit());
  // ExpectUnzipTestPasses supplies a password that cannot match, so passing shows that no member,
  // the kept ones included, is still encrypted; unzip -p then reads them with no password at all.
  ExpectUnzipTestPasses(archive);
  EXPECT_TRUE(UnzipMember(archive, "doc.pdf") == pdf);
  EXPECT_EQ(UnzipMember(archive, "doc.props"), props);
}

}  // namespace
}  // namespace quadrata
