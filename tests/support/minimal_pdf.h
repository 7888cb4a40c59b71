#pragma once

#include <string>
#include <utility>
#include <vector>

namespace quadrata::test {

// One page of a generated test PDF: size in points, optional crop box, rotation and content stream.
struct MinimalPdfPage {
  double widthPt = 612;
  double heightPt = 792;
  std::vector<double> cropBox;  // left, bottom, right, top in points; empty for none
  int rotate = 0;
  std::string content;  // page content stream operators, e.g. "0 0 0 rg 10 10 50 50 re f"
};

// A valid PDF (correct xref offsets) with the given pages, for tests and benchmarks.
std::string MakeMinimalPdfPages(const std::vector<MinimalPdfPage>& pages);

// A valid PDF with empty pages of the given sizes (width, height in points), all rotated by `rotate`.
std::string MakeMinimalPdf(const std::vector<std::pair<double, double>>& pageSizesPt, int rotate = 0);

}  // namespace quadrata::test
