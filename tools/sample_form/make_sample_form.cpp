// Makes the bundled sample form: a one-page PDF drawn here, turned into a form file, with a few
// boxes of every kind and a calculation, saved through the same container the designer uses.
// Usage: make_sample_form OUTPUT.zip
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "base/work_files.h"
#include "document/form_file.h"
#include "fixtures/minimal_pdf.h"
#include "pdf/tam_pdf_engine.h"

using namespace quadrata;

namespace {

// Draws one page with PDF content operators: a title, five labels and four underlines, placed in
// points from the bottom-left corner. The resources bind F1, used by each Tf, to Helvetica.
std::string SamplePdf() {
  fixtures::MinimalPdfPage page;
  page.content =
      "BT /F1 18 Tf 72 720 Td (Sample Expense Form) Tj ET\n"
      "BT /F1 11 Tf 72 680 Td (Name) Tj ET\n"
      "BT /F1 11 Tf 72 650 Td (Amount) Tj ET\n"
      "BT /F1 11 Tf 72 620 Td (Tax at 7%) Tj ET\n"
      "BT /F1 11 Tf 72 590 Td (Total) Tj ET\n"
      "BT /F1 11 Tf 72 540 Td (Company identifier) Tj ET\n"
      "0.5 w 180 676 m 540 676 l S 180 646 m 540 646 l S 180 616 m 540 616 l S 180 586 m 540 586 l S\n";
  page.resources = "<< /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>";
  return fixtures::MakeMinimalPdfPages({page});
}

// Returns a Text box with the given reference and rect in Courier New; callers set everything
// else.
std::unique_ptr<Text> TextBox(const char* name, Rect rect) {
  auto t = std::make_unique<Text>();
  t->ref = name;
  t->rect = rect;
  t->fontName = "Courier New";
  return t;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_sample_form OUTPUT.zip\n");
    return 2;
  }
  const std::filesystem::path output = argv[1];
  // The process id keeps concurrent runs from sharing a scratch directory.
  const std::filesystem::path scratch =
      std::filesystem::path(TempRoot()) / ("sample-" + std::to_string(getpid()));
  std::filesystem::create_directories(scratch);
  const std::string pdfPath = (scratch / (output.stem().string() + ".pdf")).string();
  std::string formPath;
  if (!WriteWholeFile(pdfPath, SamplePdf()) || !ConvertPdfToFormFile(pdfPath, formPath)) return 1;

  FormDocument doc;
  if (OpenFormFile(doc, formPath, TamXPdf::DefaultEngine()) != OpenResult::Ok) return 1;
  doc.AppendBox(1, TextBox("box1_1", {1800, 6900, 5400, 6780}));
  auto amount = TextBox("box1_2", {1800, 6600, 3600, 6480});
  amount->justification = 3;
  // Accepts whole amounts or exactly two decimals: "12" and "12.50" match, "12.5" does not.
  amount->regex = "[0-9]+(\\.[0-9]{2})?";
  amount->description = "Enter the amount in dollars and cents";
  amount->required = true;
  doc.AppendBox(1, std::move(amount));
  auto tax = TextBox("box1_3", {1800, 6300, 3600, 6180});
  tax->justification = 3;
  // Tax and total are filled by the calculation script, so users cannot type into them.
  tax->editable = false;
  doc.AppendBox(1, std::move(tax));
  auto total = TextBox("box1_4", {1800, 6000, 3600, 5880});
  total->justification = 3;
  total->editable = false;
  total->bold = true;
  doc.AppendBox(1, std::move(total));
  auto cid = std::make_unique<CID>();
  cid->ref = "cid1_1";
  cid->cidRef = "cid";
  cid->rect = {2300, 5500, 4300, 5380};
  cid->fontName = "OCR A Extended";
  doc.AppendBox(1, std::move(cid));
  auto barcode = std::make_unique<Barcode>();
  barcode->ref = "box1_5";
  barcode->barcodeType = kQrCode;
  barcode->rect = {4600, 2200, 5400, 1400};
  doc.AppendBox(1, std::move(barcode));
  // Tax is 7% of the amount and the total is amount plus tax, each passed through $CUR. An amount
  // of 100 gives 7.0 for box1_3 and 107.0 for box1_4 before formatting.
  doc.scripts.calculations =
      "box1_3 = $CUR % (box1_2.to_f * 0.07)\n"
      "print \"box1_3\", box1_3\n"
      "box1_4 = $CUR % (box1_2.to_f + box1_3.to_f)\n"
      "print \"box1_4\", box1_4\n";
  doc.MarkDirty();
  const bool saved = SaveFormFile(doc).IsOk();
  CloseFormFile(doc);
  std::error_code error;
  // rename fails when source and destination are on different filesystems; copy_file covers that
  // case and resets error when it succeeds.
  std::filesystem::rename(formPath, output, error);
  if (error)
    std::filesystem::copy_file(formPath, output, std::filesystem::copy_options::overwrite_existing, error);
  // The scratch directory is removed whether or not the form reached its destination.
  std::filesystem::remove_all(scratch);
  return saved && !error ? 0 : 1;
}
