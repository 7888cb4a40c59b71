#pragma once

#include <expat.h>

#include <cstddef>
#include <optional>
#include <string>

namespace quadrata {

// Base of every XML handler: owns one Expat parser and routes its events to virtual slots.
// Once Stop() is called every later event is ignored. Of the external entities only the document
// type's own DTD subset is ever offered to the handler; every other one fails the parse.
class CExpatHandler {
 public:
  // encoding overrides the document's declaration; null lets Expat honour the declaration.
  explicit CExpatHandler(const char* encoding = nullptr);
  virtual ~CExpatHandler();
  CExpatHandler(const CExpatHandler&) = delete;
  CExpatHandler& operator=(const CExpatHandler&) = delete;

  // Parses the whole text in one final call; true when the document parsed.
  bool Parse(const char* data, size_t length);

  bool IsStopped() const { return stopped_; }
  void Stop() { stopped_ = true; }
  XML_Parser Parser() const { return parser_; }
  // Expat's description of the last failure, for trace lines.
  const char* ErrorText() const;

 protected:
  virtual void StartElement(const char* /*name*/, const char** /*attributes*/) {}
  virtual void EndElement(const char* /*name*/) {}
  virtual void CharacterData(const char* /*text*/, int /*length*/) {}
  virtual void ProcessingInstruction(const char* /*target*/, const char* /*data*/) {}
  // Three slots kept in their places for handlers that want more of Expat; no event is bound to them.
  virtual void UnboundSlot2(const char* /*a*/, const char* /*b*/) {}
  virtual void UnboundSlot5(const char*, const char*, const char*, const char*, const char*) {}
  virtual void UnboundSlot4(const char*, const char*, const char*, const char*) {}
  // The document type's external DTD subset, offered once at most (context is null). The default
  // accepts it and reads nothing.
  virtual int ExternalEntityRef(const char* /*context*/, const char* /*base*/, const char* /*systemId*/,
                                const char* /*publicId*/) {
    return XML_STATUS_OK;
  }
  virtual void StartCdata() {}
  virtual void EndCdata() {}

 private:
  static void XMLCALL OnStart(void* self, const XML_Char* name, const XML_Char** attributes);
  static void XMLCALL OnEnd(void* self, const XML_Char* name);
  static void XMLCALL OnText(void* self, const XML_Char* text, int length);
  static void XMLCALL OnPi(void* self, const XML_Char* target, const XML_Char* data);
  static void XMLCALL OnStartCdata(void* self);
  static void XMLCALL OnEndCdata(void* self);
  static void XMLCALL OnStartDoctype(void* self, const XML_Char* name, const XML_Char* systemId,
                                     const XML_Char* publicId, int hasInternalSubset);
  static int XMLCALL OnExternalEntity(XML_Parser parser, const XML_Char* context, const XML_Char* base,
                                      const XML_Char* systemId, const XML_Char* publicId);

  XML_Parser parser_ = nullptr;
  bool stopped_ = false;
  std::optional<std::string> doctypeSystemId_;
  bool subsetOffered_ = false;
};

}  // namespace quadrata
