/*
 * Tests the print-layout helpers as pure functions with plain values. They cover choosing Letter
 * or Legal paper and its orientation from a page size in points, tracking paper changes to decide
 * when to prompt about Legal paper, and picking a printer resolution near 600. They also cover
 * multiplying copy counts and resolving a print-range choice into a span of pages.
 */
#include "view/print_layout.h"

#include <gtest/gtest.h>

namespace quadrata {
namespace {

constexpr PaperChoice kLetterPortrait{PaperKind::Letter, PaperOrientation::Portrait};
constexpr PaperChoice kLetterLandscape{PaperKind::Letter, PaperOrientation::Landscape};
constexpr PaperChoice kLegalPortrait{PaperKind::Legal, PaperOrientation::Portrait};
constexpr PaperChoice kLegalLandscape{PaperKind::Legal, PaperOrientation::Landscape};

// A width over 612 turns the page to landscape even when it is taller than wide (613 x 792). Legal
// is chosen once the height in portrait, or the width in landscape, passes 792: 612 x 793 is Legal
// portrait, while 792 x 792 stays Letter landscape.
TEST(PrintLayoutTest, PaperAndOrientationFollowThePageSize) {
  struct Case {
    int32_t width, height;
    PaperChoice expected;
  };
  const Case cases[] = {
      {612, 792, kLetterPortrait},  {612, 1008, kLegalPortrait},  {792, 612, kLetterLandscape},
      {1008, 612, kLegalLandscape}, {612, 793, kLegalPortrait},   {612, 792, kLetterPortrait},
      {613, 792, kLetterLandscape}, {792, 792, kLetterLandscape}, {793, 612, kLegalLandscape},
      {595, 842, kLegalPortrait},   {842, 595, kLegalLandscape},  {200, 300, kLetterPortrait},
      {612, 14400, kLegalPortrait}, {14400, 10, kLegalLandscape},
  };
  for (const Case& c : cases) {
    const PaperChoice got = PaperForPage(c.width, c.height);
    EXPECT_EQ(got, c.expected) << c.width << " x " << c.height;
  }
}

TEST(PrintLayoutTest, TheLegalPromptComesOncePerChangeOntoLegalPaper) {
  PaperTracker tracker(kLetterPortrait);
  struct Step {
    PaperChoice wanted;
    bool changed, prompt;
  };
  // Only a change from Letter onto Legal prompts. Legal portrait to Legal landscape is a change
  // without a prompt, and repeating the current choice reports no change.
  const Step steps[] = {
      {kLetterPortrait, false, false}, {kLegalPortrait, true, true},    {kLegalPortrait, false, false},
      {kLegalLandscape, true, false},  {kLetterLandscape, true, false}, {kLetterLandscape, false, false},
      {kLegalPortrait, true, true},
  };
  int index = 0;
  for (const Step& s : steps) {
    const PaperTracker::Step got = tracker.Next(s.wanted);
    EXPECT_EQ(got.changed, s.changed) << "step " << index;
    EXPECT_EQ(got.promptLegal, s.prompt) << "step " << index;
    EXPECT_EQ(tracker.Current(), s.wanted);
    ++index;
  }
}

TEST(PrintLayoutTest, ResolutionIsCappedAt600WhereThePrinterAllows) {
  struct Case {
    int32_t current;
    std::vector<int32_t> offered;
    int32_t expected;
  };
  // Above 600, the smallest offered value of at least 600 that is still below the current one is
  // taken, whatever the order of the list. Otherwise the current value stays.
  const Case cases[] = {
      {1200, {300, 600, 1200}, 600},  // offered exactly
      {1200, {300, 720, 1200}, 720},  // the smallest at least 600 below the current one
      {2400, {1200, 720, 2400}, 720},
      {1200, {300, 1200}, 1200},  // nothing fits: left alone
      {1200, {}, 1200},
      {600, {300}, 600},  // not above the cap: untouched
      {300, {600, 1200}, 300},
      {1200, {400, 500}, 1200},
  };
  for (const Case& c : cases) EXPECT_EQ(CapPrintResolution(c.current, c.offered), c.expected) << c.current;
}

TEST(PrintLayoutTest, CopiesMultiplyAndAreNeverFewerThanOne) {
  EXPECT_EQ(TotalCopies(2, 3), 6);
  EXPECT_EQ(TotalCopies(1, 1), 1);
  EXPECT_EQ(TotalCopies(0, -4), 1);
  // Two billion times two billion does not wrap; it comes back as 1,000,000.
  EXPECT_EQ(TotalCopies(2'000'000'000, 2'000'000'000), 1'000'000) << "no overflow";
}

TEST(PrintLayoutTest, PageSpanKeepsInsideTheForm) {
  struct Case {
    int32_t pageCount;
    PrintRangeKind kind;
    int32_t from, to, current;
    PageSpan expected;
  };
  // A reversed range is swapped and a range is clipped to 1..pageCount. A range wholly past the
  // end, or a form with no pages, gives an empty span. Selection means the current page alone, and
  // an empty span when that page is 0.
  const Case cases[] = {
      {5, PrintRangeKind::All, 0, 0, 3, {1, 5}},   {5, PrintRangeKind::Pages, 2, 4, 1, {2, 4}},
      {5, PrintRangeKind::Pages, 4, 2, 1, {2, 4}}, {5, PrintRangeKind::Pages, 0, 9, 1, {1, 5}},
      {5, PrintRangeKind::Pages, 7, 9, 1, {}},     {5, PrintRangeKind::Selection, 1, 5, 3, {3, 3}},
      {5, PrintRangeKind::Selection, 1, 5, 0, {}}, {0, PrintRangeKind::All, 1, 1, 1, {}},
  };
  for (const Case& c : cases) {
    const PageSpan got = ResolvePageSpan(c.pageCount, c.kind, c.from, c.to, c.current);
    EXPECT_EQ(got, c.expected) << c.pageCount << " " << c.from << "-" << c.to;
  }
  // Count includes both ends, so pages 2 to 4 are three pages.
  EXPECT_EQ((PageSpan{2, 4}.Count()), 3);
  EXPECT_EQ(PageSpan{}.Count(), 0);
}

}  // namespace
}  // namespace quadrata
