#pragma once

#include <cstdint>
#include <vector>

// What a print job decides before any page is drawn: the paper and orientation of each page, the
// resolution, the copies and the pages. Plain values only, so every rule is testable without a printer.
namespace quadrata {

enum class PaperKind { Letter, Legal };
enum class PaperOrientation { Portrait, Landscape };

struct PaperChoice {
  PaperKind paper = PaperKind::Letter;
  PaperOrientation orientation = PaperOrientation::Portrait;
  friend bool operator==(const PaperChoice&, const PaperChoice&) = default;
};

// The paper a page of widthPt x heightPt points prints on: narrower than 613 points is portrait, on
// letter paper up to 792 points high and legal paper beyond; wider is landscape, on letter paper up to
// 792 points wide and legal paper beyond.
PaperChoice PaperForPage(int32_t widthPt, int32_t heightPt);

// Follows the paper in the printer page by page. The legal-paper prompt belongs to a change onto legal
// paper only, so a run of legal pages asks once.
class PaperTracker {
 public:
  explicit PaperTracker(PaperChoice current) : current_(current) {}
  struct Step {
    bool changed = false;      // the printer must be set to the new paper
    bool promptLegal = false;  // the user must insert legal paper now
  };
  Step Next(PaperChoice wanted);
  PaperChoice Current() const { return current_; }

 private:
  PaperChoice current_;
};

// Highest resolution a job is printed at; page images beyond it only cost time and memory.
inline constexpr int32_t kMaxPrintDpi = 600;

// The resolution to print at: the current one when it is at most 600 dots per inch, else 600 when the
// printer offers it, else the smallest offered resolution of at least 600 below the current one, else
// (nothing fits) the current one.
int32_t CapPrintResolution(int32_t currentDpi, const std::vector<int32_t>& offeredDpi);

// Copies the job prints itself: the dialog's count times the printer's own, each at least one.
int32_t TotalCopies(int32_t dialogCopies, int32_t deviceCopies);

enum class PrintRangeKind { All, Pages, Selection };

struct PageSpan {
  int32_t first = 0;  // 1-based; 0 when nothing is to be printed
  int32_t last = 0;
  int32_t Count() const { return first > 0 ? last - first + 1 : 0; }
  friend bool operator==(const PageSpan&, const PageSpan&) = default;
};

// The pages to print: all of them, the chosen pages kept inside the form (to and from exchanged when
// given backwards), or the current page alone for a selection.
PageSpan ResolvePageSpan(int32_t pageCount, PrintRangeKind kind, int32_t from, int32_t to,
                         int32_t currentPage);

}  // namespace quadrata
