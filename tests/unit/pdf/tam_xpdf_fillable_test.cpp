/*
 * Checks the fillable-form round trip: fields are written with ExportFillablePdf to a file in a
 * temporary folder, read back with ReadFillableFields, and compared through Describe. Describe
 * flattens every field attribute into one string, so any mismatch shows in the failure message.
 * The Fillable fixture builds an in-memory document from page descriptions, keeps its handle and
 * closes it in TearDown. Further tests check that invalid field lists write no file, that a form
 * the document already has keeps its fields and font names, and that reading walks a field tree
 * with inherited attributes.
 */
#include "pdf/tam_xpdf_fillable.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "fixtures/minimal_pdf.h"
#include "pdf/tam_xpdf.h"
#include "support/temp_folder.h"

namespace TamXPdf {
namespace {

using quadrata::fixtures::MinimalPdfPage;
using quadrata::test::TempFolder;

// Flattens one field into one line in a fixed order: name, page, the rectangle as left top right
// bottom, kind, font, size, quadding, length limit, then only the flags that are set, and the
// value in quotes. For example: old p1 [100 400 1100 200] text Helvetica 7 q0 max0 ''.
std::string Describe(const FillableField& f) {
  return f.name + " p" + std::to_string(f.page) + " [" + std::to_string(f.left) + " " +
         std::to_string(f.top) + " " + std::to_string(f.right) + " " + std::to_string(f.bottom) + "] " +
         (f.checkBox ? "check " : "text ") + f.baseFont + " " + std::to_string(f.fontSize) + " q" +
         std::to_string(f.quadding) + " max" + std::to_string(f.maxLength) +
         (f.multiline ? " multiline" : "") + (f.required ? " required" : "") +
         (f.readOnly ? " read-only" : "") + (f.hidden ? " hidden" : "") + " '" + f.value + "'";
}

// Maps each field through Describe, so two lists can be compared with EXPECT_EQ and a mismatch
// prints readable text for each field.
std::vector<std::string> Describe(const std::vector<FillableField>& fields) {
  std::vector<std::string> lines;
  for (const FillableField& f : fields) lines.push_back(Describe(f));
  return lines;
}

// Uses EXPECT rather than ASSERT because ASSERT cannot be used in a function that returns a value.
// On failure the function returns an empty list, and the caller's comparison then fails.
std::vector<FillableField> ReadFile(const std::string& path) {
  std::vector<FillableField> fields;
  const uint32_t handle = OpenPDF(path.c_str());
  EXPECT_NE(handle, 0u);
  EXPECT_TRUE(ReadFillableFields(handle, fields));
  ClosePDF(handle);
  return fields;
}

class Fillable : public ::testing::Test {
 protected:
  // Builds PDF bytes from the page list and opens them from memory. An ASSERT inside a helper
  // returns only from the helper, so the calling test carries on with handle 0.
  void Open(const std::vector<MinimalPdfPage>& pages) {
    const std::string pdf = quadrata::fixtures::MakeMinimalPdfPages(pages);
    handle = OpenPDFMem(pdf.data(), pdf.size());
    ASSERT_NE(handle, 0u);
  }
  // Closes whatever handle the test left, including one the test assigned directly. Handle starts
  // at 0, so ClosePDF gets 0 when nothing was opened.
  void TearDown() override { ClosePDF(handle); }

  TempFolder folder;
  // Zero until a document is opened. ExistingFormKeepsItsFieldsAndFonts assigns it directly, so
  // TearDown still closes that document.
  uint32_t handle = 0;
};

// Every page turn and a crop box: the shown rectangle comes back as it went in.
TEST_F(Fillable, FieldsReadBackAsWritten) {
  // Each brace gives width, height, crop box, rotation and content: rotations 0, 90, 180 and 270,
  // a crop box on the third page and a landscape media box on the fourth.
  Open({{612, 792, {}, 0, ""},
        {612, 792, {}, 90, ""},
        {612, 792, {36, 18, 576, 774}, 180, ""},
        {792, 612, {}, 270, ""}});
  std::vector<FillableField> fields;
  // Each page gets one text field and one checkbox with the same rectangles, so only rotation and
  // crop differ between pages. The flags vary by page, so each one is seen both set and unset.
  for (int32_t page = 1; page <= 4; ++page) {
    FillableField text;
    text.page = page;
    // Units are tenths of a point with y growing upward: the existing-form test shows Rect [10 20
    // 110 40] reading back as left 100, top 400, right 1100, bottom 200. This box is 300 by 25 pt,
    // starting at x 72 and y 475.
    text.left = 720;
    text.top = 5000;
    text.right = 3720;
    text.bottom = 4750;
    text.name = "box" + std::to_string(page) + "_1";
    text.baseFont = page == 2 ? "Times-BoldItalic" : "Helvetica";
    // Font sizes 9 to 12, one per page.
    text.fontSize = 8 + page;
    // Pages 1 to 4 give quadding 1, 2, 0, 1, so all three values are covered; quadding 3 is among
    // the refused cases below.
    text.quadding = page % 3;
    // Only page 1 sets a length limit, and its value of 8 bytes stays within it.
    text.maxLength = page == 1 ? 9 : 0;
    text.multiline = page == 3;
    text.required = page == 2;
    text.readOnly = page == 4;
    text.hidden = page == 3;
    // The value carries a byte above 127 and parentheses, which must come back intact through a
    // PDF string.
    text.value = page == 1 ? "caf\xE9 (1)" : "";
    fields.push_back(text);
    FillableField check;
    check.page = page;
    // A 12 by 12 pt square whose bottom left corner is at x 400 and y 200 pt.
    check.left = 4000;
    check.top = 2120;
    check.right = 4120;
    check.bottom = 2000;
    check.name = "box" + std::to_string(page) + "_2";
    check.checkBox = true;
    // Odd pages check the box with kCheckBoxOnState and even pages leave it empty, so both states
    // make the round trip.
    check.value = page % 2 ? kCheckBoxOnState : "";
    fields.push_back(check);
  }
  const std::string out = folder.File("fillable.pdf");
  ASSERT_TRUE(ExportFillablePdf(handle, out, fields));
  // The file read back must give every field exactly as it was written, in the same order, despite
  // each page's rotation and crop.
  EXPECT_EQ(Describe(ReadFile(out)), Describe(fields));
  // The open document is not the one written.
  std::vector<FillableField> own;
  // Exporting writes a new file only: the open handle still reads no fields, so the in-memory
  // document did not receive the form.
  ASSERT_TRUE(ReadFillableFields(handle, own));
  EXPECT_TRUE(own.empty());
}

TEST_F(Fillable, BadFieldListsWriteNothing) {
  Open({{612, 792, {}, 0, ""}});
  FillableField good;
  good.left = 100;
  good.top = 300;
  good.right = 500;
  good.bottom = 100;
  good.name = "box1_1";
  // Copies the valid field and applies one change, so each case differs from a valid list in a
  // single way.
  auto with = [&](auto change) {
    FillableField f = good;
    change(f);
    return f;
  };
  // Each list must be refused: a page past the one-page document, page 0, an empty name, the same
  // name twice, zero width, top below bottom, the font Arial, and quadding 3.
  const std::vector<std::vector<FillableField>> cases = {
      {with([](FillableField& f) { f.page = 2; })},
      {with([](FillableField& f) { f.page = 0; })},
      {with([](FillableField& f) { f.name.clear(); })},
      {good, good},
      {with([](FillableField& f) { f.right = f.left; })},
      {with([](FillableField& f) { f.top = f.bottom - 1; })},
      {with([](FillableField& f) { f.baseFont = "Arial"; })},
      {with([](FillableField& f) { f.quadding = 3; })},
  };
  const std::string out = folder.File("f.pdf");
  for (size_t i = 0; i < cases.size(); ++i) {
    // Streaming i into the failure message names the failing case by its index.
    EXPECT_FALSE(ExportFillablePdf(handle, out, cases[i])) << i;
  }
  // A handle offset from the open one names no document, and a path inside a folder that does not
  // exist cannot be written; both are refused.
  EXPECT_FALSE(ExportFillablePdf(handle + 1000, out, {good}));
  EXPECT_FALSE(ExportFillablePdf(handle, folder.File("missing/f.pdf"), {good}));
  // No refusal may leave anything behind: the output path is absent and the folder holds no
  // entries at all, so no partial or side file remains either.
  EXPECT_FALSE(std::filesystem::exists(out));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()), {}), 0);
}

// A form the document already has keeps its fields and its fonts' names.
TEST_F(Fillable, ExistingFormKeepsItsFieldsAndFonts) {
  // The form already has one text field whose appearance string uses resource /Helv at size 7, and
  // the form's resources map /Helv to base font Arial.
  const std::string pdf = quadrata::fixtures::MakePdfOfObjects({
      "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R] /DR << /Font << /Helv << /Type /Font "
      "/Subtype /TrueType /BaseFont /Arial >> >> >> >> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [4 0 R] >>",
      "<< /T (old) /FT /Tx /DA (/Helv 7 Tf 0 g) /Type /Annot /Subtype /Widget /Rect [10 20 110 40] /P 3 0 R "
      ">>",
  });
  handle = OpenPDFMem(pdf.data(), pdf.size());
  ASSERT_NE(handle, 0u);
  FillableField field;
  field.left = 1000;
  field.top = 3000;
  field.right = 2000;
  field.bottom = 2000;
  field.name = "box1_1";
  field.fontSize = 11;
  const std::string out = folder.File("f.pdf");
  ASSERT_TRUE(ExportFillablePdf(handle, out, {field}));
  // The old field reads back first, its rectangle in tenths of a point and its font reported as
  // Helvetica; the new field follows with size 11.
  const std::vector<std::string> expected = {
      "old p1 [100 400 1100 200] text Helvetica 7 q0 max0 ''",
      "box1_1 p1 [1000 3000 2000 2000] text Helvetica 11 q0 max0 ''",
  };
  EXPECT_EQ(Describe(ReadFile(out)), expected);
  // The new field's appearance must use a resource named /Helv1, leaving /Helv to the form's
  // existing Arial entry.
  EXPECT_NE(quadrata::test::ReadFile(out).find("/Helv1 11 Tf"), std::string::npos);
}

// Names join down the field tree, attributes are inherited, and a tree that loops back ends.
TEST(FillableRead, FieldTreeWithInheritanceAndALoop) {
  // Object 4 is a non-widget parent whose /Kids lists both its child and itself, forming the loop.
  // Its /Ff 2 sets the required flag. Object 6 is a button with flag 65536, and object 7 is a
  // signature field.
  const std::string pdf = quadrata::fixtures::MakePdfOfObjects({
      "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R 6 0 R] /DR << /Font << /F1 << /Type /Font "
      "/Subtype /Type1 /BaseFont /Times-Bold >> >> >> >> >>",
      "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
      "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [5 0 R 7 0 R] >>",
      "<< /T (parent) /FT /Tx /Ff 2 /DA (/F1 9 Tf 0 g) /V (hello) /Kids [5 0 R 4 0 R] >>",
      "<< /T (child) /Parent 4 0 R /Type /Annot /Subtype /Widget /Rect [10 20 110 40] /P 3 0 R /Q 1 >>",
      "<< /T (push) /FT /Btn /Ff 65536 /Type /Annot /Subtype /Widget /Rect [10 60 110 80] /P 3 0 R >>",
      "<< /T (signature) /FT /Sig /Type /Annot /Subtype /Widget /Rect [10 90 110 99] >>",
  });
  const uint32_t handle = OpenPDFMem(pdf.data(), pdf.size());
  ASSERT_NE(handle, 0u);
  std::vector<FillableField> fields;
  ASSERT_TRUE(ReadFillableFields(handle, fields));
  ClosePDF(handle);
  ASSERT_EQ(fields.size(), 1u);
  // Only the child is returned. Its name joins the parent's with a dot, and it takes the type,
  // required flag, font and size, and value from the parent, while /Q 1 is its own.
  EXPECT_EQ(Describe(fields[0]),
            "parent.child p1 [100 400 1100 200] text Times-Bold 9 q1 max0 required 'hello'");
}

}  // namespace
}  // namespace TamXPdf
