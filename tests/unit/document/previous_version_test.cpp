/*
 * Tests how the previous revision of a form is found and read. FindPreviousVersionFile turns a
 * form name into the file name of the revision before it in a work folder, and it tries several
 * suffixes. OpenPreviousVersionFile and LoadFormBoxes read that file's boxes into a name index and
 * a reference index. OpenFormFile loads the previous revision into doc.previous, where
 * PreviousVersionIndicator and PreviousVersionButton compare it with the current form. The
 * fixtures redirect the prompter, the trace sink and the temporary root so that messages, trace
 * lines and work folders are captured in test folders, and TearDown restores them in reverse
 * order.
 */
#include "document/previous_version.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <vector>

#include "base/trace.h"
#include "base/work_files.h"
#include "document/form_file.h"
#include "fixtures/minimal_pdf.h"
#include "formats/zip/zip_reader.h"
#include "model/prompter.h"
#include "pdf/tam_pdf_engine.h"
#include "support/ruby_form_fixtures.h"
#include "support/temp_folder.h"
#include "support/zip_fixtures.h"

namespace quadrata {
namespace {

using std::chrono::milliseconds;
using test::FixtureMember;

// A zero wait keeps the reads from pausing, since a wait is applied whenever the file exists.
constexpr milliseconds kNoWait{0};

TEST(PreviousVersionFile, ThePreviousIdIsTheRevisionBefore) {
  test::TempFolder temp;
  // The nested path does not exist yet, which shows that the lookup creates the whole chain of
  // folders.
  const std::string work = temp.File("nested/work") + "/";
  struct Case {
    const char* name;
    const char* file;  // in the work folder; empty: there is no previous revision
  } cases[] = {
      {"abcd0001", "abcd0000.zip"},
      {"ABCD0010", "abcd0009.zip"},
      {"abcd10000", "abcd9999.zip"},
      {"abcd0012x", "abcd0011.zip"},
      {"abcd0005-trk", "abcd0004-trk_mod.zip"},
      {"abcd0005-con", "abcd0004-con_mod.zip"},
      {"abcd0005_mod", "abcd0004_mod.zip"},
      // The id ends at "_mod"; the suffix looks at the whole name.
      {"abcd0005_mod-trk", "abcd0004-trk_mod.zip"},
      {"abcd0005-con_mod", "abcd0004-con_mod.zip"},
      {"abcd0000", ""},
      {"xxxx0000", ""},
      {"entity", ""},
      {"abc0001", ""},
      {"", ""},
      // The id has to be found before "_mod".
      {"ab_modcd0001", ""},
      // The prefix is the first four characters whatever they are, and may not leave the folder.
      {"../0005 abcd1234", ""},
  };
  // The id is the first four characters, lowercased, followed by digits, and the digits are
  // lowered by one. For example, "ABCD0010" gives "abcd0009", and "abcd10000" gives "abcd9999"
  // with four digits. Characters after the digits are dropped, and a "-trk", "-con" or "_mod"
  // suffix in the name picks the default suffix.
  for (const Case& c : cases) {
    // An empty expected file means no predecessor, for which the lookup returns an empty string.
    const std::string expected = *c.file ? work + c.file : "";
    EXPECT_EQ(FindPreviousVersionFile(c.name, work), expected) << c.name;
  }
  // The folder is made only when a predecessor id exists, as the next test shows for revision
  // 0000.
  EXPECT_TRUE(std::filesystem::is_directory(work)) << "the work folder is made";
}

TEST(PreviousVersionFile, NoWorkFolderIsMadeForAFormWithoutPredecessor) {
  test::TempFolder temp;
  EXPECT_EQ(FindPreviousVersionFile("abcd0000", temp.File("work")), "");
  EXPECT_FALSE(std::filesystem::exists(temp.File("work")));
}

// When no candidate exists the name's default suffix is returned, and otherwise the first existing
// file in that name's order is taken.
TEST(PreviousVersionFile, TheFirstSuffixThatExistsIsTaken) {
  struct Case {
    const char* name;
    std::vector<const char*> present;  // suffixes of abcd0004 in the work folder
    const char* expected;
  } cases[] = {
      {"abcd0005-trk_mod", {}, "-trk_mod.zip"},
      {"abcd0005-trk_mod", {"-trk_mod.zip", "_mod.zip"}, "-trk_mod.zip"},
      {"abcd0005-trk_mod", {"_mod.zip", ".zip", "-con_mod.zip"}, "_mod.zip"},
      {"abcd0005-trk_mod", {".zip", "-con_mod.zip"}, ".zip"},
      {"abcd0005-trk_mod", {"-con_mod.zip"}, "-con_mod.zip"},
      {"abcd0005-con", {"-trk_mod.zip", ".zip"}, ".zip"},
      {"abcd0005-con", {"-trk_mod.zip"}, "-trk_mod.zip"},
      {"abcd0005_mod", {"-con_mod.zip", "-trk_mod.zip"}, "-trk_mod.zip"},
      {"abcd0005_mod", {"-con_mod.zip"}, "-con_mod.zip"},
      {"abcd0005", {"-con_mod.zip", "_mod.zip"}, "_mod.zip"},
      {"abcd0005", {"-con_mod.zip", "-trk_mod.zip"}, "-trk_mod.zip"},
      {"abcd0005", {"-con_mod.zip"}, "-con_mod.zip"},
  };
  for (const Case& c : cases) {
    // Each case gets a fresh work folder, so files left by an earlier case cannot be found.
    test::TempFolder work;
    for (const char* suffix : c.present)
      ASSERT_TRUE(test::WriteFile(work.File(std::string("abcd0004") + suffix), "x"));
    EXPECT_EQ(FindPreviousVersionFile(c.name, work.Path()), work.File(std::string("abcd0004") + c.expected))
        << c.name << " with " << c.present.size() << " files";
  }
}

TEST(PreviousVersionFile, AFolderIsNoCandidate) {
  test::TempFolder work;
  // A directory under the .zip name is passed over, so the lookup falls through to the _mod.zip
  // file.
  std::filesystem::create_directory(work.File("abcd0004.zip"));
  ASSERT_TRUE(test::WriteFile(work.File("abcd0004_mod.zip"), "x"));
  EXPECT_EQ(FindPreviousVersionFile("abcd0005", work.Path()), work.File("abcd0004_mod.zip"));
}

TEST(PreviousVersionFile, TheRunModeChoosesTheWorkFolderUnderTheTemporaryFolder) {
  test::TempFolder temp;
  // Debug mode uses workdebug and Normal mode uses work, both under the temporary root set here.
  SetTempRoot(temp.Path());
  EXPECT_EQ(FindPreviousVersionFile("abcd0002", RunMode::Debug), temp.File("workdebug/abcd0001.zip"));
  EXPECT_EQ(FindPreviousVersionFile("abcd0002", RunMode::Normal), temp.File("work/abcd0001.zip"));
  EXPECT_TRUE(std::filesystem::is_directory(temp.File("workdebug")));
  // Clearing the root stops later tests from writing into this temporary folder.
  SetTempRoot("");
}

// A form of one page with a renamed text box, a barcode and a company-identifier box (which brings the
// anchor box).
bool WriteForm(const std::string& path) {
  FormDocument form;
  form.ResetPages(1);
  // The origRef "box7" makes box1_1 appear in the reference index under its previous name instead
  // of its own.
  test::AddText(form, 1, "box1_1")->origRef = "box7";
  test::AddText(form, 1, "box1_2");
  test::AddBarcode(form, 1, "box1_3");
  test::AddCid(form, 1, "cid1_1");
  form.formRef = "abcd0001";
  return test::WriteRubyFormFile(path, form);
}

// The expected lists below are in ascending order, matching the order in which the indexes
// iterate.
std::vector<std::string> Keys(const auto& index) {
  std::vector<std::string> keys;
  for (const auto& entry : index) keys.push_back(entry.first);
  return keys;
}

class PreviousVersionRead : public ::testing::Test {
 protected:
  void SetUp() override {
    // The recording prompter stores message boxes, so no dialog is shown and tests can count them.
    old_ = SetPrompter(&prompter_);
    // Only the reading's own lines; the XML reader traces too.
    oldSink_ = SetTraceSink([this](std::string_view line) {
      static const std::set<std::string_view> ours = {"Failed to open zip in OpenPreviousVersionFile\n",
                                                      "Failed to read zip in OpenPreviousVersionFile\n",
                                                      "PDF bytes was 0\n",
                                                      "PDF UnzipToMem failed.\n",
                                                      "Failed to read pdf in OpenPreviousVersionFile\n",
                                                      "XML UnzipToMem failed.\n",
                                                      "Failed to read xml in OpenPreviousVersionFile\n",
                                                      "Failed to parse xml.\n"};
      if (ours.contains(line)) trace_.emplace_back(line);
    });
  }
  void TearDown() override {
    SetTraceSink(oldSink_);
    SetPrompter(old_);
  }

  test::TempFolder folder_;
  RecordingPrompter prompter_;
  Prompter* old_ = nullptr;
  // This keeps the sink that was active before SetUp, so TearDown can put it back.
  TraceSink oldSink_;
  std::vector<std::string> trace_;
  NameIndex names_;
  ReferenceIndex references_;
};

TEST_F(PreviousVersionRead, AFormFileGivesItsNamesAndPreviousNames) {
  const std::string path = folder_.File("abcd0000.zip");
  ASSERT_TRUE(WriteForm(path));
  // The stale entries show that a read replaces the indexes rather than adding to them.
  names_["stale"] = {};
  references_["stale"] = nullptr;
  ASSERT_TRUE(OpenPreviousVersionFile(path, names_, references_, TamXPdf::DefaultEngine(), kNoWait));
  // The anchor box box1_65535 comes with the company-identifier box, and every box, including the
  // barcode, is in the name index.
  EXPECT_EQ(Keys(names_), (std::vector<std::string>{"box1_1", "box1_2", "box1_3", "box1_65535", "cid1_1"}));
  // The reference index holds box7 for the renamed box1_1, plus box1_2 and cid1_1, while the
  // barcode and the anchor are left out.
  EXPECT_EQ(Keys(references_), (std::vector<std::string>{"box1_2", "box7", "cid1_1"}));
  // Entries carry null box pointers, so nothing in the indexes refers to boxes from the reading.
  for (const auto& [name, entry] : names_) EXPECT_EQ(entry.box, nullptr) << name << " points at no freed box";
  for (const auto& [name, box] : references_) EXPECT_EQ(box, nullptr) << name;
  EXPECT_TRUE(trace_.empty());
  EXPECT_TRUE(prompter_.messages.empty());
}

TEST_F(PreviousVersionRead, AnEncryptedFormFileIsReadWithTheFormPassword) {
  const std::string path = folder_.File("locked.zip");
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<form ref=\"abcd0000\"><page ref=\"pg1\">"
      "<text ref=\"box1_1\"><data/><bbox left=\"1\" top=\"2\" right=\"3\" bottom=\"4\"/></text>"
      "</page></form>";
  ASSERT_TRUE(
      test::MakeZip(path, {{"doc.pdf", fixtures::MakeMinimalPdf({{612, 792}}), true, kFormFilePassword},
                           {"doc.xml", xml, true, kFormFilePassword}}));
  // Both members are encrypted with kFormFilePassword, and the reading still decodes them.
  ASSERT_TRUE(OpenPreviousVersionFile(path, names_, references_, TamXPdf::DefaultEngine(), kNoWait));
  EXPECT_EQ(Keys(names_), std::vector<std::string>{"box1_1"});
}

TEST_F(PreviousVersionRead, AFileThatCannotBeReadGivesFalseWithItsTraceLineAndTheDialogsMessage) {
  const std::string pdf = fixtures::MakeMinimalPdf({{612, 792}});
  const std::string xml = "<?xml version=\"1.0\"?>\n<form ref=\"x\"><page ref=\"pg1\"/></form>";
  std::string whole;
  {
    const std::string form = folder_.File("whole.zip");
    ASSERT_TRUE(WriteForm(form));
    whole = test::ReadFile(form);
  }
  struct Case {
    const char* what;
    // Each case writes its own broken file, and the expected trace line and message name the step
    // where reading stops.
    std::function<bool(const std::string&)> make;  // writes the file; the missing file makes nothing
    const char* trace;
    const char* message;
  } cases[] = {
      {"missing file", [](const std::string&) { return true; },
       "Failed to open zip in OpenPreviousVersionFile\n", "Document does not contain a valid pdf file."},
      {"plain text", [](const std::string& p) { return test::WriteFile(p, "not a zip"); },
       "Failed to read zip in OpenPreviousVersionFile\n", "Document does not contain a valid pdf file."},
      {"cut in half",
       [&whole](const std::string& p) { return test::WriteFile(p, whole.substr(0, whole.size() / 2)); },
       "Failed to read zip in OpenPreviousVersionFile\n", "Document does not contain a valid pdf file."},
      {"no doc.pdf",
       [&xml](const std::string& p) {
         // With no doc.pdf member the reading stops at the PDF size check, before the XML is
         // looked at.
         return test::MakeZip(p, {{"doc.xml", xml}});
       },
       "PDF bytes was 0\n", "Document does not contain a valid pdf file."},
      {"empty doc.pdf",
       [&xml](const std::string& p) {
         return test::MakeZip(p, {{"doc.pdf", ""}, {"doc.xml", xml}});
       },
       "PDF bytes was 0\n", "Document does not contain a valid pdf file."},
      {"damaged doc.pdf",
       [&pdf](const std::string& p) {
         // The member's data does not match its stored header values, so unzipping the PDF fails
         // even though the archive opens.
         return test::MakeZipWithRawDeflate(p, "doc.pdf", test::RawDeflate(pdf), pdf.size(), 0x12345678);
       },
       "PDF UnzipToMem failed.\n", "Document does not contain a valid pdf file."},
      {"doc.pdf no PDF",
       [&xml](const std::string& p) {
         // The member has a PDF header but the engine cannot load it.
         return test::MakeZip(p, {{"doc.pdf", "%PDF-1.4 nonsense"}, {"doc.xml", xml}});
       },
       "Failed to read pdf in OpenPreviousVersionFile\n", "Document does not contain a valid pdf file."},
      {"no doc.xml",
       [&pdf](const std::string& p) {
         // With no doc.xml member, the dialog message says there are no boxes rather than
         // reporting an XML error.
         return test::MakeZip(p, {{"doc.pdf", pdf}});
       },
       "Failed to read xml in OpenPreviousVersionFile\n", "Document does not contain any boxes."},
      {"empty doc.xml",
       [&pdf](const std::string& p) {
         return test::MakeZip(p, {{"doc.pdf", pdf}, {"doc.xml", ""}});
       },
       "Failed to read xml in OpenPreviousVersionFile\n", "Document does not contain any boxes."},
      {"doc.xml under another password",
       [&pdf, &xml](const std::string& p) {
         // Another password makes only the XML member unreadable, which gives a different trace
         // line and message from a missing member.
         return test::MakeZip(p, {{"doc.pdf", pdf}, {"doc.xml", xml, true, "other"}});
       },
       "XML UnzipToMem failed.\n", "Failed to read boxing xml."},
      {"malformed doc.xml",
       [&pdf](const std::string& p) {
         return test::MakeZip(p, {{"doc.pdf", pdf}, {"doc.xml", "<form><page"}});
       },
       "Failed to parse xml.\n", "Failed to read boxing xml."},
  };
  int index = 0;
  for (const Case& c : cases) {
    // Each case gets its own file name, so a file left by an earlier case is never read again.
    const std::string path = folder_.File("case" + std::to_string(index++) + ".zip");
    ASSERT_TRUE(c.make(path)) << c.what;
    trace_.clear();
    // The stale entries are reset for each case, so the check below shows that every failure
    // empties both indexes.
    names_ = {{"stale", {}}};
    references_ = {{"stale", nullptr}};
    EXPECT_FALSE(OpenPreviousVersionFile(path, names_, references_, TamXPdf::DefaultEngine(), kNoWait))
        << c.what;
    EXPECT_EQ(trace_, std::vector<std::string>{c.trace}) << c.what;
    EXPECT_TRUE(names_.empty() && references_.empty()) << c.what;
    // OpenPreviousVersionFile only traces, and LoadFormBoxes is the call that shows the dialog.
    EXPECT_TRUE(prompter_.messages.empty()) << c.what << ": no message box";

    names_ = {{"stale", {}}};
    // LoadFormBoxes reads the same file and adds exactly one ERROR message box.
    EXPECT_FALSE(LoadFormBoxes(path, names_, references_, TamXPdf::DefaultEngine(), kNoWait)) << c.what;
    ASSERT_EQ(prompter_.messages.size(), 1u) << c.what;
    EXPECT_EQ(prompter_.messages[0].text, c.message) << c.what;
    EXPECT_EQ(prompter_.messages[0].caption, "ERROR") << c.what;
    // Only the name index is checked after LoadFormBoxes, because references_ was left empty by
    // the previous call.
    EXPECT_TRUE(names_.empty()) << c.what;
    // Clearing the messages lets the next case check that there is exactly one again.
    prompter_.messages.clear();
  }
}

TEST_F(PreviousVersionRead, OnlyAFileThatIsThereIsWaitedFor) {
  const std::string path = folder_.File("abcd0000.zip");
  ASSERT_TRUE(WriteForm(path));
  auto timed = [&](const std::string& file, milliseconds wait) {
    const auto start = std::chrono::steady_clock::now();
    OpenPreviousVersionFile(file, names_, references_, TamXPdf::DefaultEngine(), wait);
    return std::chrono::steady_clock::now() - start;
  };
  // For a file that exists, the whole wait is spent before the file is read.
  EXPECT_GE(timed(path, milliseconds{300}), milliseconds{300});
  // A missing file returns well within the 20-second wait, so no waiting is done when there is
  // nothing to read.
  EXPECT_LT(timed(folder_.File("absent.zip"), milliseconds{20000}), milliseconds{10000});
}

// The open sequence reads the previous revision from the work folder of the run mode.
class OpenWithPreviousVersion : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = SetPrompter(&prompter_);
    SetTempRoot(temp_.Path());
    // Opens read the previous revision without pausing, and TearDown restores the default
    // kPreviousVersionWait.
    SetPreviousVersionWait(kNoWait);
    // The work folder is the one that Normal mode uses under the temporary root.
    std::filesystem::create_directory(temp_.File("work"));
  }
  void TearDown() override {
    CloseFormFile(doc_);
    SetPreviousVersionWait(kPreviousVersionWait);
    SetTempRoot("");
    SetPrompter(old_);
  }
  // A one-page form file of text boxes, each "name" or "name<orig_ref".
  bool Write(const std::string& path, const std::string& formRef, const std::vector<std::string>& boxes) {
    FormDocument form;
    form.ResetPages(1);
    for (const std::string& box : boxes) {
      // When there is no '<', substr(0, npos) takes the whole string as the name.
      const size_t split = box.find('<');
      Text* text = test::AddText(form, 1, box.substr(0, split));
      if (split != std::string::npos) text->origRef = box.substr(split + 1);
    }
    form.formRef = formRef;
    return test::WriteRubyFormFile(path, form);
  }
  OpenResult Open(const std::string& path) { return OpenFormFile(doc_, path, TamXPdf::DefaultEngine()); }

  test::TempFolder temp_;
  test::TempFolder forms_;
  RecordingPrompter prompter_;
  Prompter* old_ = nullptr;
  FormDocument doc_;
};

TEST_F(OpenWithPreviousVersion, ThePreviousRevisionIsLoadedAndCompared) {
  ASSERT_TRUE(Write(temp_.File("work/abcd0001.zip"), "abcd0001", {"box1", "box2"}));
  // The capital letter in the file name is lowercased when the id is formed, so abcd0001 in the
  // work folder is found.
  const std::string current = forms_.File("Abcd0002.zip");

  ASSERT_TRUE(Write(current, "abcd0002", {"box1", "box2"}));
  ASSERT_EQ(Open(current), OpenResult::Ok);
  EXPECT_TRUE(doc_.previous.loaded);
  EXPECT_EQ(Keys(doc_.previous.names), (std::vector<std::string>{"box1", "box2"}));
  // Both the indicator and the button report no differences when the names are the same.
  EXPECT_EQ(PreviousVersionIndicator(doc_), ComparisonIndicator::NoDifferences);
  EXPECT_EQ(PreviousVersionButton(doc_), ComparisonIndicator::NoDifferences);

  ASSERT_TRUE(Write(current, "abcd0002", {"box1", "box3"}));
  ASSERT_EQ(Open(current), OpenResult::Ok);
  EXPECT_EQ(PreviousVersionIndicator(doc_), ComparisonIndicator::Differences);
  EXPECT_EQ(PreviousVersionButton(doc_), ComparisonIndicator::Differences);

  // Moved to new names since: every name differs, but the boxes are those of the previous revision.
  ASSERT_TRUE(Write(current, "abcd0002", {"box1_1<box1", "box1_2<box2"}));
  ASSERT_EQ(Open(current), OpenResult::Ok);
  EXPECT_EQ(PreviousVersionIndicator(doc_), ComparisonIndicator::Differences);
  EXPECT_EQ(PreviousVersionButton(doc_), ComparisonIndicator::NoDifferences);
  // Loading and comparing the previous revision shows no message box.
  EXPECT_TRUE(prompter_.messages.empty());
}

TEST_F(OpenWithPreviousVersion, WithoutAReadablePreviousRevisionNothingIsLoaded) {
  const std::string current = forms_.File("Abcd0002.zip");
  ASSERT_TRUE(Write(current, "abcd0002", {"box1"}));
  ASSERT_EQ(Open(current), OpenResult::Ok);
  EXPECT_FALSE(doc_.previous.loaded);
  EXPECT_EQ(PreviousVersionIndicator(doc_), ComparisonIndicator::NoDifferences);
  // With nothing loaded, the button shows None while the indicator still reports NoDifferences.
  EXPECT_EQ(PreviousVersionButton(doc_), ComparisonIndicator::None);

  // A broken previous revision is no previous revision, and no message.
  ASSERT_TRUE(test::WriteFile(temp_.File("work/abcd0001.zip"), "PK\x03\x04 broken"));
  // An unreadable previous file still lets the form open, with nothing loaded and no dialog.
  ASSERT_EQ(Open(current), OpenResult::Ok);
  EXPECT_FALSE(doc_.previous.loaded);
  EXPECT_TRUE(doc_.previous.names.empty());
  EXPECT_TRUE(prompter_.messages.empty());

  // A form without boxes shows nothing, previous revision or not.
  ASSERT_TRUE(Write(temp_.File("work/abcd0001.zip"), "abcd0001", {"box1"}));
  ASSERT_TRUE(Write(current, "abcd0002", {}));
  ASSERT_EQ(Open(current), OpenResult::Ok);
  EXPECT_TRUE(doc_.previous.loaded);
  // With no boxes in the current form, the indicator shows None even though a previous revision
  // was loaded.
  EXPECT_EQ(PreviousVersionIndicator(doc_), ComparisonIndicator::None);
}

TEST_F(OpenWithPreviousVersion, OpeningAnotherFormDropsThePreviousRevisionOfTheFirst) {
  ASSERT_TRUE(Write(temp_.File("work/abcd0001.zip"), "abcd0001", {"box1"}));
  ASSERT_TRUE(Write(forms_.File("Abcd0002.zip"), "abcd0002", {"box1"}));
  ASSERT_TRUE(Write(forms_.File("Efgh0002.zip"), "efgh0002", {"box1"}));
  ASSERT_EQ(Open(forms_.File("Abcd0002.zip")), OpenResult::Ok);
  ASSERT_TRUE(doc_.previous.loaded);
  // efgh0002 has no predecessor in the work folder, so the revision loaded for the first form must
  // be dropped rather than kept.
  ASSERT_EQ(Open(forms_.File("Efgh0002.zip")), OpenResult::Ok);
  EXPECT_FALSE(doc_.previous.loaded);
  EXPECT_TRUE(doc_.previous.names.empty());
}

}  // namespace
}  // namespace quadrata
