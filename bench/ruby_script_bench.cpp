// Building the full Ruby script must stay linear in the number of boxes: 10,000 boxes should take
// about twice as long as 5,000.
#include <benchmark/benchmark.h>

#include "model/form_document.h"
#include "scripts/ruby/ruby_script.h"

namespace {

void MakeForm(quadrata::FormDocument& doc, int boxes) {
  constexpr int kPerPage = 50;
  // For 5,000 boxes this is (5,000 + 49) / 50 + 1 = 101 pages, and the boxes fill pages 1 to 100.
  doc.ResetPages((boxes + kPerPage - 1) / kPerPage + 1);
  for (int i = 0; i < boxes; ++i) {
    int page = i / kPerPage + 1;
    auto box = std::make_unique<quadrata::Text>();
    box->ref = "box" + std::to_string(page) + "_" + std::to_string(i % kPerPage + 1);
    // Every value carries an apostrophe and a backslash, both special inside Ruby string literals,
    // and the multiple of 7919 makes each value different.
    box->data = "value's \\ " + std::to_string(i * 7919);
    doc.AppendBox(page, std::move(box));
  }
  auto cid = std::make_unique<quadrata::CID>();
  cid->ref = "cid1_1";
  cid->cidRef = "EIN";
  doc.AppendBox(1, std::move(cid));
  std::string calculations;
  // There are boxes / 10 calculation lines, 500 for 5,000 boxes, so the calculation text also
  // grows linearly; the targets cycle through box1_1 to box1_50.
  for (int i = 0; i < boxes / 10; ++i)
    calculations +=
        "box1_" + std::to_string(i % 50 + 1) + " = (box2_1.to_f + " + std::to_string(i) + ").to_s\n";
  doc.scripts.calculations = calculations + "x = Individual.new.ssn\n";
}

void BM_FullRubyScript(benchmark::State& state) {
  quadrata::FormDocument doc;
  MakeForm(doc, static_cast<int>(state.range(0)));
  size_t bytes = 0;
  for (auto _ : state) {
    // Building the whole script is the only step timed.
    std::string script = quadrata::BuildRubyScript(doc, true);
    bytes = script.size();
    benchmark::DoNotOptimize(script);
  }
  // This records the script length from the last iteration, which is the same in every one.
  state.counters["script_bytes"] = static_cast<double>(bytes);
  // The box count is the N against which the framework fits its O(N) curve.
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FullRubyScript)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_MarkRubyCalculatedBoxes(benchmark::State& state) {
  quadrata::FormDocument doc;
  MakeForm(doc, static_cast<int>(state.range(0)));
  // The script is built once outside the loop, so only the marking pass is timed.
  std::string script = quadrata::BuildRubyScript(doc, true);
  for (auto _ : state) benchmark::DoNotOptimize(quadrata::MarkRubyCalculatedBoxes(doc, script));
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_MarkRubyCalculatedBoxes)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
