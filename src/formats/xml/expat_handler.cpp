#include "formats/xml/expat_handler.h"

#include <climits>
#include <cstring>

namespace quadrata {

CExpatHandler::CExpatHandler(const char* encoding) : parser_(XML_ParserCreate(encoding)) {
  if (!parser_) return;
  XML_SetUserData(parser_, this);
  XML_SetElementHandler(parser_, &OnStart, &OnEnd);
  XML_SetCharacterDataHandler(parser_, &OnText);
  XML_SetProcessingInstructionHandler(parser_, &OnPi);
  XML_SetCdataSectionHandler(parser_, &OnStartCdata, &OnEndCdata);
  XML_SetStartDoctypeDeclHandler(parser_, &OnStartDoctype);
  XML_SetExternalEntityRefHandler(parser_, &OnExternalEntity);
  // The external entity handler receives the parser, not the user data; this makes them the same.
  XML_SetExternalEntityRefHandlerArg(parser_, this);
  XML_SetParamEntityParsing(parser_, XML_PARAM_ENTITY_PARSING_UNLESS_STANDALONE);
}

CExpatHandler::~CExpatHandler() {
  if (parser_) XML_ParserFree(parser_);
}

bool CExpatHandler::Parse(const char* data, size_t length) {
  if (!parser_ || length > static_cast<size_t>(INT_MAX)) return false;
  return XML_Parse(parser_, data, static_cast<int>(length), XML_TRUE) == XML_STATUS_OK;
}

const char* CExpatHandler::ErrorText() const {
  return parser_ ? XML_ErrorString(XML_GetErrorCode(parser_)) : "no parser";
}

void CExpatHandler::OnStart(void* self, const XML_Char* name, const XML_Char** attributes) {
  auto* h = static_cast<CExpatHandler*>(self);
  if (!h->stopped_) h->StartElement(name, attributes);
}

void CExpatHandler::OnEnd(void* self, const XML_Char* name) {
  auto* h = static_cast<CExpatHandler*>(self);
  if (!h->stopped_) h->EndElement(name);
}

void CExpatHandler::OnText(void* self, const XML_Char* text, int length) {
  auto* h = static_cast<CExpatHandler*>(self);
  if (!h->stopped_) h->CharacterData(text, length);
}

void CExpatHandler::OnPi(void* self, const XML_Char* target, const XML_Char* data) {
  auto* h = static_cast<CExpatHandler*>(self);
  if (!h->stopped_) h->ProcessingInstruction(target, data);
}

void CExpatHandler::OnStartCdata(void* self) {
  auto* h = static_cast<CExpatHandler*>(self);
  if (!h->stopped_) h->StartCdata();
}

void CExpatHandler::OnEndCdata(void* self) {
  auto* h = static_cast<CExpatHandler*>(self);
  if (!h->stopped_) h->EndCdata();
}

void CExpatHandler::OnStartDoctype(void* self, const XML_Char* /*name*/, const XML_Char* systemId,
                                   const XML_Char* /*publicId*/, int /*hasInternalSubset*/) {
  auto* h = static_cast<CExpatHandler*>(self);
  // Expat's copy is gone once this returns; the subset is asked for later, at the doctype's end.
  if (systemId) h->doctypeSystemId_ = systemId;
}

int CExpatHandler::OnExternalEntity(XML_Parser parser, const XML_Char* context, const XML_Char* base,
                                    const XML_Char* systemId, const XML_Char* publicId) {
  // With XML_SetExternalEntityRefHandlerArg the first argument is the handler object.
  auto* h = reinterpret_cast<CExpatHandler*>(parser);
  if (h->stopped_) return XML_STATUS_OK;
  // Our writers never emit an entity, so any external one but the DTD fails the parse rather than
  // being skipped: read, it would pour any file or address into a box, and a few kilobytes of nested
  // internal entities make a million references, each of which would cost a DTD parse or fetch if
  // handed on. Expat asks for the subset and for parameter entities alike with a null context; the
  // doctype's address tells them apart, and a parameter entity naming that address merely takes
  // the subset's one turn.
  const bool isSubset = !context && !h->subsetOffered_ && systemId && h->doctypeSystemId_ &&
                        std::strcmp(systemId, h->doctypeSystemId_->c_str()) == 0;
  if (!isSubset) return XML_STATUS_ERROR;
  h->subsetOffered_ = true;
  return h->ExternalEntityRef(context, base, systemId, publicId);
}

}  // namespace quadrata
