// doc.props reader over arbitrary bytes, in both encodings the opener may choose.
#include <cstdint>
#include <string>

#include "formats/xml/props_xml.h"

using namespace quadrata;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  for (const char* encoding : {static_cast<const char*>(nullptr), "ISO-8859-1"}) {
    DocumentProperties props;
    CPropsParserHandlers handler(props, encoding);
    handler.Parse(reinterpret_cast<const char*>(data), size);
  }
  return 0;
}
