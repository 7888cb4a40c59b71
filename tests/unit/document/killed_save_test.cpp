// A save killed at any point leaves the form whole, old or new, and the scratch files the dead process
// left are cleared by the next opening while a running process's files are never touched.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "base/work_files.h"
#include "document/form_file.h"
#include "formats/zip/zip_reader.h"
#include "formats/zip/zip_writer.h"
#include "model/prompter.h"
#include "pdf/tam_pdf_engine.h"
#include "support/ruby_form_fixtures.h"
#include "support/temp_folder.h"

namespace quadrata {
namespace {

int CountOwnedBy(const std::string& folder, pid_t pid) {
  int count = 0;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    long owner = 0;
    if (IsOwnedFileName(entry.path().filename().string(), owner) && owner == pid) ++count;
  }
  return count;
}

class KilledSave : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = SetPrompter(&prompter_);
    SetTempRoot(temp_.Path());
    FormDocument form;
    form.ResetPages(1);
    test::AddText(form, 1, "box1_1", "old");
    test::AddText(form, 1, "box1_2", "kept");
    form.formRef = "abcd1234";
    path_ = folder_.File("Abcd1234.zip");
    ASSERT_TRUE(test::WriteRubyFormFile(path_, form));
  }
  void TearDown() override {
    SetPrompter(old_);
    SetTempRoot("");
  }

  // Saves "new" into box1_1 in a child process that kills itself at the `hits`th time the commit
  // reaches `step`; gives the child's pid.
  pid_t SaveAndDie(ZipWriter::Step step, int hits) {
    const pid_t child = fork();
    if (child == 0) {
      FormDocument doc;
      if (OpenFormFile(doc, path_, TamXPdf::DefaultEngine()) != OpenResult::Ok) _exit(3);
      doc.FindBox("box1_1")->data = "new";
      doc.MarkDirty();
      SetSaveWriterHook([step, hits](ZipWriter& writer) {
        writer.SetStepHook([step, hits, seen = 0](ZipWriter::Step at) mutable {
          if (at == step && ++seen == hits) raise(SIGKILL);
        });
      });
      _exit(SaveFormFile(doc) ? 4 : 5);  // the step was never reached
    }
    int status = 0;
    EXPECT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "child status " << status;
    return child;
  }

  test::TempFolder folder_;
  test::TempFolder temp_;
  std::string path_;
  RecordingPrompter prompter_;
  Prompter* old_ = nullptr;
};

TEST_F(KilledSave, TheFormStaysWholeAndTheDeadProcessFilesGoAtTheNextOpening) {
  struct Case {
    const char* what;
    ZipWriter::Step step;
    int hits;
    const char* expected;    // box1_1 as the next opening reads it
    bool scratchBesideForm;  // the new archive was not renamed over the form yet
  };
  const Case cases[] = {
      {"scratch archive just made", ZipWriter::Step::Started, 1, "old", true},
      {"after the first member", ZipWriter::Step::MemberWritten, 1, "old", true},
      {"after the third member", ZipWriter::Step::MemberWritten, 3, "old", true},
      {"written and flushed, not renamed", ZipWriter::Step::ArchiveWritten, 1, "old", true},
      {"renamed over the form", ZipWriter::Step::Renamed, 1, "new", false},
  };
  for (const Case& c : cases) {
    const pid_t dead = SaveAndDie(c.step, c.hits);
    EXPECT_EQ(CountOwnedBy(temp_.Path(), dead), 6) << c.what;  // the six work files of its opening
    EXPECT_EQ(CountOwnedBy(folder_.Path(), dead), c.scratchBesideForm ? 1 : 0) << c.what;

    // Files of a live process under the same folders must survive the clean-up.
    std::string ownWork;
    ASSERT_TRUE(MakeWorkFile(ownWork));

    FormDocument doc;
    ASSERT_EQ(OpenFormFile(doc, path_, TamXPdf::DefaultEngine()), OpenResult::Ok) << c.what;
    EXPECT_EQ(doc.FindBox("box1_1")->data, c.expected) << c.what;
    EXPECT_EQ(doc.FindBox("box1_2")->data, "kept") << c.what;
    ZipReader zip(path_);
    ASSERT_TRUE(zip.IsOpen()) << c.what;
    for (const std::string& name : zip.MemberNames()) {
      std::string bytes;
      EXPECT_TRUE(zip.ReadMember(name, bytes)) << c.what << ": " << name;
    }
    EXPECT_EQ(CountOwnedBy(temp_.Path(), dead), 0) << c.what;
    EXPECT_EQ(CountOwnedBy(folder_.Path(), dead), 0) << c.what;
    EXPECT_TRUE(std::filesystem::exists(ownWork)) << c.what;
    CloseFormFile(doc);
    std::filesystem::remove(ownWork);
  }
}

}  // namespace
}  // namespace quadrata
