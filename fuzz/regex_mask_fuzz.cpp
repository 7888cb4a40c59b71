// Fuzzes the regex grammar parser and the mask translation with arbitrary bytes: every parse ends
// with a defined result code, an accepted parse has a tree, and a mask never outgrows its limit.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "masks/regex_mask.h"
#include "masks/regex_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  for (bool trim : {false, true}) {
    quadrata::ParseResult result = quadrata::ParseRegex(bytes, size, trim, 0);
    int code = static_cast<int>(result.status);
    if (code < 0 || code > 5) std::abort();
    bool accepted = result.status == quadrata::ParseStatus::kAccepted;
    if (accepted != !result.tree.Empty() && size != 0) std::abort();
    quadrata::FreeTokenTree(result.tree);
  }
  std::string mask;
  bool made = quadrata::RegexToMask(std::string_view(bytes, size), mask);
  if (!made && !mask.empty()) std::abort();
  // Each token adds at most two characters; only bounds repeat, and never past 65536 in all.
  if (made && mask.size() > 65536 + 2 * size) std::abort();
  return 0;
}
