// Building and reading doc.xml for 10,000 boxes, beside a plain Expat parse of the same bytes with
// empty handlers. The figure is read_ratio: our read time over the plain parse (aim: at most 2).
#include <benchmark/benchmark.h>
#include <expat.h>

#include <chrono>

#include "formats/xml/form_xml_reader.h"
#include "formats/xml/form_xml_writer.h"
#include "model/form_document.h"

using namespace quadrata;

namespace {

// 10,000 boxes over 20 pages give 500 per page, numbered box1_1 to box20_500.
constexpr int kBoxes = 10000;
constexpr int kPages = 20;

void FillForm(FormDocument& doc) {
  doc.ResetPages(kPages);
  doc.formRef = "abcd1234";
  for (int i = 0; i < kBoxes; ++i) {
    const int page = 1 + i % kPages;
    std::unique_ptr<Field> box;
    // Every tenth box (i = 9, 19, …) is a QR barcode, 1,000 in all, and the rest are text boxes.
    if (i % 10 == 9) {
      auto b = std::make_unique<Barcode>();
      b->barcodeType = kQrCode;
      box = std::move(b);
    } else {
      auto t = std::make_unique<Text>();
      t->fontName = "Courier New";
      // Justification cycles through 0, 1 and 2, while regex, description and required are set on
      // every fourth, fifth and eighth index, so the output mixes attributes that are present and
      // absent.
      t->justification = i % 3;
      t->regex = i % 4 == 0 ? "[0-9]{3}-[0-9]{2}-[0-9]{4}" : "";
      t->required = i % 8 == 0;
      t->description = i % 5 == 0 ? "Enter the amount from line 7" : "";
      box = std::move(t);
    }
    box->ref = "box" + std::to_string(page) + "_" + std::to_string(i / kPages + 1);
    box->data = i % 2 ? "12,345.67" : "";
    // The left edge grows with i, up to 10,719, while the vertical offset repeats every 500 boxes.
    box->rect = {720 + i, 7000 - i % 500, 2000 + i, 6800 - i % 500};
    doc.AppendBox(page, std::move(box));
  }
}

// The text is built once on first call and shared by the reading benchmarks, so all of them parse
// identical bytes.
const std::string& FormText() {
  static const std::string text = [] {
    FormDocument doc;
    FillForm(doc);
    return BuildFormXml(doc);
  }();
  return text;
}

void BM_BuildFormXml(benchmark::State& state) {
  FormDocument doc;
  FillForm(doc);
  for (auto _ : state) benchmark::DoNotOptimize(BuildFormXml(doc));
  // Items count boxes, so the reported rate is boxes written per second.
  state.SetItemsProcessed(state.iterations() * kBoxes);
}

void BM_ReadFormXml(benchmark::State& state) {
  const std::string& text = FormText();
  for (auto _ : state) {
    // The document is made inside the loop, so each parse starts from a new one with the 20 pages
    // that FillForm uses.
    FormDocument doc;
    doc.ResetPages(kPages);
    CParserHandlers reader(doc, &doc.References());
    // A failed parse marks the run as errored instead of aborting the program.
    if (!reader.Parse(text.data(), text.size())) state.SkipWithError("parse failed");
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

void XMLCALL NoStart(void*, const XML_Char*, const XML_Char**) {}
void XMLCALL NoEnd(void*, const XML_Char*) {}
void XMLCALL NoText(void*, const XML_Char*, int) {}

// The time includes creating and freeing the parser, just as the reader sets up its own state on
// every call.
double PlainExpatSeconds(const std::string& text) {
  auto start = std::chrono::steady_clock::now();
  XML_Parser p = XML_ParserCreate(nullptr);
  XML_SetElementHandler(p, NoStart, NoEnd);
  XML_SetCharacterDataHandler(p, NoText);
  // XML_TRUE marks the whole text as a single final chunk.
  XML_Parse(p, text.data(), static_cast<int>(text.size()), XML_TRUE);
  XML_ParserFree(p);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void BM_PlainExpatParse(benchmark::State& state) {
  const std::string& text = FormText();
  // The returned seconds are discarded; the figure reported comes from the framework's own timing.
  for (auto _ : state) benchmark::DoNotOptimize(PlainExpatSeconds(text));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(text.size()));
}

// Both reads timed in alternation in one run, so the ratio does not depend on machine load.
void BM_ReadRatio(benchmark::State& state) {
  const std::string& text = FormText();
  double ours = 0;
  double plain = 0;
  for (auto _ : state) {
    // The timer covers building the document and the reader, but the document's destruction falls
    // after both timings, at the end of the loop body.
    auto start = std::chrono::steady_clock::now();
    FormDocument doc;
    doc.ResetPages(kPages);
    CParserHandlers reader(doc, &doc.References());
    reader.Parse(text.data(), text.size());
    ours += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    plain += PlainExpatSeconds(text);
  }
  // This is a ratio of sums: 3.0 s of ours against 1.5 s of plain parsing over the 30 iterations
  // gives 2.
  state.counters["read_ratio"] = ours / plain;
}

}  // namespace

BENCHMARK(BM_BuildFormXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFormXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainExpatParse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRatio)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK_MAIN();
