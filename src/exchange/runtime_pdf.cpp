/*
 * Builds the runtime PDF by copying the form's current PDF bytes into a second library handle,
 * stamping the catalog entries, the first-page annotation and an information entry on that copy,
 * then serialising the copy and writing it atomically. The helpers query the library twice: once
 * with no buffer to learn the length, then with a buffer of that length. OpenedPdf owns the copy's
 * handle, so every return closes it and the form's own handle is never modified.
 */
#include "exchange/runtime_pdf.h"

#include <vector>

#include "base/script_file_io.h"
#include "formats/xml/form_xml_writer.h"
#include "pdf/tam_xpdf.h"
#include "pdf/tam_xpdf_annotation.h"

namespace quadrata {

namespace {

// Empty when the key is absent or its value is empty; the resize trims to the count the second
// call reports.
std::string CatalogValue(uint32_t handle, const char* key) {
  const uint32_t length = TamXPdf::GetCatalogValue(handle, key, 0, nullptr);
  if (length == 0) return {};
  std::string value(length, '\0');
  value.resize(TamXPdf::GetCatalogValue(handle, key, length, value.data()));
  return value;
}

// Reads the annotation of page 1 with the same length-then-fill sequence as CatalogValue.
std::string FirstPageNote(uint32_t handle) {
  const uint32_t length = TamXPdf::GetAnnotation(handle, 1, 0, nullptr);
  if (length == 0) return {};
  std::string note(length, '\0');
  note.resize(TamXPdf::GetAnnotation(handle, 1, length, note.data()));
  return note;
}

bool SetCatalog(uint32_t handle, const char* key, const std::string& value) {
  return TamXPdf::SetCatalogValue(handle, key, static_cast<uint32_t>(value.size()), value.data());
}

// The PDF as the library would write it now; false when it cannot say.
bool PdfBytes(uint32_t handle, std::string& bytes) {
  // A null handle or a zero reported size both count as "cannot say", so an empty PDF is never
  // written.
  size_t size = 0;
  if (!handle || !TamXPdf::GetPDFBuffer(handle, nullptr, size) || size == 0) return false;
  bytes.assign(size, '\0');
  return TamXPdf::GetPDFBuffer(handle, bytes.data(), size);
}

// Closes the handle on every way out.
struct OpenedPdf {
  // Zero when OpenPDFMem failed; the destructor then closes nothing.
  uint32_t handle;
  ~OpenedPdf() {
    if (handle) TamXPdf::ClosePDF(handle);
  }
};

}  // namespace

bool WriteRuntimePdf(const FormDocument& doc, const std::string& outputPath) {
  std::string bytes;
  if (!PdfBytes(doc.pdfHandle.Get(), bytes)) return false;
  // A copy of its own: what the runtime is handed must not change the form's PDF.
  const OpenedPdf pdf{TamXPdf::OpenPDFMem(bytes.data(), bytes.size())};
  if (!pdf.handle) return false;

  std::string ostrello = BuildFormXml(doc);
  // The script follows the XML inside the same catalog value, so a reader finds it after the form
  // description.
  if (!doc.RubyScript().empty()) ostrello += "\n<?ruby\n" + doc.RubyScript() + "\n?>\n";
  bool ok = SetCatalog(pdf.handle, "/Ostrello", ostrello);
  const DocumentProperties& props = doc.properties;
  // An existing "/DropColor" or "/Calibrate" in the PDF is kept, and a form that does not ask for
  // one never clears it.
  if (props.dropout && CatalogValue(pdf.handle, "/DropColor").empty())
    ok = ok && SetCatalog(pdf.handle, "/DropColor", "true");
  if (props.calibrate && CatalogValue(pdf.handle, "/Calibrate").empty())
    ok = ok && SetCatalog(pdf.handle, "/Calibrate", "true");
  // Written whenever the texts differ, including when the form's watermark is empty and the PDF
  // has one.
  if (props.watermark != CatalogValue(pdf.handle, "/Watermark"))
    ok = ok && SetCatalog(pdf.handle, "/Watermark", props.watermark);
  if (props.note != FirstPageNote(pdf.handle)) {
    ok = ok && TamXPdf::SetAnnotation(pdf.handle, 1, static_cast<uint32_t>(props.note.size()),
                                      props.note.data(), props.notePopup);
  }
  // Each step runs only if every earlier one succeeded, so the first failure skips the remaining
  // changes.
  ok = ok && TamXPdf::SetInfoString(pdf.handle, "/OriginalFilename",
                                    static_cast<uint32_t>(doc.fileName.size()), doc.fileName.c_str());
  std::string written;
  // No file is written unless every change succeeded and the copy could be serialised again.
  return ok && PdfBytes(pdf.handle, written) && WriteFileAtomically(outputPath, written);
}

}  // namespace quadrata
