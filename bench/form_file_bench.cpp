// Opening and saving a form file with a 20 MB PDF and 5,000 boxes, beside the reference tools run
// in the same process: `unzip -p` of the members plus a plain Expat parse of doc.xml (for open),
// and `cp` of the file (for a save after moving one box). open_ratio and save_ratio are the figures.
#include <benchmark/benchmark.h>
#include <expat.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "base/work_files.h"
#include "document/form_file.h"
#include "fixtures/minimal_pdf.h"
#include "formats/xml/form_xml_writer.h"
#include "formats/zip/zip_writer.h"
#include "model/prompter.h"
#include "pdf/tam_pdf_engine.h"

using namespace quadrata;

namespace {

// 5,000 boxes dealt round-robin over 10 pages give each page 500 boxes, so refs run from box1_1 to
// box10_500.
constexpr int kBoxes = 5000;
constexpr int kPages = 10;
// 20u << 20 is 20 × 1,048,576 = 20,971,520 bytes, the length of the first page's content stream.
constexpr size_t kPdfBytes = 20u << 20;

// A PDF of kPages pages whose first page carries a stream of incompressible bytes, as scanned
// forms do.
std::string BigPdf() {
  // A fixed seed makes every run write the same bytes, and each rng() output is cut down to a
  // char.
  std::mt19937 rng(7);
  std::vector<fixtures::MinimalPdfPage> pages(kPages);
  pages[0].content.resize(kPdfBytes);
  for (char& c : pages[0].content) c = static_cast<char>(rng());
  return fixtures::MakeMinimalPdfPages(pages);
}

struct Fixture {
  std::string folder;
  std::string form;
  std::string xml;
  Fixture() {
    // The process id in the folder name keeps two benchmark processes from writing into one
    // folder.
    folder = TempRoot() + "quadrata-bench-" + std::to_string(getpid()) + "/";
    std::filesystem::create_directories(folder);
    form = folder + "Abcd1234.zip";
    FormDocument doc;
    doc.ResetPages(kPages);
    doc.formRef = "abcd1234";
    for (int i = 0; i < kBoxes; ++i) {
      auto t = std::make_unique<Text>();
      const int page = 1 + i % kPages;
      t->ref = "box" + std::to_string(page) + "_" + std::to_string(i / kPages + 1);
      t->fontName = "Courier New";
      // A nonzero i % 3 leaves the data empty, so only one box in three (i = 0, 3, 6, …) carries
      // "1,234.56".
      t->data = i % 3 ? "" : "1,234.56";
      // For i = 0 this is {720, 7000, 1800, 6850}; the offsets cycle every 300 across and every
      // 700 down, so each box keeps a width of 1,080 and a height of 150.
      t->rect = {720 + i % 300, 7000 - i % 700, 1800 + i % 300, 6850 - i % 700};
      doc.AppendBox(page, std::move(t));
    }
    // The XML is kept so that UnzipAndParse can give Expat the same doc.xml bytes that went into
    // the archive, without reading them back.
    xml = BuildFormXml(doc);
    std::string pdf = BigPdf();
    ZipWriter writer(form, nullptr, true);
    writer.AddFromMem(pdf.data(), pdf.size(), "doc.pdf");
    writer.AddFromMem(xml.data(), xml.size(), "doc.xml");
    // Aborting on a failed commit stops either benchmark from timing a missing or partial file.
    if (!writer.Commit()) std::abort();
  }
  ~Fixture() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

// This function-local static is built by whichever benchmark calls first and is shared by both;
// its destructor removes the folder at program exit.
Fixture& Shared() {
  static Fixture fixture;
  return fixture;
}

double Seconds(const std::function<void()>& work) {
  auto start = std::chrono::steady_clock::now();
  work();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void XMLCALL NoStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL NoEnd(void*, const XML_Char*) {}

void UnzipAndParse(const Fixture& f) {
  // unzip -p writes every member to stdout, and the output is thrown away, so only extraction
  // counts; the path is single-quoted for the shell.
  std::string command = "unzip -p '" + f.form + "' > /dev/null";
  if (std::system(command.c_str()) != 0) std::abort();
  XML_Parser p = XML_ParserCreate(nullptr);
  XML_SetElementHandler(p, NoStart, NoEnd);
  // This parses the in-memory copy of doc.xml, not unzip's output, and its handlers do nothing;
  // the return value is ignored.
  XML_Parse(p, f.xml.data(), static_cast<int>(f.xml.size()), XML_TRUE);
  XML_ParserFree(p);
}

void OpenAndClose(const Fixture& f) {
  FormDocument doc;
  if (OpenFormFile(doc, f.form, TamXPdf::DefaultEngine()) != OpenResult::Ok) std::abort();
  CloseFormFile(doc);
}

void Copy(const Fixture& f) {
  std::string command = "cp '" + f.form + "' '" + f.folder + "copy.zip'";
  if (std::system(command.c_str()) != 0) std::abort();
}

void BM_OpenVersusUnzip(benchmark::State& state) {
  const Fixture& f = Shared();
  double ours = 0;
  double reference = 0;
  // Ours and the reference are timed back to back in each iteration, so both see the same machine
  // load.
  for (auto _ : state) {
    ours += Seconds([&] { OpenAndClose(f); });
    reference += Seconds([&] { UnzipAndParse(f); });
  }
  state.counters["open_s"] = ours / static_cast<double>(state.iterations());
  state.counters["unzip_parse_s"] = reference / static_cast<double>(state.iterations());
  // This is a ratio of sums: 10 opens totalling 2.0 s against 0.5 s of reference give open_ratio
  // 4.
  state.counters["open_ratio"] = ours / reference;
}

void BM_SaveVersusCp(benchmark::State& state) {
  const Fixture& f = Shared();
  FormDocument doc;
  if (OpenFormFile(doc, f.form, TamXPdf::DefaultEngine()) != OpenResult::Ok) std::abort();
  // box1_1 is the box the fixture made at i = 0.
  Field* box = doc.FindBox("box1_1");
  double ours = 0;
  double reference = 0;
  for (auto _ : state) {
    // Moving the box one unit and marking the document dirty gives every save a change to write,
    // and the box drifts a further unit each iteration.
    box->rect.left += 1;
    doc.MarkDirty();
    ours += Seconds([&] {
      if (!SaveFormFile(doc)) std::abort();
    });
    // Each iteration copies the 20 MB form to copy.zip in the same folder, overwriting the last
    // copy.
    reference += Seconds([&] { Copy(f); });
  }
  CloseFormFile(doc);
  state.counters["save_s"] = ours / static_cast<double>(state.iterations());
  state.counters["cp_s"] = reference / static_cast<double>(state.iterations());
  state.counters["save_ratio"] = ours / reference;
}

}  // namespace

// A fixed count of 10 keeps the run short, because every iteration handles the whole 20 MB file.
BENCHMARK(BM_OpenVersusUnzip)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_SaveVersusCp)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_MAIN();
