/*
 * Checks UpdateFormSchema, which renames old-style boxN boxes to page-based boxP_K names and keeps
 * each old name in origRef. It also rewrites the calculation script to the new names, saves the
 * form and opens it again, and writes an OLD,NEW rename list beside the form. The fixture swaps in
 * a recording prompter so messages can be checked. MakeOldForm writes a two-page form with old or
 * new names, a company identifier and a plain-named text box. Other cases cover a form already in
 * the new scheme, a failed write injected through the save hook, and conversion of another file
 * while one is open. A docid that looks like a path must not steer where the list goes, and
 * RenameScriptIdentifiers must rename whole identifiers only.
 */
#include "document/schema_updater.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "document/form_file.h"
#include "formats/zip/zip_writer.h"
#include "model/prompter.h"
#include "pdf/tam_pdf_engine.h"
#include "support/ruby_form_fixtures.h"
#include "support/temp_folder.h"

namespace quadrata {
namespace {

using test::AddBarcode;
using test::AddCid;
using test::AddText;

// Exercises each way a script mentions a box: as an assigned target, which makes it calculated,
// and inside double quotes. It also has an _override_ prefix, which makes the box overridden, and
// a single-quoted string. box10 matches no old name, so it must come through unchanged.
const std::string kCalculations =
    "box3 = (box1.to_i + box2.to_i).to_s\n"
    "print \"box3\", box3\n"
    "_override_box2 = '1'\n"
    "box10 = box1 + 'box1'";

class SchemaUpdate : public ::testing::Test {
 protected:
  void SetUp() override { old_ = SetPrompter(&prompter_); }
  // Closes the form before the save hook is cleared and the previous prompter is restored, so
  // neither the hook nor the recording prompter leaks into later tests.
  void TearDown() override {
    CloseFormFile(doc_);
    SetSaveWriterHook({});
    SetPrompter(old_);
  }

  // An old-style form file made from an in-memory form: its doc.xml and doc.rb as the writers make them.
  std::string MakeOldForm(const std::string& fileName, bool oldNames = true) {
    FormDocument form;
    form.ResetPages(2);
    AddText(form, 1, oldNames ? "box1" : "box1_1", "1");
    AddText(form, 1, "individual_name", "x");
    AddText(form, 1, oldNames ? "box2" : "box1_2", "2");
    AddCid(form, 1, "cid1_1", true);
    AddText(form, 2, oldNames ? "box3" : "box2_1");
    AddBarcode(form, 2, oldNames ? "box4" : "box2_2", "b");
    // The rename list's file name is built from this reference, not from the zip's file name.
    form.formRef = "abcd1234";
    form.scripts.calculations = kCalculations;
    std::string path = folder_.File(fileName);
    EXPECT_TRUE(test::WriteRubyFormFile(path, form));
    return path;
  }

  test::TempFolder folder_;
  RecordingPrompter prompter_;
  Prompter* old_ = nullptr;
  FormDocument doc_;
};

TEST_F(SchemaUpdate, OldNamesBecomePageNamesWithTheirPreviousNamesKept) {
  std::string path = MakeOldForm("Abcd1234.zip");
  ASSERT_EQ(OpenFormFile(doc_, path, TamXPdf::DefaultEngine()), OpenResult::Ok);
  std::string list;
  ASSERT_TRUE(UpdateFormSchema(doc_, TamXPdf::DefaultEngine(), "", &list));
  EXPECT_TRUE(prompter_.messages.empty());

  ASSERT_EQ(doc_.PageCount(), 2) << "the form is open again";
  // Old names are numbered through the whole form, and new ones restart on each page. box1 and
  // box2 on page 1 become box1_1 and box1_2, and box3 and box4 on page 2 become box2_1 and box2_2.
  const std::pair<const char*, const char*> renamed[] = {
      {"box1_1", "box1"}, {"box1_2", "box2"}, {"box2_1", "box3"}, {"box2_2", "box4"}};
  for (const auto& [name, old] : renamed) {
    ASSERT_NE(doc_.FindBox(name), nullptr) << name;
    EXPECT_EQ(doc_.FindBox(name)->origRef, old);
    EXPECT_EQ(doc_.FindBox(old), nullptr);
  }
  // Boxes whose names do not follow the old pattern keep their names and get no origRef.
  EXPECT_EQ(doc_.FindBox("individual_name")->origRef, "");
  EXPECT_EQ(doc_.FindBox("cid1_1")->origRef, "");
  // The converted form gains an anchor box on page 1 numbered 65535.
  EXPECT_NE(doc_.FindBox("box1_65535"), nullptr);

  // Each old name is replaced where it stands alone, including after _override_ and inside single
  // quotes. box10 is left as it is even though it begins with box1.
  EXPECT_EQ(doc_.scripts.calculations,
            "box2_1 = (box1_1.to_i + box1_2.to_i).to_s\n"
            "print \"box2_1\", box2_1\n"
            "_override_box1_2 = '1'\n"
            "box10 = box1_1 + 'box1_1'");
  // Assigning box2_1 in the script marks it calculated, and the _override_box1_2 line marks box1_2
  // overridden.
  EXPECT_TRUE(doc_.Names().at("box2_1").calculated);
  EXPECT_TRUE(doc_.Names().at("box1_2").overridden);

  // The list goes beside the form as the form reference plus _map.csv, and lists the renames in
  // form order.
  EXPECT_EQ(list, folder_.File("abcd1234_map.csv"));
  EXPECT_EQ(test::ReadFile(list), "OLD,NEW\nbox1,box1_1\nbox2,box1_2\nbox3,box2_1\nbox4,box2_2\n");
}

TEST_F(SchemaUpdate, FormWithNewNamesIsLeftAsItIs) {
  std::string path = MakeOldForm("Abcd1234.zip", false);
  ASSERT_EQ(OpenFormFile(doc_, path, TamXPdf::DefaultEngine()), OpenResult::Ok);
  const std::string before = test::ReadFile(path);
  std::string list;
  EXPECT_TRUE(UpdateFormSchema(doc_, TamXPdf::DefaultEngine(), "", &list));
  // An already-converted form is not rewritten, no list path is returned, and the list file reads
  // as empty.
  EXPECT_EQ(test::ReadFile(path), before);
  EXPECT_EQ(list, "");
  EXPECT_EQ(test::ReadFile(folder_.File("abcd1234_map.csv")), "");
}

TEST_F(SchemaUpdate, FailedWriteLeavesTheFileAndShowsTheMessage) {
  std::string path = MakeOldForm("Abcd1234.zip");
  ASSERT_EQ(OpenFormFile(doc_, path, TamXPdf::DefaultEngine()), OpenResult::Ok);
  const std::string before = test::ReadFile(path);
  // Makes the zip writer fail just before the finished archive would replace the form, so the file
  // on disk must stay as it was.
  SetSaveWriterHook(
      [](ZipWriter& writer) { writer.InjectFailure(ZipWriter::InjectedFailure::BeforeRename); });
  EXPECT_FALSE(UpdateFormSchema(doc_, TamXPdf::DefaultEngine()));
  ASSERT_EQ(prompter_.messages.size(), 1u);
  EXPECT_EQ(prompter_.messages[0].text, "An error occurred during the schema conversion.");
  EXPECT_EQ(prompter_.messages[0].caption, "ERROR");
  EXPECT_EQ(test::ReadFile(path), before);
  EXPECT_NE(doc_.FindBox("box1"), nullptr) << "opened again unchanged";
  EXPECT_EQ(test::ReadFile(folder_.File("abcd1234_map.csv")), "");
}

TEST_F(SchemaUpdate, GivenPathIsConvertedWithoutTouchingTheOpenForm) {
  std::string open = MakeOldForm("Abcd1234.zip");
  std::string other = MakeOldForm("Efgh5678.zip");
  ASSERT_EQ(OpenFormFile(doc_, open, TamXPdf::DefaultEngine()), OpenResult::Ok);
  // The other file is converted in place while the open form keeps its old names.
  EXPECT_TRUE(UpdateFormSchema(doc_, TamXPdf::DefaultEngine(), other));
  EXPECT_NE(doc_.FindBox("box1"), nullptr);

  FormDocument converted;
  ASSERT_EQ(OpenFormFile(converted, other, TamXPdf::DefaultEngine()), OpenResult::Ok);
  EXPECT_EQ(converted.FindBox("box1_1")->origRef, "box1");
  CloseFormFile(converted);

  // A path that does not exist fails with the same error message as a failed write.
  EXPECT_FALSE(UpdateFormSchema(doc_, TamXPdf::DefaultEngine(), folder_.File("missing.zip")));
  ASSERT_FALSE(prompter_.messages.empty());
  EXPECT_EQ(prompter_.messages.back().text, "An error occurred during the schema conversion.");
}

// The form reference names the rename list beside the form; one taken from a hostile docid must not
// lead the list anywhere else.
TEST_F(SchemaUpdate, ADocidThatIsNoPlainNameIsNotTakenAsTheFormReference) {
  test::TempFolder outside;
  const std::string escape = "../../../../../../../.." + outside.Path() + "/x";
  // A relative path climbing out of the folder, an absolute path and a name with a slash. None of
  // them may become the form reference or place the list in the outside folder.
  for (const std::string& docid : {escape, std::string("/") + outside.Path() + "/x", std::string("a/b")}) {
    std::string path = MakeOldForm("new form.zip");
    // Adds a doc.props entry carrying the docid to the zip just written.
    ZipWriter props(path);
    const std::string text = "<props docid=\"" + docid + "\"/>";
    ASSERT_TRUE(props.AddFromMem(text.data(), text.size(), "doc.props"));
    ASSERT_TRUE(props.Commit());

    ASSERT_EQ(OpenFormFile(doc_, path, TamXPdf::DefaultEngine()), OpenResult::Ok) << docid;
    EXPECT_EQ(doc_.formRef, "abcd1234") << "the reference of doc.xml, not " << docid;
    std::string list;
    ASSERT_TRUE(UpdateFormSchema(doc_, TamXPdf::DefaultEngine(), "", &list)) << docid;
    EXPECT_EQ(list, folder_.File("abcd1234_map.csv")) << docid;
    EXPECT_TRUE(std::filesystem::is_empty(outside.Path())) << docid;
    CloseFormFile(doc_);
  }
}

TEST(SchemaRename, IdentifiersAreRenamedWholeOnly) {
  std::map<std::string, std::string> names = {{"box1", "box1_1"}, {"box12", "box2_3"}};
  // box1 and box12 are renamed, and so are the copies inside double quotes and after _override_.
  // box123, xbox1, 1box1 and box1_ are longer identifiers that merely contain an old name, so they
  // are kept.
  EXPECT_EQ(RenameScriptIdentifiers("box1+box12 box123 xbox1 _override_box12 \"box1\" 1box1 box1_", names),
            "box1_1+box2_3 box123 xbox1 _override_box2_3 \"box1_1\" 1box1 box1_");
}

}  // namespace
}  // namespace quadrata
