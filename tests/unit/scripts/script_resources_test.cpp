// The packed script resources: read back byte for byte, stored encrypted, read by the archive rules,
// and never leaving their temporary copy behind.
#include "scripts/script_resources.h"

#include <dirent.h>
#include <gtest/gtest.h>

#include "base/work_files.h"
#include "formats/zip/zip_reader.h"
#include "scripts/ruby/ruby_profile_classes.h"
#include "support/temp_folder.h"
#include "support/zip_fixtures.h"

namespace quadrata {
namespace {

// Counts the names in a folder other than "." and "..". A folder that cannot be opened counts as
// 0.
int EntriesIn(const std::string& folder) {
  int count = 0;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (dirent* e = ::readdir(dir))
      count += std::string(e->d_name) != "." && std::string(e->d_name) != "..";
    ::closedir(dir);
  }
  return count;
}

class ScriptResources : public ::testing::Test {
 protected:
  void SetUp() override {
    // Temporary copies are redirected into a fresh folder, with a trailing slash, so TearDown can
    // check that none were left behind. The previous root is kept so it can be restored.
    previous_ = TempRoot();
    SetTempRoot(temp_.Path() + "/");
  }
  void TearDown() override {
    EXPECT_EQ(EntriesIn(temp_.Path()), 0) << "a temporary copy was left behind";
    // The root is restored after the check, so later tests see the old setting whatever the
    // result.
    SetTempRoot(previous_);
  }

  std::string Archive(const std::vector<test::FixtureMember>& members) {
    const std::string path = files_.File("fixture.zip");
    EXPECT_TRUE(test::MakeZip(path, members));
    // ReadScriptArchive takes archive bytes, not a path, so the fixture is written to disk and
    // read back.
    return test::ReadFile(path);
  }

  test::TempFolder temp_;
  test::TempFolder files_;
  std::string previous_;
};

TEST_F(ScriptResources, EachResourceReadsBackAsItsSourceFile) {
  for (const char* name : {"BASE", "PROFILES", "TEMPLATE"}) {
    const std::string source =
        test::ReadFile(std::string(QUADRATA_SOURCE_DIR) + "/resources/scripts/" + ScriptResourceMember(name));
    ASSERT_FALSE(source.empty()) << name;
    // Each resource must equal its file under resources/scripts, whether it is loaded into memory
    // or extracted to disk.
    EXPECT_EQ(LoadScriptResource(name), source) << name;
    const std::string target = files_.File(ScriptResourceMember(name));
    ASSERT_TRUE(ExtractScriptResource(name, target)) << name;
    EXPECT_EQ(test::ReadFile(target), source) << name;
  }
}

TEST_F(ScriptResources, ArchivesHoldOneMemberEncryptedWithTheFormPassword) {
  for (const char* name : {"BASE", "PROFILES", "TEMPLATE"}) {
    const std::string path = files_.File("resource.zip");
    ASSERT_TRUE(test::WriteFile(path, std::string(ScriptResourceArchive(name))));
    ZipReader withoutPassword(path);
    ASSERT_TRUE(withoutPassword.IsOpen());
    EXPECT_EQ(withoutPassword.MemberNames(), std::vector<std::string>{ScriptResourceMember(name)});
    ZipReader::EntryInfo info;
    ASSERT_TRUE(withoutPassword.GetEntryInfo(ScriptResourceMember(name), info));
    // Each packed archive holds exactly one member, flagged as encrypted.
    EXPECT_TRUE(info.encrypted);
    std::string text;
    EXPECT_FALSE(withoutPassword.ReadMember(ScriptResourceMember(name), text));
    ZipReader wrongPassword(path, "not the password");
    // Neither no password nor a wrong one can read the member.
    EXPECT_FALSE(wrongPassword.ReadMember(ScriptResourceMember(name), text));
  }
}

TEST_F(ScriptResources, UnknownNameGivesNothingAndWritesNothing) {
  EXPECT_EQ(LoadScriptResource("SCRIPT"), "");
  // Names must match exactly, so lowercase "base" is unknown.
  EXPECT_EQ(LoadScriptResource("base"), "");
  const std::string target = files_.File("none.js");
  EXPECT_FALSE(ExtractScriptResource("OTHER", target));
  EXPECT_FALSE(test::ReadFile(target).size() > 0);
  // A failed extract creates no file in the target folder.
  EXPECT_EQ(EntriesIn(files_.Path()), 0);
}

TEST_F(ScriptResources, ExtractToAnUnwritablePlaceFails) {
  EXPECT_FALSE(ExtractScriptResource("BASE", files_.File("missing-folder/base.js")));
}

// The first entry decides: stored in the clear, the archive is read without a password.
TEST_F(ScriptResources, ArchiveRules) {
  const char* kPassword = kFormFilePassword;
  struct Row {
    const char* what;
    std::vector<test::FixtureMember> members;
    bool readable;
  };
  const std::vector<Row> rows = {
      {"all encrypted with the form password", {{"base.js", "one", true, kPassword}}, true},
      {"stored encrypted", {{"base.js", "two", false, kPassword}}, true},
      {"first entry plain, member plain",
       {{"readme", "x", true, nullptr}, {"base.js", "three", true, nullptr}},
       true},
      {"plain and alone", {{"base.js", "four", true, nullptr}}, true},
      {"first entry plain, member encrypted: read without password",
       {{"readme", "x", true, nullptr}, {"base.js", "five", true, kPassword}},
       false},
      {"first entry encrypted, member plain",
       {{"readme", "x", true, kPassword}, {"base.js", "six", true, nullptr}},
       true},
      {"another password", {{"base.js", "seven", true, "other"}}, false},
      {"member missing", {{"profiles.js", "eight", true, kPassword}}, false},
      {"empty member", {{"base.js", "", true, kPassword}}, true},
  };
  for (const Row& row : rows) {
    // The "stale" text checks that a failed read clears the output rather than leaving old text.
    std::string text = "stale";
    EXPECT_EQ(ReadScriptArchive(Archive(row.members), "base.js", text), row.readable) << row.what;
    if (row.readable) {
      // base.js is always the last member, so its data is the expected text.
      EXPECT_EQ(text, row.members.back().data) << row.what;
    } else {
      EXPECT_EQ(text, "") << row.what;
    }
  }
  std::string text;
  EXPECT_FALSE(ReadScriptArchive("", "base.js", text));
  // Bytes that start with the zip local file header signature but are not an archive fail, as do
  // no bytes at all.
  EXPECT_FALSE(ReadScriptArchive("PK\x03\x04 not really a zip", "base.js", text));
}

// profiles.js carries the same six profiles, with the same methods in the same order, as the Ruby
// stub classes.
TEST_F(ScriptResources, ProfilesMatchTheRubyClasses) {
  // Read with plain string searches: std::regex recurses per character and overflows the stack on the
  // 735 methods of Equifax.
  const std::string profiles = LoadScriptResource("PROFILES");
  const std::string opening = " = RIVarad.MakeProfile(\"";
  size_t found = 0;
  for (size_t at = profiles.find(opening); at != std::string::npos; at = profiles.find(opening, at + 1)) {
    // The profile's variable name runs from the nearest preceding "var " up to the opening text.
    const size_t start = profiles.rfind("var ", at) + 4;
    const std::string name = profiles.substr(start, at - start);
    const size_t nameEnd = profiles.find('"', at + opening.size());
    // The quoted name passed to MakeProfile must equal the variable name.
    EXPECT_EQ(profiles.substr(at + opening.size(), nameEnd - at - opening.size()), name);
    const size_t listStart = profiles.find('[', nameEnd);
    const size_t listEnd = profiles.find("]);", listStart);
    ASSERT_NE(listEnd, std::string::npos) << name;
    std::vector<std::string> methods;
    // Each quoted string inside the list is a method name. Setting q to the closing quote makes
    // the next search begin past it.
    for (size_t q = profiles.find('"', listStart); q < listEnd; q = profiles.find('"', q + 1)) {
      const size_t close = profiles.find('"', q + 1);
      methods.push_back(profiles.substr(q + 1, close - q - 1));
      q = close;
    }
    const RubyProfileClass* ruby = nullptr;
    for (const RubyProfileClass& c : RubyProfileClasses()) {
      if (c.name == name) ruby = &c;
    }
    ASSERT_NE(ruby, nullptr) << name;
    EXPECT_EQ(methods, ruby->methods) << name;
    ++found;
  }
  // The count must match, so every Ruby class has a matching profile and none is missing.
  EXPECT_EQ(found, RubyProfileClasses().size());
}

}  // namespace
}  // namespace quadrata
