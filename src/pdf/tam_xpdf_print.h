#pragma once

#include <cstdint>

class QPainter;

// Printing and the overlay of boxes on rendered pages. Only the callback types exist so far: the
// printing work (printToDC, setPrintStatusCbk, setGDIOverlayCbk) joins this boundary with printing,
// on Qt PrintSupport, and will call these with the document's registered context.
namespace TamXPdf {

// Progress while printing: page being printed, pages done, pages in all. Setting *cancel stops
// printing after the current page.
using PrintStatusCallback = void (*)(void* context, int32_t page, int32_t done, int32_t total, bool* cancel);

// Draws the boxes over a rendered page: the painter is set up on the page, `page` is 1-based and the
// rectangle is the page's area on the device in device pixels.
using OverlayCallback = void (*)(void* context, QPainter* painter, int32_t page, int32_t left, int32_t top,
                                 int32_t right, int32_t bottom);

}  // namespace TamXPdf
