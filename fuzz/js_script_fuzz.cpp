// Stored doc.js texts come from form files (and from any editor or converter that wrote them). Opening,
// building, saving and reading the attribute block back must never fail on one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "document/form_scripts.h"
#include "model/form_document.h"
#include "scripts/js/field_attributes.h"
#include "scripts/js/js_script.h"

namespace {

void MakeForm(quadrata::FormDocument& doc, bool withCid) {
  doc.ResetPages(2);
  for (const char* name : {"box1_1", "box1_2", "total"}) {
    auto box = std::make_unique<quadrata::Text>();
    box->ref = name;
    box->regex = "[0-9]{3}";
    doc.AppendBox(1, std::move(box));
  }
  if (withCid) {
    auto cid = std::make_unique<quadrata::CID>();
    cid->ref = "cid2_1";
    doc.AppendBox(2, std::move(cid));
    doc.AddAnchorIfMissing();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const bool withCid = data[0] & 1;
  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);

  quadrata::FormDocument doc;
  MakeForm(doc, withCid);
  doc.SetJsScript(text);
  quadrata::NormalizeScriptsOnOpen(doc);
  quadrata::RegenerateScriptsOnSave(doc);
  quadrata::MarkScriptsStored(doc);
  quadrata::BuildJsScript(doc, true);

  quadrata::ReadFieldAttributeBlock(text);
  std::string copy = text;
  quadrata::WriteFieldAttributeBlock(doc, copy);
  return 0;
}
