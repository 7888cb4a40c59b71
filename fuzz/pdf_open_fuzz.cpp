// Arbitrary bytes as a PDF: open it and ask what the form container asks.
#include <cstdint>

#include "pdf/tam_xpdf.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const uint32_t handle = TamXPdf::OpenPDFMem(data, size, nullptr, nullptr);
  if (handle == 0) {
    return 0;
  }
  int32_t count = 0;
  if (TamXPdf::GetPageCount(handle, count)) {
    for (int32_t page = 1; page <= count && page <= 64; ++page) {
      int32_t width = 0;
      int32_t height = 0;
      TamXPdf::GetPageSize(handle, page, width, height);
    }
  }
  TamXPdf::GetCatalogValue(handle, "/Ostrello", 0, nullptr);
  TamXPdf::ClosePDF(handle);
  return 0;
}
