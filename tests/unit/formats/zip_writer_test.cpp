#include "formats/zip_writer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <map>

#include "formats/zip_reader.h"
#include "support/temp_folder.h"
#include "support/zip_fixtures.h"

namespace quadrata {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

std::string Pattern(size_t size, unsigned seed) {
  std::string data(size, '\0');
  for (size_t i = 0; i < size; ++i) {
    data[i] = static_cast<char>((i * seed + i / 7) & 0xFF);
  }
  return data;
}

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
  std::tm tm{};
  tm.tm_year = static_cast<int>((dos >> 25) & 0x7F) + 80;
  tm.tm_mon = static_cast<int>((dos >> 21) & 0x0F) - 1;
  tm.tm_mday = static_cast<int>((dos >> 16) & 0x1F);
  tm.tm_hour = static_cast<int>((dos >> 11) & 0x1F);
  tm.tm_min = static_cast<int>((dos >> 5) & 0x3F);
  tm.tm_sec = static_cast<int>((dos & 0x1F) * 2);
  return std::difftime(std::time(nullptr), timegm(&tm));
}

class ZipWriterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    path = folder.File("form.zip");
    ASSERT_TRUE(test::MakeZip(
        path, {{"doc.pdf", pdf, true}, {"doc.xml", "<old/>", true}, {"doc.props", "<props/>", false}}));
    original = ReadFile(path);
  }

  TempFolder folder;
  std::string path;
  std::string original;
  const std::string pdf = Pattern(100000, 31);
};

TEST_F(ZipWriterTest, ReplacesAndAddsWhileCopyingUnchangedMembersRaw) {
  ZipWriter writer(path);
  const std::string xml = "<new>" + std::string(3000, 'x') + "</new>";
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
    EXPECT_LT(std::abs(SecondsFromNowUtc(added.dosDate)), 120.0) << name;
  }
  EXPECT_EQ(FolderEntries(folder.Path()), (std::vector<std::string>{"before.zip", "form.zip"}));
}

TEST_F(ZipWriterTest, DeletesMembersInOnePass) {
  ZipWriter writer(path);
  EXPECT_TRUE(writer.Delete("doc.xml"));
  EXPECT_TRUE(writer.Delete("doc.props"));
  EXPECT_TRUE(writer.Delete("doc.js"));  // absent: nothing to do
  ASSERT_TRUE(writer.Commit());
  const auto contents = Contents(path);
  ASSERT_EQ(contents.size(), 1u);
  EXPECT_TRUE(contents.at("doc.pdf") == pdf);
}

TEST_F(ZipWriterTest, LaterCallsOnTheSameNameWin) {
  ZipWriter writer(path);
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
  EXPECT_EQ(ZipReader(path).MemberNames().size(), 5u);  // no duplicate entries
}

TEST_F(ZipWriterTest, RebuildKeepsNothingOfTheOldArchive) {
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
    ZipWriter noPassword(secret);
    ASSERT_TRUE(noPassword.AddFromMem("x", 1, "doc.xml"));
    EXPECT_FALSE(noPassword.Commit());
    EXPECT_TRUE(ReadFile(secret) == secretBytes);
  }
  ZipWriter writer(secret, kFormFilePassword);
  ASSERT_TRUE(writer.AddFromMem("x", 1, "doc.xml"));
  ASSERT_TRUE(writer.Commit());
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
  ZipWriter keep(notZip);
  ASSERT_TRUE(keep.AddFromMem("%PDF", 4, "doc.pdf"));
  EXPECT_FALSE(keep.Commit());
  EXPECT_EQ(ReadFile(notZip), "plain text, not an archive");

  ZipWriter rebuild(notZip, nullptr, true);
  ASSERT_TRUE(rebuild.AddFromMem("%PDF", 4, "doc.pdf"));
  EXPECT_TRUE(rebuild.Commit());
  EXPECT_EQ(Contents(notZip), (std::map<std::string, std::string>{{"doc.pdf", "%PDF"}}));

  ZipWriter inMissingFolder(folder.File("no/such/folder.zip"));
  ASSERT_TRUE(inMissingFolder.AddFromMem("%PDF", 4, "doc.pdf"));
  EXPECT_FALSE(inMissingFolder.Commit());
}

TEST_F(ZipWriterTest, KeepsFileModeAndWritesThroughSymbolicLinks) {
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  const std::string link = folder.File("link.zip");
  std::filesystem::create_symlink(path, link);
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
  EXPECT_FALSE(writer.AddFromMem("x", 1, ""));
  EXPECT_FALSE(writer.AddFromMem("x", 1, std::string(256, 'n')));
  EXPECT_FALSE(writer.AddFromMem("x", 1, std::string("a\0b", 3)));
  EXPECT_FALSE(writer.AddFromMem(nullptr, 5, "doc.rb"));
  EXPECT_FALSE(writer.Delete(""));
  ASSERT_TRUE(writer.Commit());
  EXPECT_FALSE(writer.Commit());
  EXPECT_FALSE(writer.AddFromMem("x", 1, "doc.rb"));
  EXPECT_FALSE(writer.Delete("doc.pdf"));
  EXPECT_EQ(Contents(path).size(), 3u);
}

}  // namespace
}  // namespace quadrata
