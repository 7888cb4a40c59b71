#pragma once

#include <cstdint>
#include <string>
#include <vector>

// The fillable PDF: the form's PDF with an interactive form field over every box, so that any reader
// can fill the form in.
namespace TamXPdf {

// One field, its rectangle in tenths of a point with the origin at the bottom left of the page as shown.
struct FillableField {
  int32_t page = 1;
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  std::string name;  // ISO-8859-1; unique among the fields
  bool checkBox = false;
  // Text fields only (check boxes read back with them at their defaults). The font is one of the
  // twelve standard Helvetica, Courier and Times faces, e.g. "Helvetica-Bold".
  std::string baseFont = "Helvetica";
  int32_t fontSize = 10;  // points; 0 lets the reader fit the text
  int32_t quadding = 0;   // 0 left, 1 centred, 2 right
  int32_t maxLength = 0;  // characters; 0 for no limit
  bool multiline = false;
  bool required = false;
  bool readOnly = false;
  bool hidden = false;
  // Text fields: the text (ISO-8859-1). Check boxes: "Yes" when checked, else empty.
  std::string value;
};

// The name of the on state of every check box written.
inline constexpr const char* kCheckBoxOnState = "Yes";

// Writes the document with the fields added to `outputPath` (through a temporary file in the same
// folder, so a failure leaves no partial file). The open document itself is not changed. False for a
// field on a page the document does not have, an empty or repeated name, an empty rectangle, or a
// font outside the standard faces.
bool ExportFillablePdf(uint32_t handle, const std::string& outputPath,
                       const std::vector<FillableField>& fields);

// The text fields and check boxes of the document's interactive form, in the order of its field tree;
// other field types, fields without a widget on a page and fields whose rectangle lies off the page are
// passed over. A font that is not one of the standard faces reads as "Helvetica". False when the
// handle is not an open document or its form cannot be read.
bool ReadFillableFields(uint32_t handle, std::vector<FillableField>& fields);

// Writes the document with its interactive fields and other annotations drawn into the page content
// (appearances made first where the reader was left to make them), so that what they show stays and
// nothing is fillable any more: the PDF utility's conversion for a PDF whose fields became boxes.
bool ExportFlattenedPdf(uint32_t handle, const std::string& outputPath);

}  // namespace TamXPdf
