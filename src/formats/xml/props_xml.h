#pragma once

#include <string>

#include "formats/xml/expat_handler.h"
#include "model/document_properties.h"

namespace quadrata {

// The doc.props text for these properties; empty when nothing in them needs a props element.
// Overrides are written only for a JavaScript form.
std::string BuildPropsXml(const DocumentProperties& props, bool javaScriptForm);

// Reads a doc.props text into a properties record.
class CPropsParserHandlers : public CExpatHandler {
 public:
  // encoding overrides the text's own declaration (null: Expat's default, UTF-8 or as declared).
  explicit CPropsParserHandlers(DocumentProperties& props, const char* encoding = nullptr)
      : CExpatHandler(encoding), props_(props) {}

 protected:
  void StartElement(const char* name, const char** attributes) override;
  void EndElement(const char* name) override;
  void CharacterData(const char* text, int length) override;

 private:
  DocumentProperties& props_;
  std::string* textTarget_ = nullptr;  // the member the current element's text goes to
};

}  // namespace quadrata
