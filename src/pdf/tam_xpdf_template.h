#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The boxing template: the form's PDF with every box drawn over its page as an outlined, named rectangle.
namespace TamXPdf {

// One box of the template, in tenths of a point, origin at the bottom left of the page as shown.
struct TemplateBox {
  int32_t page = 1;
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  std::string name;  // ISO-8859-1
};

// Writes the template to `outputPath` (through a temporary file in the same folder, so a failure
// leaves no partial file). False for a box on a page the document does not have.
bool ExportPDFBoxingTemplate(uint32_t handle, const std::string& outputPath,
                             const std::vector<TemplateBox>& boxes);

}  // namespace TamXPdf
