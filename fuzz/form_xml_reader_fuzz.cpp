// doc.xml reader over arbitrary bytes. Beyond not crashing: whatever the reader accepted, the
// writer must turn into a doc.xml that reads back to the same text.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "formats/xml/form_xml_reader.h"
#include "formats/xml/form_xml_writer.h"
#include "model/prompter.h"

using namespace quadrata;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static RecordingPrompter* quiet = [] {
    auto* p = new RecordingPrompter;
    SetPrompter(p);
    return p;
  }();
  quiet->messages.clear();
  const int32_t pages = size > 0 ? 1 + data[0] % 8 : 1;
  FormDocument doc;
  doc.ResetPages(pages);
  CParserHandlers reader(doc, &doc.References());
  if (!reader.Parse(reinterpret_cast<const char*>(data), size)) return 0;
  doc.formRef = "abcd1234";
  std::string written = BuildFormXml(doc);
  if (written.empty()) return 0;
  FormDocument again;
  again.ResetPages(pages);
  CParserHandlers rereader(again, nullptr);
  if (!rereader.Parse(written.data(), written.size())) std::abort();
  again.formRef = doc.formRef;
  std::string rewritten = BuildFormXml(again);
  // One trip through the format loses what it cannot carry; a second must lose nothing.
  FormDocument third;
  third.ResetPages(pages);
  CParserHandlers thirdReader(third, nullptr);
  if (!thirdReader.Parse(rewritten.data(), rewritten.size())) std::abort();
  third.formRef = doc.formRef;
  if (BuildFormXml(third) != rewritten) std::abort();
  return 0;
}
