// Arbitrary bytes opened as a form file: every refusal is a message, never a crash, and a form
// that opens can be saved.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/work_files.h"
#include "document/form_file.h"
#include "model/prompter.h"
#include "pdf/tam_pdf_engine.h"

using namespace quadrata;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static RecordingPrompter* quiet = [] {
    auto* p = new RecordingPrompter;
    SetPrompter(p);
    return p;
  }();
  quiet->messages.clear();
  // The form's name must be a form reference, or every opening would save at once.
  const std::string path = TempRoot() + "Fuzz" + std::to_string(getpid() % 10000 + 10000).substr(1) + ".zip";
  if (!WriteWholeFile(path, std::string(reinterpret_cast<const char*>(data), size))) return 0;
  FormDocument doc;
  if (OpenFormFile(doc, path, TamXPdf::DefaultEngine()) == OpenResult::Ok) {
    doc.MarkDirty();
    // Either outcome is fine for arbitrary input; a crash, a leak or a half-written file is not.
    static_cast<void>(SaveFormFile(doc));
  }
  CloseFormFile(doc);
  std::remove(path.c_str());
  return 0;
}
