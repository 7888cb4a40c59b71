/*
 * Checks that replacing a form's working PDF either refuses and leaves the open form as it was, or
 * takes on the new PDF's page count and width, keeps the boxes, marks the form dirty and survives
 * a save and reopen. The fixture writes a three-page Ruby form with boxes on pages 1 and 2 and
 * opens it. Each test then writes PDFs of a chosen page count and width with Pdf and hands them to
 * ReplaceWorkingPdf.
 */
#include <gtest/gtest.h>

#include "document/form_file.h"
#include "fixtures/minimal_pdf.h"
#include "model/prompter.h"
#include "pdf/tam_pdf_engine.h"
#include "support/ruby_form_fixtures.h"
#include "support/temp_folder.h"

namespace quadrata {
namespace {

class ReplacePdfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FormDocument form;
    form.ResetPages(3);
    test::AddText(form, 1, "box1_1");
    test::AddText(form, 2, "box2_1");
    path_ = folder_.File("Abcd1234.zip");
    ASSERT_TRUE(test::WriteRubyFormFile(path_, form));
    ASSERT_EQ(OpenFormFile(doc_, path_, TamXPdf::DefaultEngine()), OpenResult::Ok);
  }
  void TearDown() override { CloseFormFile(doc_); }

  // Writes a minimal PDF whose pages are all width by 792 points into the temporary folder and
  // returns its path. The default width of 612 keeps pageWidth distinct from a test that passes
  // 595.
  std::string Pdf(const std::string& name, size_t pages, double width = 612) {
    const std::string path = folder_.File(name);
    EXPECT_TRUE(test::WriteFile(path, fixtures::MakeMinimalPdf(std::vector(pages, std::pair{width, 792.0}))));
    return path;
  }

  test::TempFolder folder_;
  // Routes prompts raised during a test to prompter_ rather than to a real user.
  ScopedPrompter quiet_{&prompter_};
  RecordingPrompter prompter_;
  FormDocument doc_;
  std::string path_;
};

TEST_F(ReplacePdfTest, RefusalsChangeNothing) {
  const std::string notPdf = folder_.File("notes.pdf");
  ASSERT_TRUE(test::WriteFile(notPdf, "plain text"));
  const std::string broken = folder_.File("broken.pdf");
  ASSERT_TRUE(test::WriteFile(broken, "%PDF-1.4 but nothing a reader could use"));
  // The one-page PDF is refused because the open form has a box on page 2. A PDF that is plain
  // text, one with only a header, and a path that does not exist are refused too. After each
  // refusal the form still has three pages, is not dirty, and box2_1 is still there.
  for (const std::string& bad : {notPdf, broken, Pdf("one.pdf", 1), folder_.File("missing.pdf")}) {
    EXPECT_FALSE(ReplaceWorkingPdf(doc_, bad, TamXPdf::DefaultEngine())) << bad;
    EXPECT_EQ(doc_.PageCount(), 3) << bad;
    EXPECT_FALSE(doc_.IsDirty()) << bad;
    EXPECT_NE(doc_.FindBox("box2_1"), nullptr) << bad << ": a box on a page the new PDF lacks stays";
  }
}

TEST_F(ReplacePdfTest, TheNewPdfIsShownAndSavedWithTheBoxesKept) {
  ASSERT_TRUE(ReplaceWorkingPdf(doc_, Pdf("two.pdf", 2, 595), TamXPdf::DefaultEngine()));
  EXPECT_EQ(doc_.PageCount(), 2);
  // The stored width is ten times the PDF's points, so a 595-point page reads back as 5950.
  EXPECT_EQ(doc_.pageWidth, 5950);
  EXPECT_TRUE(doc_.IsDirty());
  ASSERT_NE(doc_.FindBox("box2_1"), nullptr);
  ASSERT_TRUE(SaveFormFile(doc_));
  CloseFormFile(doc_);
  ASSERT_EQ(OpenFormFile(doc_, path_, TamXPdf::DefaultEngine()), OpenResult::Ok);
  EXPECT_EQ(doc_.PageCount(), 2) << "the saved form holds the new PDF";
  EXPECT_EQ(doc_.pageWidth, 5950);
  // After the save and reopen, the first work file is byte for byte the PDF that was handed in.
  EXPECT_EQ(test::ReadFile(doc_.workFiles[0]), test::ReadFile(folder_.File("two.pdf")));

  // Five pages are more than the form had, and the two named boxes are still the only names.
  ASSERT_TRUE(ReplaceWorkingPdf(doc_, Pdf("five.pdf", 5), TamXPdf::DefaultEngine()));
  EXPECT_EQ(doc_.PageCount(), 5);
  EXPECT_EQ(doc_.Names().size(), 2u);
}

}  // namespace
}  // namespace quadrata
