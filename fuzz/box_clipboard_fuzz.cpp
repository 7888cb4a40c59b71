// Arbitrary bytes as a box clipboard block: what is read must write back and read again unchanged, and
// writing it twice must give the same bytes.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "formats/box_clipboard.h"

namespace {

constexpr std::string_view kInstance = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";

std::string Reencode(const quadrata::DecodedBoxBlock& block) {
  std::vector<quadrata::Field*> boxes;
  for (const auto& box : block.boxes) boxes.push_back(box.get());
  return quadrata::EncodeBoxBlock(boxes, kInstance, true, block.scripts);
}

bool SameScripts(const quadrata::BoxBlockScripts& a, const quadrata::BoxBlockScripts& b) {
  return a.scriptFlag == b.scriptFlag && a.hasTrailer == b.hasTrailer && a.rubyScript == b.rubyScript &&
         a.jsScript == b.jsScript;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  // Both sides of the origRef rule: the instance the text records may name, and one they cannot.
  for (std::string_view reader : {kInstance, std::string_view("other")}) {
    quadrata::DecodedBoxBlock first;
    if (!quadrata::DecodeBoxBlock(bytes, reader, first)) {
      if (!first.boxes.empty()) std::abort();
      continue;
    }
    const std::string encoded = Reencode(first);
    quadrata::DecodedBoxBlock second;
    if (!quadrata::DecodeBoxBlock(encoded, kInstance, second)) std::abort();
    if (second.boxes.size() != first.boxes.size() || !SameScripts(first.scripts, second.scripts))
      std::abort();
    for (size_t i = 0; i < first.boxes.size(); ++i) {
      if (!quadrata::SameBox(*first.boxes[i], *second.boxes[i])) std::abort();
    }
    if (Reencode(second) != encoded) std::abort();
  }
  return 0;
}
