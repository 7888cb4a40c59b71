#pragma once

#include <cstdint>
#include <string>

#include "model/pdf_engine.h"

// The PDF library boundary: documents, pages, the written PDF, catalog values and information strings.
// Handles are non-zero on success; pages are numbered from 1. No exception leaves these functions.
namespace TamXPdf {

// Real page trees nest a few levels; qpdf walks them by recursion, so deeper ones are refused before
// they can exhaust the stack, and larger ones before they exhaust memory.
constexpr int32_t kMaxPageTreeDepth = 256;
constexpr int32_t kMaxPageTreeNodes = 1 << 20;

// Shown page sizes accepted, in points: the bounds a form's pages must keep.
using quadrata::kMaxPageSizePt;
using quadrata::kMinPageSizePt;

// Opens a PDF file. The passwords may be null; `flags` is accepted for callers of the old library and
// has no effect. Returns 0 when the file is not a PDF with at least one page, when its page tree is
// deeper than kMaxPageTreeDepth or has more than kMaxPageTreeNodes nodes, and when a page's shown width
// or height lies outside [kMinPageSizePt, kMaxPageSizePt].
uint32_t OpenPDF(const char* path, const char* userPassword = nullptr, const char* ownerPassword = nullptr,
                 int32_t flags = 0);
uint32_t OpenPDFMem(const void* bytes, size_t size, const char* userPassword = nullptr,
                    const char* ownerPassword = nullptr);
void ClosePDF(uint32_t handle);

bool GetPageCount(uint32_t handle, int32_t& count);

// Size in points of the page as shown: the media box cut to the crop box, width and height exchanged
// for pages turned by 90 or 270 degrees. Rounded to whole points, never outside the accepted sizes.
bool GetPageSize(uint32_t handle, int32_t page, int32_t& width, int32_t& height);

// The PDF as it would be written now. With a null buffer only `size` is set; with a buffer of at
// least `size` bytes the PDF is copied into it.
bool GetPDFBuffer(uint32_t handle, void* buffer, size_t& size);

// Catalog value under `key` ("/Ostrello", "/Calibrate", ...): with a null buffer its length, 0 when
// absent; with a buffer of `length` bytes the value is copied and its length returned (0 when the
// buffer is too small). String values are returned as their bytes, names with their slash.
uint32_t GetCatalogValue(uint32_t handle, const char* key, uint32_t length, char* buffer);

// Stores `length` bytes under `key` as a string; a null `bytes` or zero length removes the key.
bool SetCatalogValue(uint32_t handle, const char* key, uint32_t length, const char* bytes);

// Sets an entry of the document information dictionary, e.g. "/OriginalFilename". Text is ISO-8859-1.
bool SetInfoString(uint32_t handle, const char* key, uint32_t length, const char* text);

}  // namespace TamXPdf
