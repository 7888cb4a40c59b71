// Validation list reader over arbitrary bytes: rules and categories are filled as far as the text
// parses, whatever the nesting of its elements.
#include <cstdint>

#include "formats/xml/validation_list.h"

using namespace quadrata;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  ValidationRules rules;
  ValidationCategories categories;
  CCustomValidationXMLSAXParserHandlers handler(rules, categories);
  handler.Parse(reinterpret_cast<const char*>(data), size);
  return 0;
}
