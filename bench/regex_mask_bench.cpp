// Masks per second over typical validation patterns (aim: at least 200,000 a second), plus the parse
// alone and a deeply nested pattern, to see where the time goes.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "masks/regex_mask.h"
#include "masks/regex_parser.h"

using namespace quadrata;

namespace {

// Patterns of the kind forms carry: identifiers, dates, codes, amounts; some have no mask.
const std::vector<std::string>& Patterns() {
  // The list is built once on first use and holds 14 patterns; "\\(" is a C++ escape, so the
  // parser receives \( .
  static const std::vector<std::string> patterns = {
      "[0-9]{3}-[0-9]{2}-[0-9]{4}",
      "^[A-Z]{2}[0-9]{5}$",
      "^[a-z|A-Z]{4}[0-9]{4}$",
      "[0-9]{5}(-[0-9]{4})?",
      "[0-9]{5}",
      "\\([0-9]{3}\\) [0-9]{3}-[0-9]{4}",
      "(0[1-9]|1[0-2])/(0[1-9]|[12][0-9]|3[01])/[0-9]{4}",
      "[0-9]{2}-[0-9]{7}",
      "[A-Za-z0-9]{4}",
      "[A-Z][0-9]{2}\\.[0-9]{2}",
      "[0-9]+\\.[0-9]{2}",
      "(Y|N)",
      "[^0-9]{3}",
      "[A-HJ-NPR-Z0-9]{17}",
  };
  return patterns;
}

void BM_RegexToMask(benchmark::State& state) {
  const std::vector<std::string>& patterns = Patterns();
  // One output string is reused for every pattern and every iteration.
  std::string mask;
  std::size_t masked = 0;
  for (auto _ : state) {
    // masked counts the patterns for which RegexToMask returned true.
    for (const std::string& p : patterns) masked += RegexToMask(p, mask) ? 1 : 0;
    benchmark::DoNotOptimize(mask.data());
  }
  // Items count patterns, so the rate reads as masks per second.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * patterns.size()));
  // This is the number of the 14 patterns given a mask in each pass; it is the same in every
  // iteration.
  state.counters["masked"] = static_cast<double>(masked) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_RegexToMask);

void BM_ParseRegex(benchmark::State& state) {
  const std::vector<std::string>& patterns = Patterns();
  for (auto _ : state) {
    for (const std::string& p : patterns) {
      ParseResult result = ParseRegex(p.data(), p.size(), false, 0);
      benchmark::DoNotOptimize(result.tree.Root());
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * patterns.size()));
}
BENCHMARK(BM_ParseRegex);

void BM_RegexToMaskNested(benchmark::State& state) {
  const auto depth = static_cast<std::size_t>(state.range(0));
  // A depth of 1,000 gives a pattern of 2,005 bytes, and a depth of 100,000 gives one of 200,005
  // bytes.
  std::string pattern = std::string(depth, '(') + "[0-9]" + std::string(depth, ')');
  std::string mask;
  for (auto _ : state) benchmark::DoNotOptimize(RegexToMask(pattern, mask));
  // Bytes per second show the cost per character of pattern as the nesting grows.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * pattern.size()));
}
BENCHMARK(BM_RegexToMaskNested)->Arg(1000)->Arg(100000);

}  // namespace

BENCHMARK_MAIN();
