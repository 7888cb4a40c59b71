/*
 * Adapts the form container's PdfEngine interface to the TamXPdf functions. Each method forwards
 * to one of them with the same handle, and Open passes no passwords.
 */
#include "pdf/tam_pdf_engine.h"

#include "pdf/tam_xpdf.h"

namespace TamXPdf {

uint32_t Engine::Open(const std::string& path) { return OpenPDF(path.c_str(), nullptr, nullptr, 64); }

void Engine::Close(uint32_t handle) { ClosePDF(handle); }

bool Engine::PageCount(uint32_t handle, int32_t& count) { return GetPageCount(handle, count); }

bool Engine::PageSize(uint32_t handle, int32_t page, int32_t& widthPt, int32_t& heightPt) {
  return GetPageSize(handle, page, widthPt, heightPt);
}

Engine& DefaultEngine() {
  static Engine engine;
  return engine;
}

}  // namespace TamXPdf
