/*
 * Checks the PDF layer's output with the qpdf, pdfinfo and pdftotext tools. Each test opens a
 * two-page fixture from memory, changes it through the catalog, info and annotation calls or
 * exports a boxing template, and writes the result to a file. qpdf --check must pass, then the
 * tools' output is searched for the values that were set. Count tallies matches in qpdf's JSON so
 * that duplicate annotations would show.
 */
#include <gtest/gtest.h>

#include "fixtures/minimal_pdf.h"
#include "pdf/tam_xpdf.h"
#include "pdf/tam_xpdf_annotation.h"
#include "pdf/tam_xpdf_template.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace TamXPdf {
namespace {

using quadrata::test::HaveProgram;
using quadrata::test::RunProgram;
using quadrata::test::TempFolder;

size_t Count(const std::string& text, const std::string& what) {
  size_t count = 0;
  // The next search starts one byte after the last match, so overlapping matches are counted too.
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) {
    ++count;
  }
  return count;
}

class PdfInterop : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* tool : {"qpdf", "pdfinfo", "pdftotext"}) {
      if (!HaveProgram(tool)) {
        GTEST_SKIP() << tool << " is needed";
      }
    }
    // The first page's content fills a black 100 by 50 rectangle at 72,72, so it is not blank. The
    // second page's content is empty.
    const std::string pdf = quadrata::fixtures::MakeMinimalPdfPages(
        {{612, 792, {}, 0, "0 0 0 rg 72 72 100 50 re f"}, {612, 792, {}, 90, ""}});
    handle = OpenPDFMem(pdf.data(), pdf.size(), nullptr, nullptr);
    // A handle of 0 means the open failed; TearDown still passes it to ClosePDF.
    ASSERT_NE(handle, 0u);
  }
  void TearDown() override { ClosePDF(handle); }

  std::string WriteCurrent(const std::string& name) {
    // GetPDFBuffer is called twice: first with a null buffer to learn the size, then again to copy
    // that many bytes.
    size_t size = 0;
    EXPECT_TRUE(GetPDFBuffer(handle, nullptr, size));
    std::string bytes(size, '\0');
    EXPECT_TRUE(GetPDFBuffer(handle, bytes.data(), size));
    const std::string path = folder.File(name);
    EXPECT_TRUE(quadrata::test::WriteFile(path, bytes));
    return path;
  }

  void ExpectQpdfCheckPasses(const std::string& path) {
    const quadrata::test::ProgramResult check = RunProgram({"qpdf", "--check", path});
    EXPECT_EQ(check.exitCode, 0) << check.output;
    EXPECT_NE(check.output.find("No syntax or stream encoding errors"), std::string::npos) << check.output;
  }

  TempFolder folder;
  uint32_t handle = 0;
};

TEST_F(PdfInterop, ChangedDocumentIsAValidPdf) {
  const std::string xml = "<form ref=\"abcd1234\"/>\n<?ruby\nx = 1\n\n?>\n";
  // The catalog value is arbitrary bytes with an explicit length: here an XML element followed by
  // a processing instruction.
  ASSERT_TRUE(SetCatalogValue(handle, "/Ostrello", static_cast<uint32_t>(xml.size()), xml.data()));
  ASSERT_TRUE(SetCatalogValue(handle, "/Calibrate", 4, "true"));
  // The name contains bytes above 0x7F, and pdfinfo is asked for Latin1 so those bytes can be
  // compared directly.
  const std::string name = "Formulaire \xE9t\xE9.zip";
  ASSERT_TRUE(SetInfoString(handle, "/OriginalFilename", static_cast<uint32_t>(name.size()), name.data()));
  ASSERT_TRUE(SetAnnotation(handle, 1, 5, "first", true));
  ASSERT_TRUE(SetAnnotation(handle, 1, 6, "second", true));
  const std::string path = WriteCurrent("changed.pdf");

  ExpectQpdfCheckPasses(path);
  const quadrata::test::ProgramResult info = RunProgram({"pdfinfo", "-custom", "-enc", "Latin1", path});
  ASSERT_EQ(info.exitCode, 0) << info.output;
  const size_t key = info.output.find("OriginalFilename:");
  ASSERT_NE(key, std::string::npos) << info.output;
  // 17 is the length of "OriginalFilename:". The value starts at the first non-space after it and
  // is compared over the name's length.
  EXPECT_EQ(info.output.substr(info.output.find_first_not_of(' ', key + 17), name.size()), name);

  // Replacing the note leaves one note and one pop-up.
  const quadrata::test::ProgramResult json = RunProgram({"qpdf", "--json", path});
  ASSERT_EQ(json.exitCode, 0);
  EXPECT_EQ(Count(json.output, "\"/Subtype\": \"/Popup\""), 1u);
  EXPECT_EQ(Count(json.output, "\"/Subtype\": \"/Text\""), 1u);
  // qpdf's JSON writes text strings with a "u:" prefix, so this counts the note's contents.
  EXPECT_EQ(Count(json.output, "u:second"), 1u);
  EXPECT_EQ(Count(json.output, "u:first"), 0u);
}

TEST_F(PdfInterop, TemplateIsAValidPdfWithTheBoxNamesAsText) {
  const std::vector<TemplateBox> boxes = {
      {1, 720, 7200, 2720, 6800, "box1_1"},
      {1, 720, 6000, 2720, 5600, "entity_(name)"},
      {2, 720, 5000, 4000, 4600, "cid2_1 \xE9"},
  };
  const std::string path = folder.File("template.pdf");
  ASSERT_TRUE(ExportPDFBoxingTemplate(handle, path, boxes));
  ExpectQpdfCheckPasses(path);
  const quadrata::test::ProgramResult text = RunProgram({"pdftotext", "-enc", "Latin1", path, "-"});
  ASSERT_EQ(text.exitCode, 0) << text.output;
  for (const TemplateBox& box : boxes) {
    // Each name, including the one with a byte above 0x7F, must come back as page text from
    // pdftotext.
    EXPECT_NE(text.output.find(box.name), std::string::npos) << box.name << "\n" << text.output;
  }
}

}  // namespace
}  // namespace TamXPdf
