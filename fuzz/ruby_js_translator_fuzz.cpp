// Ruby calculations come from form files, and the harness's output from a script the designer wrote.
// Neither the converter nor the DumpData reader may fail on them, and the converter either gives
// statements or says why not, never both.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>

#include "converter/ruby_js_translator.h"
#include "runners/js_harness.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  static const std::set<std::string> boxes = {"box1_1", "box1_2", "box1_3", "total"};
  std::string js, error;
  const bool ok = quadrata::TranslateRubyCalculations(text, boxes, js, error);
  if (ok != error.empty() || ok == js.empty()) std::abort();
  if (!ok && error.find("cannot be converted") == std::string::npos) std::abort();

  std::vector<std::pair<std::string, std::string>> values;
  int lost = 0;
  if (!quadrata::ParseDumpData(text, values, &lost) && !values.empty()) std::abort();
  return 0;
}
