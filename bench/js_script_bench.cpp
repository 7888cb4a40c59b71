// Building the full JavaScript script must stay linear in the number of boxes: 10,000 boxes should take
// about twice as long as 5,000. The stored script already holds an attribute block for every box, as a
// saved form's does, so the block search and the calculated-box scan see their real input.
#include <benchmark/benchmark.h>

#include "model/form_document.h"
#include "scripts/js/js_script.h"

namespace {

void MakeForm(quadrata::FormDocument& doc, int boxes) {
  constexpr int kPerPage = 50;
  doc.ResetPages((boxes + kPerPage - 1) / kPerPage + 1);
  for (int i = 0; i < boxes; ++i) {
    int page = i / kPerPage + 1;
    auto box = std::make_unique<quadrata::Text>();
    box->ref = "box" + std::to_string(page) + "_" + std::to_string(i % kPerPage + 1);
    box->data = "value's \"" + std::to_string(i * 7919) + "\"\r\n";
    box->description = "Enter the amount\nfrom line " + std::to_string(i);
    if (i % 4 == 0) box->regex = "[0-9]{3}-[0-9]{2}-[0-9]{4}";
    doc.AppendBox(page, std::move(box));
  }
  auto cid = std::make_unique<quadrata::CID>();
  cid->ref = "cid1_99";
  cid->cidRef = "EIN";
  doc.AppendBox(1, std::move(cid));

  std::string calculations;
  for (int i = 0; i < boxes / 10; ++i)
    calculations += "\t\t\tbox1_" + std::to_string(i % 50 + 1) + " = box2_1 * " + std::to_string(i) + ";\r\n";
  doc.SetJsScript(
      "RIVarad.CalculationModule.register({\r\n   attributes: RIVarad.Attribute[0] = [\r\n   ],\r\n"
      "   calculate: function (formInstanceId) {\r\n\t\t\t// ***** Field Data *****\r\n"
      "\t\t\t// ***** Calculations *****\r\n\t\t\tvar precision = 2;\r\n" +
      calculations + "   }\r\n});\r\n");
  // What a saved form holds in memory: its last build, normalised.
  quadrata::PrepareForJsBuild(doc);
  doc.SetJsScript(quadrata::BuildJsScript(doc, false));
  quadrata::NormalizeStoredJsScript(doc);
}

void BM_FullJsScript(benchmark::State& state) {
  quadrata::FormDocument doc;
  MakeForm(doc, static_cast<int>(state.range(0)));
  size_t bytes = 0;
  for (auto _ : state) {
    std::string script = quadrata::BuildJsScript(doc, true);
    bytes = script.size();
    benchmark::DoNotOptimize(script);
  }
  state.counters["script_bytes"] = static_cast<double>(bytes);
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_FullJsScript)->Arg(5000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_NormalizeJsScript(benchmark::State& state) {
  quadrata::FormDocument doc;
  MakeForm(doc, static_cast<int>(state.range(0)));
  const std::string built = quadrata::BuildJsScript(doc, true);
  for (auto _ : state) {
    std::string script = built;
    benchmark::DoNotOptimize(quadrata::NormalizeJsScript(doc, script));
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_NormalizeJsScript)
    ->Arg(5000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
