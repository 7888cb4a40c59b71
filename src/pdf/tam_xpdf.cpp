/*
 * Implements the library boundary over the shared document table. Opening reads a whole file, or
 * copies a memory block, into a string for ParseDocument and registers the result under a handle.
 * Every other entry point looks up the handle and holds the document's lock while it works. It
 * turns any qpdf exception into a 0 or false result. Setters call Changed afterwards, so
 * CurrentBytes rewrites the PDF on the next request.
 */
#include "pdf/tam_xpdf.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <qpdf/QPDFObjectHandle.hh>

#include "pdf/pdf_document_table.h"

namespace TamXPdf {

namespace {

// Larger files are refused rather than read whole into memory.
constexpr std::streamoff kMaxPdfFileSize = std::streamoff{2} << 30;

// Accepts only a name with its leading slash, at least one more character and no space: "/Info"
// passes, while "/" and "Info" fail.
bool ValidKey(const char* key) {
  return key != nullptr && key[0] == '/' && key[1] != '\0' && std::strchr(key, ' ') == nullptr;
}

// A string gives its raw bytes, a name keeps its slash, and a boolean becomes "true" or "false".
// Anything else becomes its PDF syntax with indirect references resolved.
std::string ValueBytes(QPDFObjectHandle value) {
  if (value.isString()) {
    return value.getStringValue();
  }
  if (value.isName()) {
    return value.getName();
  }
  if (value.isBool()) {
    return value.getBoolValue() ? "true" : "false";
  }
  return value.unparseResolved();
}

// Only one password reaches ParseDocument: the user password when given, otherwise the owner
// password. A failed parse gives handle 0.
uint32_t OpenBytes(std::string bytes, const char* userPassword, const char* ownerPassword) {
  std::shared_ptr<PdfDocument> document =
      ParseDocument(std::move(bytes), userPassword ? userPassword : ownerPassword);
  return document ? RegisterDocument(std::move(document)) : 0;
}

}  // namespace

uint32_t OpenPDF(const char* path, const char* userPassword, const char* ownerPassword, int32_t /*flags*/) {
  if (path == nullptr) {
    return 0;
  }
  // Opening at the end makes tellg the file size, so the buffer is sized before a single read from
  // the start.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) {
    return 0;
  }
  const std::streamoff size = in.tellg();
  // Refuses an empty file, a failed tellg (-1) and anything over 2 GiB.
  if (size <= 0 || size > kMaxPdfFileSize) {
    return 0;
  }
  std::string bytes(static_cast<size_t>(size), '\0');
  in.seekg(0);
  if (!in.read(bytes.data(), size)) {
    return 0;
  }
  return OpenBytes(std::move(bytes), userPassword, ownerPassword);
}

uint32_t OpenPDFMem(const void* bytes, size_t size, const char* userPassword, const char* ownerPassword) {
  if (bytes == nullptr || size == 0) {
    return 0;
  }
  return OpenBytes(std::string(static_cast<const char*>(bytes), size), userPassword, ownerPassword);
}

// Removal drops only the table's pointer. A caller still holding one from FindDocument keeps the
// document alive until it is done.
void ClosePDF(uint32_t handle) { RemoveDocument(handle); }

bool GetPageCount(uint32_t handle, int32_t& count) {
  const std::shared_ptr<PdfDocument> document = FindDocument(handle);
  if (!document) {
    return false;
  }
  std::lock_guard guard(document->lock);
  count = static_cast<int32_t>(document->pages.size());
  return true;
}

bool GetPageSize(uint32_t handle, int32_t page, int32_t& width, int32_t& height) {
  const std::shared_ptr<PdfDocument> document = FindDocument(handle);
  if (!document) {
    return false;
  }
  std::lock_guard guard(document->lock);
  QPDFObjectHandle* pageObject = document->Page(page);
  if (!pageObject) {
    return false;
  }
  try {
    const PageGeometry geometry = GeometryOf(*pageObject);
    if (!ShownSizeAccepted(geometry)) {
      return false;
    }
    width = static_cast<int32_t>(std::lround(geometry.ShownWidth()));
    height = static_cast<int32_t>(std::lround(geometry.ShownHeight()));
    return true;
  } catch (...) {
    return false;
  }
}

bool GetPDFBuffer(uint32_t handle, void* buffer, size_t& size) {
  const std::shared_ptr<PdfDocument> document = FindDocument(handle);
  if (!document) {
    return false;
  }
  std::lock_guard guard(document->lock);
  const std::string* bytes = nullptr;
  if (!document->CurrentBytes(bytes)) {
    return false;
  }
  // Two calls: a null buffer asks for the size; then a buffer at least that large receives the
  // bytes, and size becomes the count copied.
  if (buffer == nullptr) {
    size = bytes->size();
    return true;
  }
  if (size < bytes->size()) {
    return false;
  }
  std::memcpy(buffer, bytes->data(), bytes->size());
  size = bytes->size();
  return true;
}

uint32_t GetCatalogValue(uint32_t handle, const char* key, uint32_t length, char* buffer) {
  const std::shared_ptr<PdfDocument> document = FindDocument(handle);
  if (!document || !ValidKey(key)) {
    return 0;
  }
  std::lock_guard guard(document->lock);
  try {
    QPDFObjectHandle root = document->qpdf->getRoot();
    if (!root.hasKey(key)) {
      return 0;
    }
    const std::string value = ValueBytes(root.getKey(key));
    if (value.size() > UINT32_MAX) {
      return 0;
    }
    if (buffer != nullptr) {
      // A too-small buffer returns 0, the same answer as an absent key, so the length has to be
      // asked for first.
      if (length < value.size()) {
        return 0;
      }
      std::memcpy(buffer, value.data(), value.size());
    }
    return static_cast<uint32_t>(value.size());
  } catch (...) {
    return 0;
  }
}

bool SetCatalogValue(uint32_t handle, const char* key, uint32_t length, const char* bytes) {
  const std::shared_ptr<PdfDocument> document = FindDocument(handle);
  if (!document || !ValidKey(key)) {
    return false;
  }
  std::lock_guard guard(document->lock);
  try {
    QPDFObjectHandle root = document->qpdf->getRoot();
    // Removing a key that is not there still counts as a change.
    if (bytes == nullptr || length == 0) {
      root.removeKey(key);
    } else {
      root.replaceKey(key, QPDFObjectHandle::newString(std::string(bytes, length)));
    }
    document->Changed();
    return true;
  } catch (...) {
    return false;
  }
}

bool SetInfoString(uint32_t handle, const char* key, uint32_t length, const char* text) {
  const std::shared_ptr<PdfDocument> document = FindDocument(handle);
  // A null text with zero length stores an empty string.
  if (!document || !ValidKey(key) || (text == nullptr && length > 0)) {
    return false;
  }
  std::lock_guard guard(document->lock);
  try {
    QPDFObjectHandle trailer = document->qpdf->getTrailer();
    QPDFObjectHandle info = trailer.getKey("/Info");
    // With no information dictionary in the trailer, a new indirect one is made and linked, so the
    // key always has a place.
    if (!info.isDictionary()) {
      info = document->qpdf->makeIndirectObject(QPDFObjectHandle::newDictionary());
      trailer.replaceKey("/Info", info);
    }
    info.replaceKey(key, TextString(std::string(text ? text : "", length)));
    document->Changed();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace TamXPdf
