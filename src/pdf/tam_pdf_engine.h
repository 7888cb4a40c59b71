#pragma once

#include "model/pdf_engine.h"

namespace TamXPdf {

// The form container's PdfEngine on this boundary's documents.
class Engine : public quadrata::PdfEngine {
 public:
  uint32_t Open(const std::string& path) override;
  void Close(uint32_t handle) override;
  bool PageCount(uint32_t handle, int32_t& count) override;
  bool PageSize(uint32_t handle, int32_t page, int32_t& widthPt, int32_t& heightPt) override;
};

// The process-wide engine; documents opened through it are ordinary TamXPdf handles.
Engine& DefaultEngine();

}  // namespace TamXPdf
