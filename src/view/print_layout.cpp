/*
 * Decides a print job's settings from plain values: each page's paper and orientation from its
 * size in points, whether the printer must change paper and prompt for legal stock, a capped
 * resolution, a bounded copy count and the span of pages. PaperTracker keeps the paper last set,
 * so Next must be called once per page in print order.
 */
#include "view/print_layout.h"

#include <algorithm>

namespace quadrata {

namespace {
// Letter is 612 x 792 points; anything beyond it (by a rounding point) needs legal paper.
constexpr int32_t kPortraitWidthLimit = 613;
constexpr int32_t kLetterLengthLimit = 793;
}  // namespace

// The width alone picks the orientation, then the page's long side picks the paper: 612 x 1008 is
// portrait legal, and 792 x 612 is landscape letter because 792 < 793.
PaperChoice PaperForPage(int32_t widthPt, int32_t heightPt) {
  if (widthPt < kPortraitWidthLimit) {
    return {heightPt < kLetterLengthLimit ? PaperKind::Letter : PaperKind::Legal, PaperOrientation::Portrait};
  }
  return {widthPt < kLetterLengthLimit ? PaperKind::Letter : PaperKind::Legal, PaperOrientation::Landscape};
}

// An unchanged paper returns a default Step with nothing to do. The prompt fires only when moving
// from letter onto legal, so legal portrait to legal landscape changes the printer without asking
// again.
PaperTracker::Step PaperTracker::Next(PaperChoice wanted) {
  Step step;
  if (wanted == current_) return step;
  step.changed = true;
  step.promptLegal = wanted.paper == PaperKind::Legal && current_.paper != PaperKind::Legal;
  current_ = wanted;
  return step;
}

// With current 1200 and offered {300, 1200, 720}, 600 is not offered, and 720 is the smallest
// offer from 600 up that is below 1200, so the result is 720.
int32_t CapPrintResolution(int32_t currentDpi, const std::vector<int32_t>& offeredDpi) {
  if (currentDpi <= kMaxPrintDpi) return currentDpi;
  if (std::find(offeredDpi.begin(), offeredDpi.end(), kMaxPrintDpi) != offeredDpi.end()) return kMaxPrintDpi;
  int32_t best = currentDpi;
  for (int32_t dpi : offeredDpi) {
    if (dpi >= kMaxPrintDpi && dpi < best) best = dpi;
  }
  return best;
}

int32_t TotalCopies(int32_t dialogCopies, int32_t deviceCopies) {
  // A thousand copies is beyond any real job and keeps the product far from overflowing.
  constexpr int32_t kMost = 1000;
  // Each factor is clamped to 1..1000, so the product is at most 1,000,000. Dialog 0 with device 5
  // gives 5.
  return std::clamp(dialogCopies, 1, kMost) * std::clamp(deviceCopies, 1, kMost);
}

PageSpan ResolvePageSpan(int32_t pageCount, PrintRangeKind kind, int32_t from, int32_t to,
                         int32_t currentPage) {
  // An empty document yields {0, 0}, whose Count() is 0.
  if (pageCount < 1) return {};
  switch (kind) {
    case PrintRangeKind::All:
      return {1, pageCount};
    case PrintRangeKind::Selection:
      if (currentPage < 1 || currentPage > pageCount) return {};
      return {currentPage, currentPage};
    case PrintRangeKind::Pages:
      break;
  }
  // For Pages, 9 to 3 in a five-page document becomes 3..5. From 7 to 9 clips to 7..5 and returns
  // the empty span.
  if (from > to) std::swap(from, to);
  from = std::max(from, 1);
  to = std::min(to, pageCount);
  if (from > to) return {};
  return {from, to};
}

}  // namespace quadrata
