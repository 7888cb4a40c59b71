// CTamDC painting onto images through a y-up mapping: outlines land on exact pixels, the y-flip moves
// shapes but never turns text or images over, and font heights become the right pixel sizes.
#include "framework/tam_dc.h"

#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace quadrata {
namespace {

// Text needs a QGuiApplication (for the fonts); images alone do not.
class GuiEnvironment : public testing::Environment {
 public:
  // QGuiApplication keeps references to argc and argv, so both live as members for as long as
  // app_. The application is built once before the first test and destroyed after the last.
  void SetUp() override { app_ = std::make_unique<QGuiApplication>(argc_, argv_); }
  void TearDown() override { app_.reset(); }

 private:
  int argc_ = 1;
  // argv needs writable char pointers, hence a char array for the program name; the null entry
  // ends the list.
  char name_[12] = "tam_dc_test";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QGuiApplication> app_;
};

// The call at static initialisation hands the environment to googletest, which owns and deletes
// it. The variable exists only to force the call.
[[maybe_unused]] testing::Environment* const kGuiEnvironment =
    testing::AddGlobalTestEnvironment(new GuiEnvironment);

const QRgb kWhite = qRgb(255, 255, 255);
const QRgb kBlack = qRgb(0, 0, 0);
const QRgb kRed = qRgb(255, 0, 0);
const QRgb kGreen = qRgb(0, 255, 0);
const QRgb kBlue = qRgb(0, 0, 255);
const QString kSans = QStringLiteral("Liberation Sans");

// A 60 x 40 pixel canvas seen as 600 x 400 logical units, y up: logical (x, y) is pixel (x/10, 40 - y/10).
QImage PaintYUp(const std::function<void(CTamDC&)>& draw) {
  // Every pixel starts opaque white, so any other value read back counts as ink.
  QImage image(60, 40, QImage::Format_ARGB32);
  image.fill(kWhite);
  {
    QPainter painter(&image);
    CTamDC dc(painter);
    // Window extent 10 against viewport extent 1 divides by ten, and the -1 flips y about the
    // window origin at 400. For example, logical (100, 300) lands on pixel (10, 10) and (300, 100)
    // on (30, 30).
    dc.SetMapMode(MapMode::Anisotropic);
    dc.SetWindowOrg(0, 400);
    dc.SetWindowExt(10, 10);
    dc.SetViewportOrg(0, 0);
    dc.SetViewportExt(1, -1);
    draw(dc);
  }
  // By this line the scope has destroyed dc and then painter, so all painting has reached image.
  return image;
}

// Half-open: left and top are inside, right and bottom are not, matching device pixel ranges.
bool Inside(int x, int y, int left, int top, int right, int bottom) {
  return x >= left && x < right && y >= top && y < bottom;
}

// True on the ring of the given width just inside the rectangle; a 20 x 20 box with width 1 has 76
// such pixels.
bool OnFrame(int x, int y, int left, int top, int right, int bottom, int width) {
  return Inside(x, y, left, top, right, bottom) &&
         !Inside(x, y, left + width, top + width, right - width, bottom - width);
}

// Compares the whole ARGB value, so even a faint antialiased pixel counts as ink.
bool Ink(const QImage& image, int x, int y) { return image.pixel(x, y) != kWhite; }

struct InkBox {
  // The sentinels let the first inked pixel set every edge; with no ink, right and bottom stay -1.
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;  // right and bottom inclusive
  // Integer midpoint of the inclusive bounds; 10 and 29 give 19.
  int CentreX() const { return (left + right) / 2; }
  int CentreY() const { return (top + bottom) / 2; }
};

InkBox InkBounds(const QImage& image) {
  InkBox box;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      if (!Ink(image, x, y)) continue;
      box = {std::min(box.left, x), std::min(box.top, y), std::max(box.right, x), std::max(box.bottom, y)};
    }
  }
  return box;
}

// A per-channel tolerance of 16 lets scaled pixels pass while still telling the test colours
// apart.
bool Near(QRgb actual, QRgb expected) {
  return std::abs(qRed(actual) - qRed(expected)) <= 16 && std::abs(qGreen(actual) - qGreen(expected)) <= 16 &&
         std::abs(qBlue(actual) - qBlue(expected)) <= 16;
}

TEST(CTamDC, ColorRefBytesAreRedGreenBlueFromTheLowEnd) {
  // The lowest byte, 0x99, becomes red and the third byte, 0x33, becomes blue.
  EXPECT_EQ(ColorFromColorRef(0x00336699), QColor(0x99, 0x66, 0x33));
}

// Each shape against the colour it must leave at every pixel of the canvas.
TEST(CTamDC, ShapesCoverExactlyTheirDevicePixels) {
  struct ShapeCase {
    std::string name;
    std::function<void(CTamDC&)> draw;
    std::function<QRgb(int x, int y)> expected;
  };
  // Expected pixels follow the mapping: rectangle (100, 300)-(300, 100) covers device [10, 30) on
  // both axes, and a 30-unit pen is 3 pixels wide.
  const std::vector<ShapeCase> cases = {
      {"a zero-width pen is one pixel, right and bottom exclusive",
       [](CTamDC& dc) {
         dc.SelectPen(PenStyle::Solid, 0, Qt::black);
         dc.SelectNullBrush();
         dc.Rectangle(100, 300, 300, 100);
       },
       [](int x, int y) { return OnFrame(x, y, 10, 10, 30, 30, 1) ? kBlack : kWhite; }},
      {"a wide pen lies inside and the brush fills the rest",
       [](CTamDC& dc) {
         dc.SelectPen(PenStyle::Solid, 30, Qt::black);
         dc.SelectSolidBrush(Qt::red);
         dc.Rectangle(100, 300, 300, 100);
       },
       [](int x, int y) {
         // The 3-pixel ring lies inside the box; the red brush shows only in the 14 x 14 pixels
         // within it.
         return OnFrame(x, y, 10, 10, 30, 30, 3) ? kBlack : Inside(x, y, 10, 10, 30, 30) ? kRed : kWhite;
       }},
      {"a filled rectangle held y-up",
       [](CTamDC& dc) {
         // Logical y 350 and 250 map to device rows 5 and 15, so the fill covers rows 5 to 14 and
         // columns 5 to 54.
         dc.FillRect({50, 350, 550, 250}, Qt::blue);
       },
       [](int x, int y) { return Inside(x, y, 5, 5, 55, 15) ? kBlue : kWhite; }},
      {"a frame is one pixel inside its rectangle",
       [](CTamDC& dc) {
         dc.FrameRect({100, 100, 300, 300}, Qt::green);
       },
       [](int x, int y) { return OnFrame(x, y, 10, 10, 30, 30, 1) ? kGreen : kWhite; }},
      {"a line leaves out its end point",
       [](CTamDC& dc) {
         dc.MoveTo(100, 200);
         dc.LineTo(300, 200);
       },
       [](int x, int y) { return y == 20 && x >= 10 && x < 30 ? kBlack : kWhite; }},
      {"a line up the page runs up the device",
       [](CTamDC& dc) {
         // The line runs from device row 30 up to row 10; the omitted end point is row 10, so rows
         // 11 to 30 carry ink.
         dc.MoveTo(100, 100);
         dc.LineTo(100, 300);
       },
       [](int x, int y) { return x == 10 && y > 10 && y <= 30 ? kBlack : kWhite; }},
      {"a polyline leaves out only its last point",
       [](CTamDC& dc) {
         // The device path is (10, 10) to (30, 10) to (30, 30). The corner (30, 10) is inked
         // because it starts the second segment; (30, 30) is the omitted last point.
         const DcPoint points[] = {{100, 300}, {300, 300}, {300, 100}};
         dc.Polyline(points);
       },
       [](int x, int y) {
         return (y == 10 && x >= 10 && x <= 30) || (x == 30 && y >= 10 && y < 30) ? kBlack : kWhite;
       }},
      {"a clip holds until it is reset",
       [](CTamDC& dc) {
         // The clip covers device columns 0 to 19. After ResetClip, the red fill reaches columns
         // 40 to 59, and columns 20 to 39 stay white.
         dc.SetClipRect({0, 400, 200, 0});
         dc.FillRect({0, 400, 600, 0}, Qt::black);
         dc.ResetClip();
         dc.FillRect({400, 400, 600, 0}, Qt::red);
       },
       [](int x, int) { return x < 20    ? kBlack
                               : x >= 40 ? kRed
                                         : kWhite; }},
  };
  for (const ShapeCase& c : cases) {
    QImage image = PaintYUp(c.draw);
    int wrong = 0;
    // The wrong < 5 bound stops each case after five failing pixels.
    for (int y = 0; y < image.height() && wrong < 5; ++y) {
      for (int x = 0; x < image.width() && wrong < 5; ++x) {
        // Forcing alpha to 255 compares colour only, since every expectation is an opaque qRgb
        // value.
        QRgb actual = image.pixel(x, y) | 0xFF000000u;
        if (actual != c.expected(x, y)) {
          ++wrong;
          ADD_FAILURE() << c.name << ": pixel (" << x << ", " << y << ") is " << std::hex << actual;
        }
      }
    }
  }
}

TEST(CTamDC, ADottedOutlineStaysOnTheFrame) {
  QImage image = PaintYUp([](CTamDC& dc) {
    dc.SelectPen(PenStyle::Dot, 0, Qt::black);
    dc.SelectNullBrush();
    dc.Rectangle(100, 300, 300, 100);
  });
  int inked = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      // Every inked pixel must lie on the one-pixel frame; inked counts those that do.
      bool frame = OnFrame(x, y, 10, 10, 30, 30, 1);
      EXPECT_TRUE(frame || !Ink(image, x, y)) << x << ", " << y;
      inked += frame && Ink(image, x, y);
    }
  }
  EXPECT_GT(inked, 76 / 4);  // the frame has 76 pixels: dots, with gaps between them
  // Fewer than all 76 shows that gaps exist, so the pen did not draw solid.
  EXPECT_LT(inked, 76);
}

TEST(CTamDC, AnEllipseTouchesTheSidesOfItsBoxFromInside) {
  QImage image = PaintYUp([](CTamDC& dc) {
    dc.SelectPen(PenStyle::Solid, 0, Qt::black);
    dc.SelectSolidBrush(Qt::red);
    dc.Ellipse(100, 300, 300, 100);
  });
  InkBox ink = InkBounds(image);
  // Ink spans 10 to 29 on both axes, so the outline stays inside the right and bottom edges, as a
  // rectangle's does.
  EXPECT_EQ(ink.left, 10);
  EXPECT_EQ(ink.top, 10);
  EXPECT_EQ(ink.right, 29);
  EXPECT_EQ(ink.bottom, 29);
  // The box corner stays white because the curve leaves it, while the centre shows the red brush.
  EXPECT_FALSE(Ink(image, 10, 10));
  EXPECT_EQ(image.pixel(20, 20), kRed);
}

TEST(CTamDC, AnImageIsNotTurnedOver) {
  QImage picture(2, 2, QImage::Format_ARGB32);
  picture.setPixel(0, 0, kRed);
  picture.setPixel(1, 0, kGreen);
  picture.setPixel(0, 1, kBlue);
  picture.setPixel(1, 1, kBlack);
  // The 2 x 2 picture is scaled to device [10, 30) on both axes; samples sit near its corners,
  // away from blended middles.
  QImage image = PaintYUp([&](CTamDC& dc) { dc.DrawImage(picture, {100, 300, 300, 100}); });
  // Red, the picture's top row, must appear at the device top even though logical y grows upward.
  EXPECT_TRUE(Near(image.pixel(11, 11), kRed));
  EXPECT_TRUE(Near(image.pixel(28, 11), kGreen));
  EXPECT_TRUE(Near(image.pixel(11, 28), kBlue));
  EXPECT_TRUE(Near(image.pixel(28, 28), kBlack));
  // The pixels just outside the target box stay white.
  EXPECT_EQ(image.pixel(9, 9), kWhite);
  EXPECT_EQ(image.pixel(30, 30), kWhite);
}

TEST(CTamDC, TextIsUpright) {
  QImage image = PaintYUp([](CTamDC& dc) {
    // A height of 300 logical units is 30 pixels under this mapping.
    dc.SelectFont(kSans, 300, false, false, false);
    dc.DrawText(QStringLiteral("L"), {0, 400, 600, 0}, kDtCenter | kDtVCenter | kDtSingleLine);
  });
  std::vector<int> perRow(image.height()), perColumn(image.width());
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      perRow[y] += Ink(image, x, y);
      perColumn[x] += Ink(image, x, y);
    }
  }
  InkBox ink = InkBounds(image);
  // Makes sure text was drawn at a real size before its shape is read.
  ASSERT_GT(ink.bottom - ink.top, 15);
  // The foot of the L is its widest row and lies at the bottom; the stem is its tallest column, at the left.
  auto widestRow = std::max_element(perRow.begin(), perRow.end()) - perRow.begin();
  auto tallestColumn = std::max_element(perColumn.begin(), perColumn.end()) - perColumn.begin();
  // The widest row must fall in the bottom quarter of the ink; if the L were flipped vertically,
  // its foot would be at the top.
  EXPECT_GT(widestRow, ink.bottom - (ink.bottom - ink.top) / 4);
  // The stem must lie left of centre; if the L were mirrored, the stem would be on the right.
  EXPECT_LT(tallestColumn, ink.CentreX());
}

TEST(CTamDC, TextOutMatchesTextPaintedInDeviceCoordinates) {
  QImage throughDc = PaintYUp([](CTamDC& dc) {
    // A height of 150 logical units is 15 pixels, matching the reference font's pixel size below.
    dc.SelectFont(kSans, 150, false, false, false);
    // Transparent mode keeps a background fill out of the image, since the reference paints none.
    dc.SetBkMode(BkMode::Transparent);
    // Logical (50, 350) is device (5, 5). The reference sets its baseline at 5 plus the ascent, so
    // TextOut must take its point as the top of the text cell.
    dc.TextOut(50, 350, QStringLiteral("Lg"));
  });
  QImage direct(throughDc.size(), QImage::Format_ARGB32);
  direct.fill(kWhite);
  {
    QFont font(kSans);
    font.setPixelSize(15);
    QPainter painter(&direct);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QPoint(5, 5 + QFontMetrics(font).ascent()), QStringLiteral("Lg"));
  }
  // Two all-white images would compare equal, so first check that some ink reached past column 0.
  EXPECT_GT(InkBounds(throughDc).right, 0);
  // Compares every pixel exactly, not just the ink bounds.
  EXPECT_TRUE(throughDc == direct);
}

TEST(CTamDC, DrawTextAlignsWithinTheDeviceRectangle) {
  struct AlignCase {
    uint32_t flags;
    int third;     // of the box's width: 0 left, 1 middle, 2 right
    int rowThird;  // of its height: 0 top, 1 middle, 2 bottom
  };
  const AlignCase cases[] = {
      {kDtLeft | kDtTop, 0, 0},     {kDtCenter | kDtTop, 1, 0},     {kDtRight | kDtTop, 2, 0},
      {kDtLeft | kDtVCenter, 0, 1}, {kDtCenter | kDtVCenter, 1, 1}, {kDtRight | kDtVCenter, 2, 1},
      {kDtLeft | kDtBottom, 0, 2},  {kDtCenter | kDtBottom, 1, 2},  {kDtRight | kDtBottom, 2, 2},
  };
  for (const AlignCase& c : cases) {
    // The box is device [10, 50) x [5, 35): thirds of 13.3 columns and 10 rows.
    QImage image = PaintYUp([&](CTamDC& dc) {
      dc.SelectFont(kSans, 100, false, false, false);
      // At 100 logical units the font is 10 pixels tall, well inside the 30-row box.
      dc.DrawText(QStringLiteral("H"), {100, 350, 500, 50}, c.flags | kDtSingleLine);
    });
    InkBox ink = InkBounds(image);
    // Tags each failure with the flags of its case.
    SCOPED_TRACE(c.flags);
    EXPECT_GE(ink.left, 10);
    EXPECT_LT(ink.right, 50);
    EXPECT_GE(ink.top, 5);
    EXPECT_LT(ink.bottom, 35);
    // The ink centre's offset is scaled to thirds. A centre at column 30 gives (30 - 10) * 3 / 40
    // = 1, the middle third; a centre at row 32 gives 27 * 3 / 30 = 2, the bottom.
    EXPECT_EQ((ink.CentreX() - 10) * 3 / 40, c.third);
    EXPECT_EQ((ink.CentreY() - 5) * 3 / 30, c.rowThird);
  }
}

TEST(CTamDC, AnOpaqueBackgroundFillsTheTextCell) {
  for (BkMode mode : {BkMode::Opaque, BkMode::Transparent}) {
    QImage image = PaintYUp([&](CTamDC& dc) {
      dc.SelectFont(kSans, 150, false, false, false);
      dc.SetBkMode(mode);
      dc.SetBkColor(Qt::yellow);
      dc.TextOut(50, 350, QStringLiteral("x"));
    });
    // Pixel (5, 5) is the top-left corner of the cell at logical (50, 350), and its colour comes
    // from the background alone. Pixel (4, 4) lies just outside the cell.
    EXPECT_EQ(image.pixel(5, 5), mode == BkMode::Opaque ? qRgb(255, 255, 0) : kWhite);
    EXPECT_EQ(image.pixel(4, 4), kWhite);
  }
}

TEST(CTamDC, NarrowTextIsLatin1) {
  // A generic lambda, so each call passes its argument's own type and picks that DrawText
  // overload.
  auto paint = [](auto text) {
    return PaintYUp([&](CTamDC& dc) {
      dc.SelectFont(kSans, 200, false, false, false);
      dc.DrawText(text, {0, 400, 600, 0}, kDtLeft | kDtTop);
    });
  };
  // The narrow string holds one byte per character, and the other string is decoded from the UTF-8
  // bytes of the same characters. Equal images show that the narrow overload reads its bytes as
  // Latin-1.
  EXPECT_TRUE(paint(std::string("\xC9t\xE9")) == paint(QString::fromUtf8("\xC3\x89t\xC3\xA9")));
}

TEST(CTamDC, FontHeightsBecomePixelSizesThroughTheMapping) {
  struct FontCase {
    int32_t heightLogical;
    int32_t pixelsPerInch;
    int expectedPixels;
  };
  const FontCase cases[] = {
      {120, 100, 17},   // 12 pt at 100 pixels per inch is 16.67 pixels
      {-120, 100, 17},  // the sign of a GDI height only chooses cell or character height
      {120, 200, 33},   // the mapping of the moment counts, not the one the font was selected under
      {1, 100, 1},
  };
  for (const FontCase& c : cases) {
    // Each case builds its own image, painter and dc, so no mapping or font carries over between
    // cases.
    QImage image(10, 10, QImage::Format_ARGB32);
    QPainter painter(&image);
    CTamDC dc(painter);
    // The font is selected before any mapping exists, so RealizedFont must size it from the
    // mapping in force when it is asked.
    dc.SelectFont(std::string("Liberation Sans"), c.heightLogical, true, false, false);
    dc.SetMapMode(MapMode::Anisotropic);
    dc.SetWindowOrg(0, 7920);
    // With 720 window units per pixelsPerInch pixels, a height h becomes h * ppi / 720 pixels,
    // rounded. 120 * 100 / 720 = 16.67 gives 17, 120 * 200 / 720 = 33.3 gives 33, and 1 * 100 /
    // 720 = 0.14 still gives 1.
    dc.SetWindowExt(720, 720);
    dc.SetViewportExt(c.pixelsPerInch, -c.pixelsPerInch);
    EXPECT_EQ(dc.RealizedFont().pixelSize(), c.expectedPixels) << c.heightLogical << " " << c.pixelsPerInch;
    // The bold argument passed to SelectFont must survive realisation.
    EXPECT_TRUE(dc.RealizedFont().bold());
  }
}

TEST(CTamDC, ThePainterIsHandedBackAsItCame) {
  QImage image(10, 10, QImage::Format_ARGB32);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::red);
  {
    // The dc changes the pen and paints while it lives; once it is destroyed, the painter's own
    // pen and render hints must be back.
    CTamDC dc(painter);
    dc.SelectPen(PenStyle::Dash, 0, Qt::blue);
    dc.Ellipse(0, 0, 5, 5);
  }
  EXPECT_TRUE(painter.testRenderHint(QPainter::Antialiasing));
  EXPECT_EQ(painter.pen().color(), QColor(Qt::red));
}

}  // namespace
}  // namespace quadrata
