// Form files that are not what they claim, and forms changed under us: each must be refused with the
// opening message or a save failure, leaving every file on disk as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "base/work_files.h"
#include "document/form_file.h"
#include "fixtures/minimal_pdf.h"
#include "formats/zip/zip_writer.h"
#include "model/prompter.h"
#include "pdf/tam_pdf_engine.h"
#include "support/temp_folder.h"
#include "support/zip_fixtures.h"

namespace quadrata {
namespace {

using test::ReadFile;
using test::WriteFile;

// A single 612 by 792 point page.
std::string Pdf() { return fixtures::MakeMinimalPdf({{612, 792}}); }

// One page whose MediaBox text is given as is, so page sizes out of range can be tried.
std::string PdfWithMediaBox(const std::string& box) {
  fixtures::MinimalPdfPage page;
  page.mediaBox = box;
  return fixtures::MakeMinimalPdfPages({page});
}

class HostileFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Prompts go to the recording prompter and scratch files under temp_, so both can be
    // inspected; TearDown closes the form before restoring them.
    old_ = SetPrompter(&prompter_);
    SetTempRoot(temp_.Path());
  }
  void TearDown() override {
    CloseFormFile(doc_);
    SetPrompter(old_);
    SetTempRoot("");
  }
  OpenResult Open(const std::string& path) { return OpenFormFile(doc_, path, TamXPdf::DefaultEngine()); }
  std::string Make(const std::string& name, const std::vector<test::FixtureMember>& members) {
    const std::string path = folder_.File(name);
    EXPECT_TRUE(test::MakeZip(path, members));
    return path;
  }

  test::TempFolder folder_;
  test::TempFolder temp_;
  RecordingPrompter prompter_;
  Prompter* old_ = nullptr;
  FormDocument doc_;
};

TEST_F(HostileFormTest, FilesThatAreNoFormAreRefusedWithTheOpeningMessage) {
  const std::string pdf = Pdf();
  std::vector<test::RawDirectoryEntry> aliased;
  // 4,001 directory entries that all carry the name doc.pdf, as the case label states.
  for (int i = 0; i < 4001; ++i) aliased.push_back({0, "doc.pdf", 0});
  struct Case {
    const char* what;
    std::string bytes;  // empty: a FIFO
  };
  const std::vector<Case> cases = {
      {"a FIFO", ""},
      {"4,001 entries sharing doc.pdf", test::MakeRawZip({{{"doc.pdf", pdf}}, aliased, -1})},
      {"an end record claiming 65,535 entries", test::MakeRawZip({{{"doc.pdf", pdf}}, {}, 65535})},
      {"a page of 300,000,000 points",
       test::MakeRawZip({{{"doc.pdf", PdfWithMediaBox("[0 0 300000000 300000000]")}}, {}, -1})},
      {"a page of a fifth of a point",
       test::MakeRawZip({{{"doc.pdf", PdfWithMediaBox("[0 0 0.2 0.2]")}}, {}, -1})},
      {"a page tree 300 levels deep",
       test::MakeRawZip({{{"doc.pdf", fixtures::MakeDeepPageTreePdf(300)}}, {}, -1})},
  };
  for (const Case& c : cases) {
    const std::string path = folder_.File("Abcd1234.zip");
    // The previous case left a file or FIFO at the path, and mkfifo fails if the path exists.
    std::filesystem::remove(path);
    if (c.bytes.empty()) {
      // An empty bytes field means a named pipe stands where the form file would be; it must be
      // refused like the others.
      ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
    } else {
      ASSERT_TRUE(WriteFile(path, c.bytes));
    }
    prompter_.messages.clear();
    EXPECT_EQ(Open(path), OpenResult::OpenError) << c.what;
    // Every case shows exactly one message, naming the path, and opens no page.
    ASSERT_EQ(prompter_.messages.size(), 1u) << c.what;
    EXPECT_EQ(prompter_.messages[0].text, "Error Opening File: " + path) << c.what;
    EXPECT_EQ(prompter_.messages[0].caption, "ERROR");
    EXPECT_EQ(doc_.PageCount(), 0) << c.what;
    // A FIFO has no bytes to compare; every other file must be unchanged.
    if (!c.bytes.empty()) {
      EXPECT_EQ(ReadFile(path), c.bytes) << c.what;
    }
  }
}

// Another program replaces or rewrites the form between our opening and our save.
TEST_F(HostileFormTest, ASaveNeverWritesOverAFormAnotherProgramChanged) {
  // Their PDF differs from ours only by a trailing comment line, so reading the file back tells
  // the two apart.
  const std::string theirs = Pdf() + "%their version\n";
  struct Case {
    const char* what;
    bool inPlace;
  };
  for (const Case c : {Case{"renamed over", false}, Case{"rewritten in place", true}}) {
    const std::string path = Make("Abcd1234.zip", {{"doc.pdf", Pdf(), true}});
    ASSERT_EQ(Open(path), OpenResult::Ok) << c.what;
    // Our own saves follow the archive they wrote: a second save still copies from the right file.
    doc_.MarkDirty();
    ASSERT_TRUE(SaveFormFile(doc_)) << c.what;
    doc_.MarkDirty();
    ASSERT_TRUE(SaveFormFile(doc_)) << c.what;

    const std::string other = folder_.File("other.zip");
    ASSERT_TRUE(test::MakeZip(other, {{"doc.pdf", theirs, true}, {"doc.props", "<props/>", false}}));
    const std::string otherBytes = ReadFile(other);
    // Rewriting keeps the same file and changes its bytes, while renaming replaces the file at the
    // path with another one.
    if (c.inPlace) {
      ASSERT_TRUE(WriteFile(path, otherBytes));
    } else {
      ASSERT_EQ(std::rename(other.c_str(), path.c_str()), 0);
    }
    doc_.MarkDirty();
    const Status saved = SaveFormFile(doc_);
    // The save fails with kReplacedReason, the document stays dirty and their bytes stay on disk.
    EXPECT_FALSE(saved) << c.what;
    EXPECT_EQ(saved.Reason(), ZipWriter::kReplacedReason) << c.what;
    EXPECT_TRUE(doc_.IsDirty()) << c.what;
    EXPECT_EQ(ReadFile(path), otherBytes) << c.what;

    // The user chose to overwrite: the file becomes this form again, none of theirs kept.
    ASSERT_TRUE(SaveFormFile(doc_, true)) << c.what;
    EXPECT_FALSE(doc_.IsDirty()) << c.what;
    CloseFormFile(doc_);
    ASSERT_EQ(Open(path), OpenResult::Ok) << c.what;
    EXPECT_EQ(doc_.propsText, "") << c.what << ": their doc.props must not survive";
    EXPECT_EQ(ReadFile(doc_.workFiles[0]), Pdf()) << c.what << ": the PDF is ours, not theirs";
    CloseFormFile(doc_);
    // Both files are removed so the next case starts from an empty folder; after a rename other is
    // already gone.
    std::filesystem::remove(path);
    std::filesystem::remove(other);
  }
}

// Scratch files named for a process that has ended, as a killed save leaves them.
TEST_F(HostileFormTest, OpeningClearsTheScratchFilesOfEndedProcessesOnly) {
  // A child that exits at once and is reaped gives a pid of an ended process.
  const pid_t ended = fork();
  ASSERT_GE(ended, 0);
  if (ended == 0) _exit(0);
  ASSERT_EQ(waitpid(ended, nullptr, 0), ended);
  // A second child blocks in pause until it is killed at the end, giving a pid that stays alive.
  const pid_t alive = fork();
  ASSERT_GE(alive, 0);
  if (alive == 0) {
    pause();
    _exit(0);
  }

  const std::string endedName = "tam" + std::to_string(ended) + "-a1B2c3";
  const std::string aliveName = "tam" + std::to_string(alive) + "-a1B2c3";
  const std::string ownName = "tam" + std::to_string(getpid()) + "-a1B2c3";
  // Kept names include a live process's, this process's own, and names outside the pattern: no
  // pid, a short suffix, an extra suffix.
  const std::vector<std::string> kept = {aliveName,      ownName,
                                         "tamarind.txt", "tam-a1B2c3",
                                         "tam12-ab",     "tam" + std::to_string(ended) + "-a1B2c3-copy"};
  // The same files go into both the temp root and the form's folder, and both must be cleared.
  for (const std::string& folder : {temp_.Path(), folder_.Path()}) {
    for (const std::string& name : kept) ASSERT_TRUE(WriteFile(folder + "/" + name, "x"));
    ASSERT_TRUE(WriteFile(folder + "/" + endedName, "x"));
    ASSERT_TRUE(WriteFile(folder + "/" + endedName + ".zip", "x"));
  }
  // A workspace folder of the ended process, holding a link to a file that must survive it.
  const std::string endedFolder = temp_.Path() + "/tam" + std::to_string(ended) + "-f0lder";
  ASSERT_TRUE(std::filesystem::create_directory(endedFolder));
  ASSERT_TRUE(WriteFile(endedFolder + "/convert.txt", "x"));
  const std::string precious = folder_.File("precious.txt");
  ASSERT_TRUE(WriteFile(precious, "keep"));
  std::filesystem::create_symlink(precious, endedFolder + "/link");
  const std::string path = Make("Abcd1234.zip", {{"doc.pdf", Pdf(), true}});
  ASSERT_EQ(Open(path), OpenResult::Ok);

  for (const std::string& folder : {temp_.Path(), folder_.Path()}) {
    EXPECT_FALSE(std::filesystem::exists(folder + "/" + endedName)) << folder;
    EXPECT_FALSE(std::filesystem::exists(folder + "/" + endedName + ".zip")) << folder;
    for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(folder + "/" + name)) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(endedFolder));
  EXPECT_EQ(ReadFile(precious), "keep");
  // Kill and reap the paused child so that no process outlives the test.
  kill(alive, SIGKILL);
  waitpid(alive, nullptr, 0);
}

TEST(ScratchFileNames, OnlyOurOwnPatternIsRecognised) {
  struct Case {
    const char* name;
    long pid;  // 0: not ours
  };
  // By these cases a name is "tam", a positive pid of limited length, '-', six letters or digits,
  // and optionally ".zip". Pid 0, eleven digits, other separators and any prefix or trailing text
  // are refused.
  const Case cases[] = {
      {"tam123-abcDEF", 123},       {"tam123-abc123.zip", 123}, {"tam1-zzzzzz", 1},    {"tam123-abcde", 0},
      {"tam123_abcdef", 0},         {"tamabc-abcdef", 0},       {"tam-abcdef", 0},     {"tam0-abcdef", 0},
      {"tam99999999999-abcdef", 0}, {"tam123-abcdef-x", 0},     {"xtam123-abcdef", 0}, {"tam123-ab.def", 0},
  };
  for (const Case& c : cases) {
    long pid = 0;
    EXPECT_EQ(IsOwnedFileName(c.name, pid), c.pid != 0) << c.name;
    if (c.pid != 0) {
      EXPECT_EQ(pid, c.pid) << c.name;
    }
  }
}

TEST(ScratchFileNames, NamesFromFormContentMustBePlain) {
  // Plain names may hold spaces, dots and underscores. Refused are the empty name, "." and "..",
  // path separators of either kind, a line end, and 201 characters.
  for (const char* name : {"abcd1234", "new form", "a.b", "x_map.csv"})
    EXPECT_TRUE(IsPlainFileName(name)) << name;
  for (const std::string& name :
       {std::string(), std::string("."), std::string(".."), std::string("../x"), std::string("/tmp/x"),
        std::string("a\\b"), std::string("a\nb"), std::string(201, 'a')})
    EXPECT_FALSE(IsPlainFileName(name)) << name;
}

}  // namespace
}  // namespace quadrata
