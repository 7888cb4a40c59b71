// Stored doc.rb texts come from form files. Taking one apart must never fail, and what the next save
// would store must be settled: a form saved by this program and opened again is not changed again.
#include <cstddef>
#include <cstdint>
#include <string>

#include "document/form_scripts.h"
#include "model/form_document.h"
#include "runners/ruby_runner.h"
#include "scripts/ruby/ruby_script.h"

namespace {

void MakeForm(quadrata::FormDocument& doc, bool withCid) {
  doc.ResetPages(2);
  for (const char* name : {"box1_1", "box1_2", "total"}) {
    auto box = std::make_unique<quadrata::Text>();
    box->ref = name;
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
  doc.SetRubyScript(text);
  quadrata::NormalizeScriptsOnOpen(doc);
  const std::string stored = doc.RubyScript();

  quadrata::FormDocument reopened;
  MakeForm(reopened, withCid);
  reopened.SetRubyScript(stored);
  if (quadrata::NormalizeScriptsOnOpen(reopened) || reopened.RubyScript() != stored) __builtin_trap();

  quadrata::BuildClipboardRubyScript(doc);
  quadrata::MarkRubyCalculatedBoxes(doc, text);
  quadrata::ParseRubyRecords(text);
  return 0;
}
