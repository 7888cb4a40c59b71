// Boxes, samples, symbols and the grid painted offscreen through the page view's y-up mapping: one
// pixel is ten logical units, so logical (x, y) is pixel (x / 10, 792 - y / 10).
#include "view/field_renderer.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <functional>
#include <string>

#include "framework/tam_dc.h"
#include "model/field.h"
#include "view/barcode_symbol.h"
#include "view/font_metrics_cache.h"

namespace quadrata {
namespace {

constexpr int kWidth = 612;
constexpr int kHeight = 792;

// Fonts need an application object. It is made when the tests run (listing them needs no display) and
// never destroyed, as Qt's teardown at exit would crash.
class GuiEnvironment : public testing::Environment {
 public:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "field_renderer_test";
    static char* argv[] = {name, nullptr};
    static auto* app = new QGuiApplication(argc, argv);
    ASSERT_NE(app, nullptr);
  }
};

[[maybe_unused]] testing::Environment* const kGuiEnvironment =
    testing::AddGlobalTestEnvironment(new GuiEnvironment);

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);

QImage Paint(const std::function<void(CTamDC&)>& draw) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  image.fill(kWhite);
  {
    QPainter painter(&image);
    CTamDC dc(painter);
    dc.SetMapMode(MapMode::Anisotropic);
    dc.SetWindowOrg(0, 0);
    dc.SetWindowExt(6120, 7920);
    dc.SetViewportOrg(0, kHeight);
    dc.SetViewportExt(kWidth, -kHeight);
    draw(dc);
  }
  return image;
}

int Row(int32_t y) { return kHeight - y / 10; }

// Pixels inside `area` that are not white.
int InkIn(const QImage& image, const QRect& area) {
  int ink = 0;
  const QRect clipped = area.intersected(image.rect());
  for (int y = clipped.top(); y <= clipped.bottom(); ++y) {
    for (int x = clipped.left(); x <= clipped.right(); ++x) ink += image.pixel(x, y) != kWhite ? 1 : 0;
  }
  return ink;
}

// Non-white pixels anywhere but inside `area`.
int InkOutside(const QImage& image, const QRect& area) {
  return InkIn(image, image.rect()) - InkIn(image, area);
}

// A box 200 x 50 points: pixels 100-299 across, rows 592-641.
Text MakeText(const std::string& name, int32_t justification) {
  Text text;
  text.ref = name;
  text.justification = justification;
  text.fontName = "Arial";
  text.rect = {1000, 2000, 3000, 1500};
  return text;
}

TEST(FieldRendererTest, DesignOutlinesTakeTheJustificationColourAndLabelsTheirAnchor) {
  struct Case {
    int32_t justification;
    QRgb outline;
    QRect labelSide;  // the interior strip by the anchor, where the label must be
    QRect otherSide;
  };
  const QRect leftStrip(101, 620, 60, 21);
  const QRect rightStrip(239, 620, 60, 21);
  const Case cases[] = {
      {0, qRgb(0, 0, 255), leftStrip, rightStrip},
      {1, qRgb(255, 0, 0), rightStrip, leftStrip},
      {3, qRgb(0, 192, 0), rightStrip, leftStrip},
      {4, qRgb(0, 100, 0), rightStrip, leftStrip},
  };
  for (const Case& c : cases) {
    FontMetricsCache metrics;
    const Text text = MakeText("total", c.justification);
    const QImage image = Paint([&](CTamDC& dc) { DrawField(dc, metrics, text, 10, 0, 0, 1, 0); });
    SCOPED_TRACE(c.justification);
    EXPECT_EQ(image.pixel(100, 600), c.outline);  // left edge
    EXPECT_EQ(image.pixel(299, 600), c.outline);  // right edge, the last column inside
    EXPECT_EQ(image.pixel(200, 592), c.outline);  // top edge
    EXPECT_EQ(image.pixel(200, 641), c.outline);  // bottom edge
    EXPECT_EQ(image.pixel(99, 600), kWhite);
    EXPECT_EQ(image.pixel(300, 600), kWhite);
    EXPECT_EQ(image.pixel(200, 591), kWhite);
    EXPECT_EQ(image.pixel(200, 642), kWhite);
    EXPECT_GT(InkIn(image, c.labelSide), 0);
    EXPECT_EQ(InkIn(image, c.otherSide), 0);
    EXPECT_EQ(InkIn(image, QRect(101, 593, 198, 20)), 0);  // the top of the box stays clear
  }
}

TEST(FieldRendererTest, LabelStyleThreeShowsTheNumberAndBarcodesShowNone) {
  FontMetricsCache metrics;
  Barcode barcode;
  barcode.barcodeType = kQrCode;
  barcode.ref = "box4_1";
  barcode.rect = {1000, 2000, 3000, 1500};
  const QImage numbered = Paint([&](CTamDC& dc) { DrawField(dc, metrics, barcode, 10, 3, 0, 1, 6); });
  EXPECT_EQ(numbered.pixel(100, 600), qRgb(255, 128, 0));
  EXPECT_EQ(InkIn(numbered, QRect(101, 593, 198, 48)), 0);
  const QImage named = Paint([&](CTamDC& dc) { DrawField(dc, metrics, barcode, 10, 0, 0, 1, 6); });
  EXPECT_GT(InkIn(named, QRect(101, 625, 60, 16)), 0);
}

TEST(FieldRendererTest, CheckBoxesAndMultiLineBoxesCarryAMark) {
  FontMetricsCache metrics;
  Text plain = MakeText("box1", 1);  // label style 4 leaves a "box" name without a label
  Text checkbox = plain;
  checkbox.checkbox = true;
  Text multiline = plain;
  multiline.multiline = true;
  const QRect interior(101, 593, 198, 48);
  const auto inkFor = [&](const Text& text) {
    return InkIn(Paint([&](CTamDC& dc) { DrawField(dc, metrics, text, 10, 4, 0, 1, 0); }), interior);
  };
  EXPECT_EQ(inkFor(plain), 0);
  const int check = inkFor(checkbox);
  EXPECT_GT(check, 0);
  EXPECT_EQ(InkIn(Paint([&](CTamDC& dc) { DrawField(dc, metrics, checkbox, 10, 4, 0, 1, 0); }),
                  QRect(285, 628, 14, 13)),
            check);  // right-justified: the mark ends at the right edge, on the bottom
  EXPECT_GT(inkFor(multiline), 0);
}

TEST(FieldRendererTest, TextAlignTicksReachBeyondTheEdges) {
  FontMetricsCache metrics;
  Text text = MakeText("total", 0);
  text.fontName = "Courier New";
  const FontMetricsEntry& entry = metrics.Get("Courier New", 100, false, false);
  const int tickRow = Row(1500 + entry.descent);
  const QRgb blue = qRgb(0, 0, 255);

  const QImage beyondEnd = Paint([&](CTamDC& dc) { DrawField(dc, metrics, text, 10, 3, 2, 1, 0); });
  EXPECT_EQ(beyondEnd.pixel(303, tickRow), blue);  // an "X" (6 pixels) past the right edge
  EXPECT_EQ(beyondEnd.pixel(308, tickRow), kWhite);
  EXPECT_EQ(beyondEnd.pixel(95, tickRow), kWhite);

  const QImage beyondStart = Paint([&](CTamDC& dc) { DrawField(dc, metrics, text, 10, 3, 1, 2, 0); });
  EXPECT_EQ(beyondStart.pixel(90, tickRow), blue);  // two "X" past the left edge
  EXPECT_EQ(beyondStart.pixel(86, tickRow), kWhite);

  const QImage above = Paint([&](CTamDC& dc) { DrawField(dc, metrics, text, 10, 3, 4, 1, 0); });
  EXPECT_GT(InkIn(above, QRect(100, 583, 10, 8)), 0);  // up to a font height above the top
  EXPECT_EQ(InkIn(above, QRect(0, 0, kWidth, 581)), 0);

  const QImage none = Paint([&](CTamDC& dc) { DrawField(dc, metrics, text, 10, 3, 0, 1, 0); });
  EXPECT_EQ(InkOutside(none, QRect(100, 592, 200, 50)), 0);
}

TEST(FieldRendererTest, ValidationFillsBoxesWithRulesAndReadOnlyBoxes) {
  Text required = MakeText("a", 0);
  required.required = true;
  Text withRule = MakeText("b", 0);
  withRule.regex = "[0-9]+";
  Text readOnly = MakeText("c", 0);
  readOnly.editable = false;
  const Text free = MakeText("d", 0);
  struct Case {
    const Text* text;
    QRgb fill;
  };
  const Case cases[] = {
      {&required, qRgb(255, 0, 255)}, {&withRule, qRgb(255, 0, 255)}, {&readOnly, qRgb(255, 194, 14)}};
  for (const Case& c : cases) {
    const QImage image = Paint([&](CTamDC& dc) { DrawValidation(dc, *c.text); });
    EXPECT_EQ(image.pixel(200, 615), c.fill) << c.text->ref;
    EXPECT_EQ(image.pixel(100, 615), kBlack) << c.text->ref;
  }
  EXPECT_EQ(InkIn(Paint([&](CTamDC& dc) { DrawValidation(dc, free); }), QRect(0, 0, kWidth, kHeight)), 0);
}

TEST(FieldRendererTest, FontsModeShowsLockedFontsGreen) {
  Text locked = MakeText("a", 0);
  locked.fontLocked = true;
  const Text unlocked = MakeText("b", 0);
  Text hidden = MakeText("c", 0);
  hidden.visible = false;
  CID cid;
  cid.ref = "cid";
  cid.rect = locked.rect;
  EXPECT_EQ(Paint([&](CTamDC& dc) { DrawFonts(dc, locked); }).pixel(200, 615), qRgb(0, 255, 0));
  EXPECT_EQ(Paint([&](CTamDC& dc) { DrawFonts(dc, unlocked); }).pixel(200, 615), qRgb(255, 255, 0));
  EXPECT_EQ(Paint([&](CTamDC& dc) { DrawFonts(dc, cid); }).pixel(200, 615), qRgb(255, 255, 0));
  EXPECT_EQ(Paint([&](CTamDC& dc) { DrawFonts(dc, hidden); }).pixel(200, 615), kWhite);
}

TEST(FieldRendererTest, JustificationModeFillsByJustification) {
  const int32_t justifications[] = {0, 1, 2, 3, 4};
  const QRgb fills[] = {qRgb(153, 216, 234), qRgb(255, 0, 0), qRgb(255, 0, 255), qRgb(0, 192, 0),
                        qRgb(0, 100, 0)};
  for (int i = 0; i < 5; ++i) {
    const Text text = MakeText("box9_9", justifications[i]);
    const QImage image = Paint([&](CTamDC& dc) { DrawJustification(dc, text, 10); });
    EXPECT_EQ(image.pixel(200, 600), fills[i]) << justifications[i];
    EXPECT_EQ(image.pixel(100, 600), kBlack) << justifications[i];
  }
}

// A Courier box six "X" wide: each character is 6 pixels, and the box ends at pixel 136.
struct DecimalSample {
  QImage image;
  int bandTop;
  int bandBottom;
};

DecimalSample PaintDecimalSample(int32_t justification) {
  Text text = MakeText("amount", justification);
  text.fontName = "Courier New";
  text.rect = {1000, 2000, 1360, 1500};
  FontMetricsCache metrics;
  QImage image = Paint([&](CTamDC& dc) { DrawSample(dc, metrics, text, "XXXXXX.XX", 10); });
  return {image, 625, 641};
}

TEST(FieldRendererTest, DecimalSamplesPutThePointAtTheRightEdge) {
  const DecimalSample sample = PaintDecimalSample(3);
  const QImage& image = sample.image;
  const int band = sample.bandBottom - sample.bandTop;
  // The last "X" fills the cell just inside the right edge, from near the top of the text down.
  EXPECT_GT(InkIn(image, QRect(130, sample.bandTop, 6, band / 2)), 0);
  // The "." stands in the first cell past the edge, low on the line only.
  EXPECT_GT(InkIn(image, QRect(136, sample.bandTop, 6, band)), 0);
  EXPECT_EQ(InkIn(image, QRect(136, 0, 6, 633)), 0);
  // Then the two decimals, and nothing further.
  EXPECT_GT(InkIn(image, QRect(142, sample.bandTop, 6, band)), 0);
  EXPECT_GT(InkIn(image, QRect(148, sample.bandTop, 6, band)), 0);
  EXPECT_EQ(InkIn(image, QRect(155, 0, kWidth - 155, kHeight)), 0);
  // The text starts six characters before the edge.
  EXPECT_GT(InkIn(image, QRect(100, sample.bandTop, 6, band)), 0);
  EXPECT_EQ(InkIn(image, QRect(0, 0, 99, kHeight)), 0);
}

TEST(FieldRendererTest, DecimalWithoutPointShowsASpaceForThePoint) {
  const DecimalSample sample = PaintDecimalSample(4);
  const int band = sample.bandBottom - sample.bandTop;
  EXPECT_EQ(InkIn(sample.image, QRect(136, 0, 6, kHeight)), 0);
  EXPECT_GT(InkIn(sample.image, QRect(130, sample.bandTop, 6, band)), 0);
  EXPECT_GT(InkIn(sample.image, QRect(142, sample.bandTop, 6, band)), 0);
}

TEST(FieldRendererTest, FieldWalkFitsTheSampleToTheBox) {
  FontMetricsCache metrics;
  Text text = MakeText("count", 0);
  text.fontName = "Courier New";
  text.rect = {1000, 2000, 1000 + 4 * 60 + 60, 1500};  // room for "X,XXX" (a comma is as wide as an X)
  BoxPaintSettings walk;
  walk.displayMode = 1;
  walk.fillStyle = 0;
  const QImage image = Paint([&](CTamDC& dc) { PaintBox(dc, metrics, text, walk, 0); });
  // "X" at 100, "," at 106 (low on the line), "X" at 112, 118 and 124; nothing after 130.
  EXPECT_GT(InkIn(image, QRect(100, 625, 6, 8)), 0);
  EXPECT_EQ(InkIn(image, QRect(106, 600, 6, 33)), 0);
  EXPECT_GT(InkIn(image, QRect(106, 633, 6, 9)), 0);
  EXPECT_GT(InkIn(image, QRect(124, 625, 6, 8)), 0);
  EXPECT_EQ(InkIn(image, QRect(131, 0, kWidth - 131, kHeight)), 0);
}

TEST(FieldRendererTest, TheCounterBoxIsNeverDrawn) {
  FontMetricsCache metrics;
  Text counter = MakeText("box1_65535", 0);
  counter.required = true;
  counter.checkbox = true;
  for (int mode = 0; mode <= 4; ++mode) {
    BoxPaintSettings settings;
    settings.displayMode = mode;
    const QImage image = Paint([&](CTamDC& dc) { PaintBox(dc, metrics, counter, settings, 0); });
    EXPECT_EQ(InkIn(image, image.rect()), 0) << "mode " << mode;
  }
  const Text other = MakeText("box1_65534", 0);
  BoxPaintSettings design;
  EXPECT_GT(InkIn(Paint([&](CTamDC& dc) { PaintBox(dc, metrics, other, design, 0); }),
                  QRect(0, 0, kWidth, kHeight)),
            0);
}

TEST(FieldRendererTest, IdentifierTextTurnsWithTheBoxAndStaysInside) {
  struct Case {
    int16_t rotate;
    QRect where;  // the strip inside the box along the edge the text stands on, at its start
  };
  // The box covers pixels 100-199 across and rows 392-591.
  const Case cases[] = {
      {0, QRect(100, 575, 62, 17)},
      {90, QRect(183, 530, 17, 62)},
      {180, QRect(138, 392, 62, 17)},
      {270, QRect(100, 392, 17, 62)},
  };
  for (const Case& c : cases) {
    CID cid;
    cid.ref = "company";
    cid.rotate = c.rotate;
    cid.fontName = "Arial";
    cid.rect = {1000, 4000, 2000, 2000};
    FontMetricsCache metrics;
    const QImage image = Paint([&](CTamDC& dc) { DrawCidSample(dc, metrics, cid, "COMPANY", 10); });
    SCOPED_TRACE(c.rotate);
    const int inside = InkIn(image, QRect(100, 392, 100, 200));
    EXPECT_GT(inside, 30);
    EXPECT_EQ(InkIn(image, c.where), inside);
  }
}

TEST(FieldRendererTest, QrSymbolsAreCrispAndStayInTheirBox) {
  Barcode barcode;
  barcode.barcodeType = kQrCode;
  barcode.ref = "box3_1";
  barcode.data = "HELLO";
  barcode.rect = {1000, 3000, 2000, 2000};  // pixels 100-199 across, rows 492-591
  FontMetricsCache metrics;
  BoxPaintSettings walk;
  walk.displayMode = 1;
  const QImage image = Paint([&](CTamDC& dc) { PaintBox(dc, metrics, barcode, walk, 0); });
  const QRect box(100, 492, 100, 100);
  EXPECT_EQ(InkOutside(image, box), 0);
  int dark = 0;
  int light = 0;
  for (int y = box.top(); y <= box.bottom(); ++y) {
    for (int x = box.left(); x <= box.right(); ++x) {
      const QRgb pixel = image.pixel(x, y);
      ASSERT_TRUE(pixel == kBlack || pixel == kWhite) << x << "," << y;
      (pixel == kBlack ? dark : light) += 1;
    }
  }
  EXPECT_GT(dark, 1000);
  EXPECT_GT(light, 1000);
  // 21 modules and a quiet zone of 4 on each side, 3 pixels a module, centred: the symbol starts at
  // 106 + 12 = 118 across and 498 + 12 = 510 down, with its finder's dark ring and light ring.
  EXPECT_EQ(image.pixel(118, 510), kBlack);
  EXPECT_EQ(image.pixel(117, 509), kWhite);
  EXPECT_EQ(image.pixel(121, 513), kWhite);
  EXPECT_EQ(image.pixel(124, 516), kBlack);
}

TEST(FieldRendererTest, AnEmptyQrBoxShowsTheSymbolOfItsName) {
  Barcode barcode;
  barcode.barcodeType = kQrCode;
  barcode.ref = "box3_1";
  barcode.rect = {1000, 3000, 2000, 2000};
  FontMetricsCache metrics;
  BoxPaintSettings justify;
  justify.displayMode = 4;
  const QImage image = Paint([&](CTamDC& dc) { PaintBox(dc, metrics, barcode, justify, 0); });
  EXPECT_GT(InkIn(image, QRect(100, 492, 100, 100)), 1000);
  barcode.barcodeType = kCode39;
  EXPECT_EQ(InkIn(Paint([&](CTamDC& dc) { PaintBox(dc, metrics, barcode, justify, 0); }),
                  QRect(0, 0, kWidth, kHeight)),
            0);
}

TEST(FieldRendererTest, GridLinesFallOnTheirRowsAndColumns) {
  const QRgb grey = qRgb(192, 192, 192);
  const DcRect wholePage{0, 7920, 6120, 0};
  const QImage image = Paint([&](CTamDC& dc) {
    DrawGrid(dc, 6120, 7920, ColorFromColorRef(kColorGridScreen), false, 10, 6, wholePage, true);
  });
  // Six lines an inch: a line every 12 pixels; ten characters an inch: a column every 7.2 pixels.
  for (int k = 1; k < 66; ++k) {
    EXPECT_EQ(image.pixel(305, 12 * k), grey) << k;
    EXPECT_EQ(image.pixel(305, 12 * k + 6), kWhite) << k;
  }
  const int columns[] = {7, 36, 72, 310, 605};
  for (int x : columns) EXPECT_EQ(image.pixel(x, 400), grey) << x;
  EXPECT_EQ(image.pixel(305, 400), kWhite);
  // Numbers suppressed: only grey and white.
  for (int y = 0; y < kHeight; y += 3) {
    for (int x = 0; x < kWidth; ++x) ASSERT_TRUE(image.pixel(x, y) == grey || image.pixel(x, y) == kWhite);
  }
}

TEST(FieldRendererTest, GridNumbersAndVisibleLimits) {
  const QRgb grey = qRgb(192, 192, 192);
  const auto darkIn = [](const QImage& image, const QRect& area) {
    int dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
      for (int x = area.left(); x <= area.right(); ++x) dark += qRed(image.pixel(x, y)) < 100 ? 1 : 0;
    }
    return dark;
  };
  const DcRect corner{0, 7920, 3000, 4000};
  const QImage screen = Paint([&](CTamDC& dc) {
    DrawGrid(dc, 6120, 7920, ColorFromColorRef(kColorGridScreen), false, 10, 6, corner, false);
  });
  // Lines stop 180 units past the visible right edge and bottom.
  EXPECT_EQ(screen.pixel(310, 12), grey);
  EXPECT_EQ(screen.pixel(320, 12), kWhite);
  EXPECT_EQ(screen.pixel(36, 400), grey);
  EXPECT_EQ(screen.pixel(36, 425), kWhite);
  // Column 1's number in the third row from the top; row 5's number in the fourth column.
  EXPECT_GT(darkIn(screen, QRect(0, 25, 7, 11)), 0);
  EXPECT_GT(darkIn(screen, QRect(22, 49, 7, 11)), 0);
  EXPECT_EQ(darkIn(screen, QRect(40, 49, 200, 11)), 0);

  const QImage printed = Paint([&](CTamDC& dc) {
    DrawGrid(dc, 6120, 7920, ColorFromColorRef(kColorGridPrint), true, 10, 6, corner, true);
  });
  EXPECT_EQ(printed.pixel(320, 12), qRgb(0, 0, 255));
  EXPECT_EQ(printed.pixel(36, 700), qRgb(0, 0, 255));
  EXPECT_GT(darkIn(printed, QRect(0, 25, 7, 11)), 0);
  // The third row from the bottom holds column numbers too.
  EXPECT_GT(darkIn(printed, QRect(0, 793 - 36, 7, 11)), 0);
}

TEST(FontMetricsCacheTest, AdvancesAreInLogicalUnitsAndAddUp) {
  FontMetricsCache metrics;
  const FontMetricsEntry& mono = metrics.Get("Courier New", 100, false, false);
  EXPECT_EQ(mono.Advance('X'), 60);
  EXPECT_EQ(mono.Advance('.'), 60);
  EXPECT_EQ(metrics.Get("Courier New", 1000, false, false).Advance('X'), 600);
  const FontMetricsEntry& sans = metrics.Get("Arial", 100, false, false);
  EXPECT_EQ(sans.Advance('X'), 67);
  EXPECT_GT(sans.widths['X'].glyph, 50);
  EXPECT_LT(sans.Advance('i'), sans.Advance('W'));
  EXPECT_LE(sans.fontBoxLeft, 0);
  EXPECT_GT(sans.ascent, sans.descent);
  EXPECT_GT(sans.descent, 0);
  EXPECT_EQ(&metrics.Get("Arial", 100, false, false), &sans);
  EXPECT_GT(metrics.Get("Arial", 100, false, true).Advance('n'), sans.Advance('n'));
  EXPECT_EQ(metrics.Size(), 4u);
}

TEST(BarcodeSymbolTest, MatricesFollowTheSymbology) {
  const ModuleMatrix qr = BarcodeMatrix(kQrCode, "HELLO");
  ASSERT_EQ(qr.width, 21);
  ASSERT_EQ(qr.height, 21);
  EXPECT_TRUE(qr.IsDark(0, 0));
  EXPECT_FALSE(qr.IsDark(1, 1));
  EXPECT_TRUE(qr.IsDark(20, 0));
  EXPECT_FALSE(qr.IsDark(20, 20));  // no finder in the bottom-right corner... of its ring
  const ModuleMatrix quiet = BarcodeMatrix(kQrCode, "HELLO", 0, true);
  EXPECT_EQ(quiet.width, 29);
  EXPECT_FALSE(quiet.IsDark(3, 3));
  EXPECT_TRUE(quiet.IsDark(4, 4));

  const std::string text(60, 'a');
  EXPECT_LT(BarcodeMatrix(kQrCode, text, 0).width, BarcodeMatrix(kQrCode, text, 3).width);
  EXPECT_EQ(BarcodeMatrix(kCode39, "BOX1").height, 1);
  EXPECT_GT(BarcodeMatrix(kPdf417, "box1").height, 1);
  EXPECT_EQ(BarcodeMatrix(kInt2of5, "1234").height, 1);
}

TEST(BarcodeSymbolTest, TextsTheSymbologyRefusesGiveNoSymbol) {
  EXPECT_TRUE(BarcodeMatrix(kQrCode, "").Empty());
  EXPECT_TRUE(BarcodeMatrix(kInt2of5, "123").Empty());
  EXPECT_TRUE(BarcodeMatrix(kInt2of5, "box1").Empty());
  EXPECT_TRUE(BarcodeMatrix(9, "123").Empty());
  const QImage image = Paint([](CTamDC& dc) {
    EXPECT_FALSE(DrawBarCode_QRCode(dc, 1000, 3000, 2000, 2000, "", 0, 0, 1, -1));
    EXPECT_FALSE(DrawBarcodeSymbol(dc, DcRect{1000, 3000, 2000, 2000}, BarcodeMatrix(kInt2of5, "1")));
  });
  EXPECT_EQ(InkIn(image, image.rect()), 0);
}

TEST(BarcodeSymbolTest, QuarterTurnsAreCounterclockwise) {
  ModuleMatrix matrix{3, 2, {1, 0, 0, 0, 0, 0}};  // dark at the top-left
  const ModuleMatrix once = RotatedMatrix(matrix, 1);
  ASSERT_EQ(once.width, 2);
  ASSERT_EQ(once.height, 3);
  EXPECT_TRUE(once.IsDark(0, 2));  // top-left goes to the bottom-left
  EXPECT_TRUE(RotatedMatrix(matrix, 2).IsDark(2, 1));
  EXPECT_TRUE(RotatedMatrix(matrix, -1).IsDark(1, 0));
  EXPECT_EQ(RotatedMatrix(matrix, 4).dark, matrix.dark);
}

TEST(BarcodeSymbolTest, LinearSymbolsRunTheFullHeight) {
  const QImage image = Paint([](CTamDC& dc) {
    EXPECT_TRUE(DrawBarcodeSymbol(dc, DcRect{1000, 3000, 3000, 2000}, BarcodeMatrix(kCode39, "BOX1")));
  });
  int barColumns = 0;
  for (int x = 100; x < 300; ++x) {
    const bool top = image.pixel(x, 492) == kBlack;
    EXPECT_EQ(image.pixel(x, 591) == kBlack, top) << x;
    barColumns += top ? 1 : 0;
  }
  EXPECT_GT(barColumns, 20);
  EXPECT_EQ(InkOutside(image, QRect(100, 492, 200, 100)), 0);
}

}  // namespace
}  // namespace quadrata
