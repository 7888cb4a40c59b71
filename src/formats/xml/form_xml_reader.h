#pragma once

#include <cstdint>
#include <string>

#include "formats/xml/expat_handler.h"
#include "model/form_document.h"

namespace quadrata {

// Reads doc.xml into the page lists of a form document. The document's page lists must already be
// sized to the PDF's page count; boxes of pages beyond it are dropped, with the rest of the text.
class CParserHandlers : public CExpatHandler {
 public:
  // Boxes go into doc's page lists and name index; references, when given, gets every box under
  // its previous (or own) name for the revision comparison.
  CParserHandlers(FormDocument& doc, ReferenceIndex* references);

  const std::string& FormReference() const { return formReference_; }
  const std::string& FormVersion() const { return formVersion_; }
  const std::string& EfileAddress() const { return efileAddress_; }

 protected:
  void StartElement(const char* name, const char** attributes) override;
  void EndElement(const char* name) override;
  void CharacterData(const char* text, int length) override;
  void ProcessingInstruction(const char* target, const char* data) override;
  int ExternalEntityRef(const char* context, const char* base, const char* systemId,
                        const char* publicId) override;

 private:
  void StartPage(const char** attributes);
  void StartText(const char** attributes);
  void StartBarcode(int32_t type, const char** attributes);
  void StartCid(const char** attributes);
  void AddBox(std::unique_ptr<Field> box);
  void ReadRect(const char** attributes);
  void StartFont(const char** attributes, bool cid);
  void EndRegex(Text& box);
  bool HasValidPage() const { return currentPage_ >= 1; }
  // An element whose text is collected is open; its text goes to target (null: the box has no
  // such member and the text is dropped).
  void BeginText(std::string* target) {
    elementCurrent_ = true;
    textTarget_ = target;
  }
  void EndText() {
    elementCurrent_ = false;
    textTarget_ = nullptr;
  }

  FormDocument& doc_;
  ReferenceIndex* references_;
  bool elementCurrent_ = false;
  std::string* textTarget_ = nullptr;
  std::string formReference_;
  std::string formVersion_;
  std::string efileAddress_;
  int32_t currentPage_ = -1;
  // The box the elements that follow belong to; null after a dropped box so that its bbox, font
  // or text never lands on the box before it.
  Field* currentBox_ = nullptr;
};

}  // namespace quadrata
