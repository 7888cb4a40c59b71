// The page view's three costs the user feels, each beside a reference measured in the same run:
// painting a page of 2,000 boxes against drawing the page image alone (paint_ratio), rasterising a page
// through the view's path against QtPdf alone (raster_ratio), and the designer's start-up to the first
// painted page of a 5,000-box form with a 20 MB PDF against `quadrata-cli info` plus one QtPdf raster
// (startup_ratio). Medians, so that a stray slow frame from the concurrent load does not decide.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QApplication>
#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QPdfWriter>
#include <QThreadPool>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "app/command_icons.h"
#include "app/main_frame.h"
#include "base/work_files.h"
#include "document/program_config.h"
#include "formats/xml/form_xml_writer.h"
#include "formats/zip/zip_writer.h"
#include "pdf/tam_xpdf.h"
#include "scripts/ruby/ruby_script.h"
#include "view/page_rasterizer.h"
#include "view/pdf_view.h"

using namespace quadrata;

// The designer's resources live in a static library; a program of its own must ask for them.
static void InitDesignerResources() {
  Q_INIT_RESOURCE(designer);
  Q_INIT_RESOURCE(font);
}

namespace {

constexpr int kPaintBoxes = 2000;
constexpr int kStartupBoxes = 5000;
constexpr qint64 kBigPdfBytes = 20 << 20;
constexpr double kRasterDpi = 96.0;
const QSize kViewSize(1200, 900);

// Set once by main: the folder that holds the configuration, the work folder and the generated forms.
std::string g_folder;

double Milliseconds(const std::function<void()>& work) {
  const auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> samples) {
  if (samples.empty()) return 0;
  std::sort(samples.begin(), samples.end());
  const size_t middle = samples.size() / 2;
  return samples.size() % 2 ? samples[middle] : (samples[middle - 1] + samples[middle]) / 2;
}

void Report(benchmark::State& state, const std::string& ours, const std::vector<double>& oursMs,
            const std::string& reference, const std::vector<double>& referenceMs, const std::string& ratio) {
  const double a = Median(oursMs);
  const double b = Median(referenceMs);
  state.counters[ours] = a;
  state.counters[reference] = b;
  state.counters[ratio] = b > 0 ? a / b : 0;
}

// A letter page as a form designer sees one: headings, lines of small print and the ruled cells that
// the boxes sit on, a few hundred drawing operations in all.
void DrawFormPage(QPainter& painter) {
  painter.setPen(QPen(Qt::black, 0.5));
  QFont heading(QStringLiteral("DejaVu Sans"), 14, QFont::Bold);
  QFont small(QStringLiteral("DejaVu Serif"), 7);
  painter.setFont(heading);
  painter.drawText(QPointF(40, 40), QStringLiteral("Form 1234-B  Statement of Quarterly Amounts"));
  painter.setFont(small);
  for (int line = 0; line < 90; ++line)
    painter.drawText(QPointF(40 + (line % 2) * 280, 60 + (line / 2) * 15.5),
                     QStringLiteral("%1  Amount carried from schedule %2, line %3, if any (see instructions)")
                         .arg(line + 1)
                         .arg(QChar('A' + line % 6))
                         .arg(line % 17 + 1));
  for (int cell = 0; cell < 200; ++cell) {
    const QRectF r(40 + (cell % 8) * 66, 60 + (cell / 8) * 28, 60, 12);
    if (cell % 5 == 0)
      painter.fillRect(r, QColor(230, 230, 230));
    else
      painter.drawRect(r);
  }
}

// A PDF whose first page carries DrawFormPage and whose further pages carry noise images until the
// file holds `minimumBytes`, as scanned forms do. `pages` receives the page count.
QByteArray MakePdf(qint64 minimumBytes, int* pages = nullptr) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  if (!buffer.open(QIODevice::WriteOnly)) std::abort();
  {
    QPdfWriter writer(&buffer);
    writer.setPageSize(QPageSize(QPageSize::Letter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setResolution(72);
    QPainter painter(&writer);
    DrawFormPage(painter);
    std::mt19937 rng(7);
    QImage noise(1200, 1200, QImage::Format_RGB32);
    int written = 1;
    for (; bytes.size() < minimumBytes && written < 200; ++written) {
      for (int y = 0; y < noise.height(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(noise.scanLine(y));
        for (int x = 0; x < noise.width(); ++x) row[x] = 0xFF000000u | (rng() & 0xFFFFFFu);
      }
      writer.newPage();
      painter.drawImage(QRectF(36, 36, 540, 540), noise);
    }
    if (pages) *pages = written;
  }
  return bytes;
}

// A form of one letter page per `pages`, the boxes dealt over them in a dense grid of mixed
// justification and fonts, written as the designer writes it (script, anchor rule, doc.xml).
std::string WriteForm(const std::string& name, int boxes, int pages, const QByteArray& pdf) {
  FormDocument doc;
  doc.ResetPages(pages);
  doc.formRef = "abcd1234";
  static const char* const kFonts[] = {"Arial", "Courier New", "Times New Roman", "OCR A Extended"};
  constexpr int kColumns = 25;
  for (int i = 0; i < boxes; ++i) {
    const int page = 1 + i % pages;
    const int slot = i / pages;
    auto text = std::make_unique<Text>();
    text->ref = "box" + std::to_string(page) + "_" + std::to_string(slot + 1);
    text->justification = i % 5;
    text->fontName = kFonts[i % 4];
    text->fontSize = 8;
    text->data = i % 3 ? "" : "1,234.56";
    const int left = 60 + (slot % kColumns) * 240;
    const int top = 7860 - (slot / kColumns) * 97 % 7700;
    text->rect = {left, top, left + 220, top - 85};
    if (!doc.AppendBox(page, std::move(text))) std::abort();
  }
  const std::string script = BuildRubyScript(doc, false);
  doc.ApplyAnchorRule();
  const std::string xml = BuildFormXml(doc);
  const std::string path = g_folder + name;
  ZipWriter writer(path, nullptr, true);
  writer.AddFromMem(pdf.constData(), static_cast<size_t>(pdf.size()), "doc.pdf");
  writer.AddFromMem(xml.data(), xml.size(), "doc.xml");
  writer.AddFromMem(script.data(), script.size(), "doc.rb");
  if (!writer.Commit()) std::abort();
  return path;
}

// Runs the event loop until the view shows the image of its current page and zoom. A timer keeps
// the loop waking, so a rasterising that failed ends in a timeout rather than a hang.
void WaitForPage(const CPDFView& view) {
  QTimer tick;
  tick.start(50);
  QElapsedTimer waited;
  waited.start();
  while (!view.HasCurrentPageImage()) {
    if (waited.elapsed() > 120000) std::abort();
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  }
}

const QByteArray& ContentPdf() {
  static const QByteArray pdf = MakePdf(0);
  return pdf;
}

void BM_PaintPageOf2000Boxes(benchmark::State& state) {
  static const std::string form = WriteForm("Abcd1234.zip", kPaintBoxes, 1, ContentPdf());
  CPDFView view;
  view.resize(kViewSize);
  view.show();
  if (view.OpenForm(form) != OpenResult::Ok) std::abort();
  view.ViewCommand(kViewFitWidth);
  WaitForPage(view);

  const qreal ratio = view.devicePixelRatioF();
  QImage frame(view.size() * ratio, QImage::Format_ARGB32_Premultiplied);
  frame.setDevicePixelRatio(ratio);
  // The same image the view holds: the page at the view's own dpi, in the rasterizer's pixel layout.
  const double dpi = view.Geometry().RasterDpi() * ratio;
  QImage page = PageRasterizer::Rasterize(view.Document().pdfHandle.Get(), 1, dpi);
  page.setDevicePixelRatio(ratio);
  const QRect pageRect = view.PageRect();
  QImage alone(frame.size(), QImage::Format_ARGB32_Premultiplied);
  alone.setDevicePixelRatio(ratio);

  view.render(&frame);  // the first frame fills the font caches
  std::vector<double> paint;
  std::vector<double> image;
  for (auto _ : state) {
    paint.push_back(Milliseconds([&] { view.render(&frame); }));
    image.push_back(Milliseconds([&] {
      QPainter painter(&alone);
      painter.drawImage(pageRect, page);
    }));
  }
  benchmark::DoNotOptimize(frame.constBits());
  benchmark::DoNotOptimize(alone.constBits());
  Report(state, "paint_ms", paint, "image_ms", image, "paint_ratio");
  view.CloseForm();
}

void BM_RasterPageAt96Dpi(benchmark::State& state) {
  const QByteArray& pdf = ContentPdf();
  const uint32_t handle = TamXPdf::OpenPDFMem(pdf.constData(), static_cast<size_t>(pdf.size()));
  if (!handle) std::abort();
  QByteArray copy = pdf;
  QBuffer buffer(&copy);
  if (!buffer.open(QIODevice::ReadOnly)) std::abort();
  QPdfDocument qtpdf;
  qtpdf.load(&buffer);
  if (qtpdf.status() != QPdfDocument::Status::Ready) std::abort();
  const QSizeF points = qtpdf.pagePointSize(0);
  const QSize size(qRound(points.width() * kRasterDpi / 72), qRound(points.height() * kRasterDpi / 72));

  // Both first loads are left out: the view keeps its document loaded between pages.
  if (PageRasterizer::Rasterize(handle, 1, kRasterDpi).size() != size) std::abort();
  if (qtpdf.render(0, size).isNull()) std::abort();
  std::vector<double> ours;
  std::vector<double> reference;
  for (auto _ : state) {
    ours.push_back(
        Milliseconds([&] { benchmark::DoNotOptimize(PageRasterizer::Rasterize(handle, 1, kRasterDpi)); }));
    reference.push_back(Milliseconds([&] { benchmark::DoNotOptimize(qtpdf.render(0, size)); }));
  }
  Report(state, "raster_ms", ours, "qtpdf_ms", reference, "raster_ratio");
  TamXPdf::ClosePDF(handle);
}

struct StartupForm {
  std::string form;
  std::string pdf;
  qint64 pdfBytes = 0;
  int pages = 0;
};

const StartupForm& BigForm() {
  static const StartupForm made = [] {
    StartupForm f;
    int pages = 0;
    const QByteArray pdf = MakePdf(kBigPdfBytes, &pages);
    f.pdfBytes = pdf.size();
    f.pages = pages;
    f.form = WriteForm("Wxyz5678.zip", kStartupBoxes, pages, pdf);
    f.pdf = g_folder + "big.pdf";
    std::ofstream out(f.pdf, std::ios::binary);
    out.write(pdf.constData(), pdf.size());
    if (!out) std::abort();
    return f;
  }();
  return made;
}

// Window up, form open, page 1 on screen.
std::unique_ptr<CMainFrame> StartAndShowFirstPage(const std::string& form) {
  auto frame = std::make_unique<CMainFrame>(StartupState{});
  frame->resize(1280, 900);
  frame->show();
  if (!frame->OpenPath(QString::fromStdString(form))) std::abort();
  CPDFView& view = *frame->PdfView();
  WaitForPage(view);
  view.repaint();
  return frame;
}

QSize ShownPageSize(const CMainFrame& frame) {
  const CPDFView& view = *frame.PdfView();
  return view.PageRect().size() * view.devicePixelRatioF();
}

// The frame's teardown (closing the form, deleting its work copies) and the thumbnails it left
// under way are no part of the next start, nor of the reference run beside it.
void TearDown(std::unique_ptr<CMainFrame> frame) {
  frame.reset();
  QThreadPool::globalInstance()->waitForDone();
  QCoreApplication::processEvents();
}

void CliInfoAndRaster(const StartupForm& f, const QSize& size) {
  const std::string command = std::string("'") + QUADRATA_CLI_PATH + "' info '" + f.form + "' > /dev/null";
  if (std::system(command.c_str()) != 0) std::abort();
  QPdfDocument pdf;
  if (pdf.load(QString::fromStdString(f.pdf)) != QPdfDocument::Error::None) std::abort();
  if (pdf.render(0, size).isNull()) std::abort();
}

void BM_StartupToFirstPage(benchmark::State& state) {
  const StartupForm& f = BigForm();
  // An untimed start first: it fills the caches every later start finds filled, and tells the page's
  // pixel size for the reference to rasterise.
  std::unique_ptr<CMainFrame> frame = StartAndShowFirstPage(f.form);
  const QSize size = ShownPageSize(*frame);
  TearDown(std::move(frame));
  std::vector<double> ours;
  std::vector<double> reference;
  for (auto _ : state) {
    ours.push_back(Milliseconds([&] { frame = StartAndShowFirstPage(f.form); }));
    if (ShownPageSize(*frame) != size) std::abort();
    TearDown(std::move(frame));
    reference.push_back(Milliseconds([&] { CliInfoAndRaster(f, size); }));
  }
  state.counters["pdf_mb"] = static_cast<double>(f.pdfBytes) / (1 << 20);
  state.counters["pdf_pages"] = f.pages;
  Report(state, "startup_ms", ours, "cli_raster_ms", reference, "startup_ratio");
}

// The configuration, work folder and settings all in one folder of the run's own, so nothing the
// user keeps is read or written.
bool MakeSandbox() {
  char pattern[] = "/tmp/quadrata-page-view-bench-XXXXXX";
  if (!mkdtemp(pattern)) return false;
  g_folder = std::string(pattern) + "/";
  std::filesystem::create_directories(g_folder + "tmp");
  std::filesystem::create_directories(g_folder + "config");
  std::ofstream ini(g_folder + "config.ini");
  ini << "[PATHS]\nTempRoot=" << g_folder << "tmp\n";
  if (!ini) return false;
  setenv("QUADRATA_CONFIG", (g_folder + "config.ini").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (g_folder + "config").c_str(), 1);
  return true;
}

}  // namespace

BENCHMARK(BM_PaintPageOf2000Boxes)->Unit(benchmark::kMillisecond)->Iterations(60);
BENCHMARK(BM_RasterPageAt96Dpi)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_StartupToFirstPage)->Unit(benchmark::kMillisecond)->Iterations(7);

int main(int argc, char** argv) {
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  if (!MakeSandbox()) return 1;
  int status = 0;
  {
    QApplication app(argc, argv);
    InitDesignerResources();
    ChooseIconTheme();
    LoadProgramConfig();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
      status = 1;
    else
      benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  std::error_code ignored;
  std::filesystem::remove_all(g_folder, ignored);
  return status;
}
