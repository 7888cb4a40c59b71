#pragma once

#include <cstdint>
#include <string>

namespace quadrata {

// The PDF operations the form container needs; the PDF library boundary implements them.
class PdfEngine {
 public:
  virtual ~PdfEngine() = default;
  virtual uint32_t Open(const std::string& path) = 0;
  virtual void Close(uint32_t handle) = 0;
  virtual bool PageCount(uint32_t handle, int32_t& count) = 0;
  virtual bool PageSize(uint32_t handle, int32_t page, int32_t& widthPt, int32_t& heightPt) = 0;
};

}  // namespace quadrata
