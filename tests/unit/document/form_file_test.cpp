/*
 * Checks opening and saving form archives, zips holding doc.pdf with doc.xml, doc.props, doc.link
 * and script members beside it. It covers the result and message of each refused file, how the
 * form reference is settled on open, the anchor and link rebuilding, saves that keep other
 * members, failed saves that leave the file untouched, the prompt for unsaved changes, and how
 * conversion names a new copy. Prompts go to a RecordingPrompter, and TearDown closes the form and
 * clears the save hook.
 */
#include "document/form_file.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/minimal_pdf.h"
#include "formats/zip/zip_reader.h"
#include "formats/zip/zip_writer.h"
#include "model/prompter.h"
#include "pdf/tam_pdf_engine.h"
#include "support/temp_folder.h"
#include "support/zip_fixtures.h"

namespace quadrata {
namespace {

using test::FixtureMember;

// The doctype names the version 2 DTD; the version case names a version 1 DTD to get WrongVersion.
const char* kXmlHead =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>\n"
    "<!DOCTYPE form SYSTEM \"http://forms.tamservices.com/dtd/xml_pdf_form_2.dtd\">\n";

// Pages of 612 by 792 points, which an opened form reports as 6120 by 7920, ten units to a point.
std::string Pdf(int pages = 2) {
  return fixtures::MakeMinimalPdf(
      std::vector<std::pair<double, double>>(static_cast<size_t>(pages), {612, 792}));
}

// The bbox is given in points with one decimal, and the link attribute is written only when link
// is nonzero.
std::string TextBoxXml(const std::string& name, int link = 0) {
  return "<text ref=\"" + name + "\" justification=\"left\"" +
         (link ? " link=\"" + std::to_string(link) + "\"" : "") +
         ">\n<data/>\n<bbox left=\"1.0\" top=\"2.0\" right=\"3.0\" bottom=\"4.0\"/>\n<font "
         "size=\"10\">Arial</font>\n</text>\n";
}

std::string FormXml(const std::string& ref, const std::string& page1Boxes) {
  return std::string(kXmlHead) + "<form ref=\"" + ref + "\">\n<page ref=\"pg1\">\n" + page1Boxes +
         "</page>\n</form>";
}

class FormFileTest : public ::testing::Test {
 protected:
  void SetUp() override { old_ = SetPrompter(&prompter_); }
  void TearDown() override {
    CloseFormFile(doc_);
    SetPrompter(old_);
    SetSaveWriterHook({});
  }

  std::string Make(const std::string& name, const std::vector<FixtureMember>& members) {
    std::string path = folder_.File(name);
    EXPECT_TRUE(test::MakeZip(path, members));
    return path;
  }
  OpenResult Open(const std::string& path) { return OpenFormFile(doc_, path, TamXPdf::DefaultEngine()); }
  std::vector<std::string> Members(const std::string& path) {
    ZipReader zip(path);
    return zip.MemberNames();
  }
  std::string Member(const std::string& path, const std::string& name) {
    // Members are read with kFormFilePassword, while listing names only needs the plain reader.
    ZipReader zip(path, kFormFilePassword);
    std::string out;
    zip.ReadMember(name, out);
    return out;
  }

  test::TempFolder folder_;
  RecordingPrompter prompter_;
  Prompter* old_ = nullptr;
  FormDocument doc_;
};

TEST_F(FormFileTest, RefusedFilesShowTheirMessageAndOpenNothing) {
  struct Case {
    const char* name;
    // An empty member list means the file is plain text rather than a zip, which is the only case
    // giving InvalidFormat.
    std::vector<FixtureMember> members;  // empty: the file holds plain text
    OpenResult result;
    std::string message;
  } cases[] = {
      {"plain.zip", {}, OpenResult::InvalidFormat, "Invalid file format."},
      {"nopdf.zip",
       {{"doc.xml", FormXml("abcd1234", TextBoxXml("box1_1"))}},
       OpenResult::OpenError,
       "Error Opening File: %s"},
      {"brokenpdf.zip",
       {{"doc.pdf", "%PDF-1.4\nnot really"}},
       OpenResult::OpenError,
       "Error Opening File: %s"},
      {"version.zip",
       {{"doc.pdf", Pdf()},
        {"doc.xml",
         "<?xml version=\"1.0\"?>\n<!DOCTYPE form SYSTEM \"http://h/dtd/xml_pdf_form_1.dtd\">\n<form/>"}},
       OpenResult::WrongVersion,
       "PDF Form is the wrong version.  This file cannot be opened."},
      {"badxml.zip",
       {{"doc.pdf", Pdf()}, {"doc.xml", FormXml("abcd1234", "<text ref=\"a\">")}},
       OpenResult::XmlError,
       "Error processing XML data."},
      {"badprops.zip",
       {{"doc.pdf", Pdf()}, {"doc.props", "<props"}},
       OpenResult::OpenError,
       "Error Opening File: %s"},
  };
  for (const Case& c : cases) {
    std::string path = folder_.File(c.name);
    if (c.members.empty())
      test::WriteFile(path, "just some text\n");
    else
      Make(c.name, c.members);
    const std::string before = test::ReadFile(path);
    prompter_.messages.clear();
    EXPECT_EQ(Open(path), c.result) << c.name;
    ASSERT_EQ(prompter_.messages.size(), 1u) << c.name;
    std::string expected = c.message;
    // A "%s" in the expected message is replaced with the file's path.
    if (size_t at = expected.find("%s"); at != std::string::npos) expected.replace(at, 2, path);
    EXPECT_EQ(prompter_.messages[0].text, expected);
    EXPECT_EQ(prompter_.messages[0].caption, "ERROR");
    EXPECT_FALSE(doc_.pdfHandle) << c.name;
    EXPECT_EQ(doc_.PageCount(), 0) << c.name;
    EXPECT_TRUE(doc_.workFiles.empty()) << c.name;
    // A refused file opens no PDF, no pages and no work files, and its bytes stay the same.
    EXPECT_EQ(test::ReadFile(path), before) << c.name << " must not change";
  }
}

TEST_F(FormFileTest, TruncatedArchiveIsRefused) {
  std::string path =
      Make("whole.zip", {{"doc.pdf", Pdf()}, {"doc.xml", FormXml("abcd1234", TextBoxXml("box1_1"))}});
  std::string bytes = test::ReadFile(path);
  // Keeping the first half of the bytes cuts off the end of the archive.
  test::WriteFile(path, bytes.substr(0, bytes.size() / 2));
  EXPECT_EQ(Open(path), OpenResult::OpenError);
}

TEST_F(FormFileTest, PdfOnlyFormOpensEmptyUnderItsFileNameAndIsNotSaved) {
  // A form with only its PDF takes its reference from the file name in lowercase, opens clean with
  // six work files, leaves the file as it was, and deletes the work files on close.
  std::string path = Make("Abcd1234.zip", {{"doc.pdf", Pdf(3)}});
  const std::string before = test::ReadFile(path);
  ASSERT_EQ(Open(path), OpenResult::Ok);
  EXPECT_EQ(doc_.PageCount(), 3);
  EXPECT_EQ(doc_.pageWidth, 6120);
  EXPECT_EQ(doc_.pageHeight, 7920);
  EXPECT_TRUE(doc_.Names().empty());
  EXPECT_TRUE(doc_.RubyScript().empty() && doc_.JsScript().empty());
  EXPECT_EQ(doc_.formRef, "abcd1234");
  EXPECT_FALSE(doc_.IsDirty());
  EXPECT_EQ(WindowTitle(doc_), "Abcd1234.zip - Quadrata");
  EXPECT_EQ(doc_.workFiles.size(), 6u);
  EXPECT_EQ(test::ReadFile(path), before);
  std::vector<std::string> work = doc_.workFiles.Paths();
  CloseFormFile(doc_);
  for (const std::string& file : work) EXPECT_FALSE(std::filesystem::exists(file)) << file;
}

TEST_F(FormFileTest, FormReferenceSettlingOrder) {
  struct Case {
    const char* file;
    std::string props;
    std::string xmlRef;
    std::string boxes;
    const char* expected;
    // By these cases the reference is settled in order: a file name shaped like a reference, then
    // the props docid, then the XML ref, all in lowercase; failing those, a box name prefix such
    // as "individual" or "entity"; and last "xxxx0000". Whenever the result is not taken from the
    // file name, the form is saved at once, so the file changes while the document stays clean.
    bool saved;
  } cases[] = {
      {"Wxyz1234.zip", "<props docid=\"EFGH5678\" form=\"true\"/>", "abcd1234", TextBoxXml("box1_1"),
       "wxyz1234", false},
      {"new form.zip", "<props docid=\"EFGH5678\" form=\"true\"/>", "abcd1234", TextBoxXml("box1_1"),
       "efgh5678", true},
      {"new form.zip", "", "ABCD1234", TextBoxXml("box1_1"), "abcd1234", true},
      {"new form.zip", "", "zz", TextBoxXml("box1_1") + TextBoxXml("individual_name"), "individual", true},
      {"new form.zip", "", "zz", TextBoxXml("preparer_x") + TextBoxXml("entity_y"), "entity", true},
      {"new form.zip", "", "zz", TextBoxXml("box1_1"), "xxxx0000", true},
  };
  for (const Case& c : cases) {
    std::vector<FixtureMember> members = {{"doc.pdf", Pdf()}, {"doc.xml", FormXml(c.xmlRef, c.boxes)}};
    if (!c.props.empty()) members.push_back({"doc.props", c.props});
    std::string path = Make(c.file, members);
    const std::string before = test::ReadFile(path);
    ASSERT_EQ(Open(path), OpenResult::Ok) << c.expected;
    EXPECT_EQ(doc_.formRef, c.expected);
    EXPECT_FALSE(doc_.IsDirty());
    EXPECT_EQ(test::ReadFile(path) != before, c.saved) << c.expected;
    if (c.saved) {
      EXPECT_NE(Member(path, "doc.xml").find(std::string("<form ref=\"") + c.expected + "\">"),
                std::string::npos);
    }
    CloseFormFile(doc_);
  }
}

TEST_F(FormFileTest, AnchorAndLinksAfterReading) {
  std::string cid =
      "<cid ref=\"cid1_1\" cid_ref=\"cid\" justification=\"left\">\n<cid_value/>\n"
      "<cid_bbox left=\"0.0\" top=\"0.0\" right=\"0.0\" bottom=\"0.0\"/>\n<cid_font "
      "size=\"10\">A</cid_font>\n</cid>\n";
  std::string path = Make("Abcd1234.zip", {{"doc.pdf", Pdf()},
                                           {"doc.xml", FormXml("abcd1234", TextBoxXml("box1_1") + cid)},
                                           {"doc.link", "[Fields]\nBOX1_1=7\n"}});
  ASSERT_EQ(Open(path), OpenResult::Ok);
  // The company-identifier box makes the open add the anchor box and save at once: doc.xml gains
  // "box1_65535", and doc.link is rebuilt with a page entry 1=7 taken from the box link and the
  // box name in lowercase.
  ASSERT_NE(doc_.FindBox(kAnchorBoxName), nullptr) << "the anchor arrives with the company-identifier box";
  EXPECT_EQ(AsText(doc_.FindBox("box1_1"))->link, 7);
  EXPECT_FALSE(doc_.IsDirty()) << "the anchor made the form save at once";
  EXPECT_NE(Member(path, "doc.xml").find("box1_65535"), std::string::npos);
  EXPECT_EQ(Member(path, "doc.link"), "[Pages]\n1=7\n\n[Fields]\nbox1_1=7\n");
}

// Tax tables are read from [Global] only when props says form="false"; without props the count
// stays 0.
TEST_F(FormFileTest, TaxTablesOnlyForNonForms) {
  std::string path = Make("Abcd1234.zip", {{"doc.pdf", Pdf()},
                                           {"doc.props", "<props form=\"false\"/>"},
                                           {"doc.link", "[Global]\nTaxtables=12\n"}});
  ASSERT_EQ(Open(path), OpenResult::Ok);
  EXPECT_EQ(doc_.taxTables, 12);
  CloseFormFile(doc_);
  path = Make("Efgh1234.zip", {{"doc.pdf", Pdf()}, {"doc.link", "[Global]\nTaxtables=12\n"}});
  ASSERT_EQ(Open(path), OpenResult::Ok);
  EXPECT_EQ(doc_.taxTables, 0);
}

TEST_F(FormFileTest, SaveKeepsEveryMemberAndRebuildsLinks) {
  const std::string props = "<props calibrate=\"true\"/>\n";
  std::string path = Make("Abcd1234.zip", {{"doc.pdf", Pdf()},
                                           {"doc.xml", FormXml("abcd1234", TextBoxXml("box1_1", 2))},
                                           {"doc.props", props},
                                           {"notes.txt", "kept as it is"}});
  ASSERT_EQ(Open(path), OpenResult::Ok);
  // left 990 is stored in tenths of a point and saved as left="99.0", then read back as 990.
  doc_.FindBox("box1_1")->rect.left = 990;
  doc_.MarkDirty();
  ASSERT_TRUE(SaveFormFile(doc_));
  EXPECT_FALSE(doc_.IsDirty());
  EXPECT_EQ(Member(path, "doc.pdf"), Pdf());
  EXPECT_EQ(Member(path, "doc.props"), props);
  EXPECT_EQ(Member(path, "notes.txt"), "kept as it is");
  // The saved doc.link is rebuilt from the box links, giving a [Pages] entry for page 1 as well as
  // the field entry; the other members are copied unchanged.
  EXPECT_EQ(Member(path, "doc.link"), "[Pages]\n1=2\n\n[Fields]\nbox1_1=2\n");
  EXPECT_NE(Member(path, "doc.xml").find("left=\"99.0\""), std::string::npos);
  CloseFormFile(doc_);
  ASSERT_EQ(Open(path), OpenResult::Ok);
  EXPECT_EQ(doc_.FindBox("box1_1")->rect.left, 990);
  EXPECT_EQ(AsText(doc_.FindBox("box1_1"))->link, 2);
}

TEST_F(FormFileTest, RemovingEveryBoxDeletesLayoutAndScripts) {
  std::string path = Make("Abcd1234.zip", {{"doc.pdf", Pdf()},
                                           {"doc.xml", FormXml("abcd1234", TextBoxXml("box1_1"))},
                                           {"doc.rb", "# ruby\n"},
                                           {"doc.js", "// js\n"}});
  ASSERT_EQ(Open(path), OpenResult::Ok);
  doc_.RemoveBox(doc_.FindBox("box1_1"));
  doc_.MarkDirty();
  ASSERT_TRUE(SaveFormFile(doc_));
  // With no boxes left, the save drops doc.xml and both scripts, leaving only the PDF.
  EXPECT_EQ(Members(path), std::vector<std::string>{"doc.pdf"});
}

TEST_F(FormFileTest, FailedSaveLeavesTheFileAsItWas) {
  std::string path =
      Make("Abcd1234.zip", {{"doc.pdf", Pdf()}, {"doc.xml", FormXml("abcd1234", TextBoxXml("box1_1", 3))}});
  ASSERT_EQ(Open(path), OpenResult::Ok);
  const std::string before = test::ReadFile(path);
  for (auto point : {ZipWriter::InjectedFailure::MemberWrite, ZipWriter::InjectedFailure::BeforeRename}) {
    // The hook runs on the writer of each save and makes it fail at the given point; both points
    // must leave the file's bytes as they were and the document dirty.
    SetSaveWriterHook([point](ZipWriter& w) { w.InjectFailure(point, 1); });
    doc_.FindBox("box1_1")->rect.top = 5;
    doc_.MarkDirty();
    EXPECT_FALSE(SaveFormFile(doc_));
    EXPECT_TRUE(doc_.IsDirty());
    EXPECT_EQ(test::ReadFile(path), before);
  }
  // A failed save leaves no scratch archive beside the form.
  for (const auto& entry : std::filesystem::directory_iterator(folder_.Path()))
    EXPECT_EQ(entry.path().filename(), "Abcd1234.zip") << "no scratch archive is left behind";
  SetSaveWriterHook({});
  EXPECT_TRUE(SaveFormFile(doc_));
}

TEST_F(FormFileTest, UnsavedChangesAreAskedAbout) {
  std::string first =
      Make("Abcd1234.zip", {{"doc.pdf", Pdf()}, {"doc.xml", FormXml("abcd1234", TextBoxXml("box1_1"))}});
  std::string second = Make("Efgh5678.zip", {{"doc.pdf", Pdf(1)}});
  ASSERT_EQ(Open(first), OpenResult::Ok);
  doc_.FindBox("box1_1")->rect.left = 70;
  doc_.MarkDirty();
  // Cancel keeps the old form open and reports Cancelled. Yes saves the old form first, so its
  // left of 70 is written as "7.0", and then opens the new one.
  prompter_.answers = {PromptAnswer::Cancel};
  EXPECT_EQ(Open(second), OpenResult::Cancelled);
  EXPECT_EQ(doc_.path, first) << "cancel keeps the old form";
  ASSERT_EQ(prompter_.messages.size(), 1u);
  EXPECT_EQ(prompter_.messages[0].text, "Changes have been made. Do you want to save them now?");
  EXPECT_EQ(prompter_.messages[0].caption, "Save Changes?");
  prompter_.answers = {PromptAnswer::Yes};
  EXPECT_EQ(Open(second), OpenResult::Ok);
  EXPECT_NE(Member(first, "doc.xml").find("left=\"7.0\""), std::string::npos) << "yes saved the old form";
}

TEST_F(FormFileTest, ConvertNamesTheCopyAndNeverOverwrites) {
  const std::string pdf = folder_.File("w9.pdf");
  test::WriteFile(pdf, Pdf(1));
  std::string made;
  // The first conversion takes the PDF's own name with .zip, then "Copy of", then "Copy (2) of"
  // and so on.
  ASSERT_TRUE(ConvertPdfToFormFile(pdf, made));
  EXPECT_EQ(made, folder_.File("w9.zip"));
  ASSERT_TRUE(ConvertPdfToFormFile(pdf, made));
  EXPECT_EQ(made, folder_.File("Copy of w9.zip"));
  ASSERT_TRUE(ConvertPdfToFormFile(pdf, made));
  EXPECT_EQ(made, folder_.File("Copy (2) of w9.zip"));
  EXPECT_EQ(Member(made, "doc.pdf"), Pdf(1));
  ASSERT_EQ(Open(made), OpenResult::Ok);
  CloseFormFile(doc_);
  // With every name up to "Copy (99) of" taken, conversion fails and leaves the existing files
  // untouched.
  for (int i = 3; i <= 99; ++i)
    test::WriteFile(folder_.File("Copy (" + std::to_string(i) + ") of w9.zip"), "taken");
  EXPECT_FALSE(ConvertPdfToFormFile(pdf, made)) << "99 names in all";
  EXPECT_EQ(test::ReadFile(folder_.File("Copy (99) of w9.zip")), "taken");
}

}  // namespace
}  // namespace quadrata
