/*
 * Builds a small PDF in memory whose cross-reference table gives each object's true byte offset.
 * MakeMinimalPdfPages first renders every object as text: catalog 1, page tree 2, then for page i
 * a page dictionary numbered 3+2i and its content stream numbered 4+2i. It then concatenates the
 * objects while recording their offsets, and appends the xref table and trailer. MakeMinimalPdf is
 * a shortcut for blank pages of given sizes that share one rotation.
 */
#include "support/minimal_pdf.h"

#include <cstdio>

namespace quadrata::test {

namespace {

// "%.4g" keeps four significant digits, so 612 prints as "612" and 595.276 as "595.3".
std::string Number(double value) {
  char text[64];
  std::snprintf(text, sizeof text, "%.4g", value);
  return text;
}

}  // namespace

std::string MakeMinimalPdfPages(const std::vector<MinimalPdfPage>& pages) {
  // Objects: 1 catalog, 2 page tree, then a page object and its content stream per page.
  std::vector<std::string> objects;
  std::string kids;
  for (size_t i = 0; i < pages.size(); ++i) {
    // Each page's object number is 3+2i, so two pages give "3 0 R 5 0 R ".
    kids += std::to_string(3 + 2 * i) + " 0 R ";
  }
  objects.push_back("<< /Type /Catalog /Pages 2 0 R >>");
  objects.push_back("<< /Type /Pages /Kids [ " + kids + "] /Count " + std::to_string(pages.size()) + " >>");
  for (size_t i = 0; i < pages.size(); ++i) {
    const MinimalPdfPage& page = pages[i];
    std::string dict = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + Number(page.widthPt) + " " +
                       Number(page.heightPt) + "]";
    // A crop box is written only when it has exactly four numbers; any other size is ignored.
    if (page.cropBox.size() == 4) {
      dict += " /CropBox [" + Number(page.cropBox[0]) + " " + Number(page.cropBox[1]) + " " +
              Number(page.cropBox[2]) + " " + Number(page.cropBox[3]) + "]";
    }
    if (page.rotate != 0) {
      dict += " /Rotate " + std::to_string(page.rotate);
    }
    dict += " /Resources << >> /Contents " + std::to_string(4 + 2 * i) + " 0 R >>";
    objects.push_back(dict);
    // Length counts only the content bytes, not the newline added before endstream.
    objects.push_back("<< /Length " + std::to_string(page.content.size()) + " >>\nstream\n" + page.content +
                      "\nendstream");
  }

  // The header is followed by a comment line of bytes above 0x7F, as PDF files conventionally
  // carry.
  std::string pdf = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < objects.size(); ++i) {
    // The offset is taken before "N 0 obj" is appended, so it points at the object's first byte,
    // where an xref entry must point.
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  // Entry 0 is the head of the free list, which is why the count is objects + 1, e.g. 4 for a
  // single page.
  pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char line[24];
    // Each entry is exactly 20 bytes, e.g. offset 15 gives "0000000015 00000 n \n", as the
    // fixed-width xref format requires.
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  // startxref carries the offset of the "xref" keyword, recorded before the table was appended.
  pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
  return pdf;
}

std::string MakeMinimalPdf(const std::vector<std::pair<double, double>>& pageSizesPt, int rotate) {
  std::vector<MinimalPdfPage> pages;
  for (const auto& [width, height] : pageSizesPt) {
    MinimalPdfPage page;
    page.widthPt = width;
    page.heightPt = height;
    page.rotate = rotate;
    pages.push_back(page);
  }
  return MakeMinimalPdfPages(pages);
}

}  // namespace quadrata::test
