#pragma once

#include <cstdint>

class QPainter;
class QPagedPaintDevice;

// Printing and the overlay of boxes on printed pages. Pages are rendered as images at the device's
// resolution (capped by the job) and drawn onto any paged device: a printer or a PDF writer.
namespace TamXPdf {

// Progress while printing, called before each page is drawn: page about to be printed, pages done,
// pages in all (copies included). The callback may change the device's page layout for that page;
// setting *cancel stops printing before it.
using PrintStatusCallback = void (*)(void* context, int32_t page, int32_t done, int32_t total, bool* cancel);

// Draws the boxes over a rendered page: the painter is set up on the page, `page` is 1-based and the
// rectangle is the page's area on the device in device pixels.
using OverlayCallback = void (*)(void* context, QPainter* painter, int32_t page, int32_t left, int32_t top,
                                 int32_t right, int32_t bottom);

// Registers the callbacks of a document; a null callback removes it.
void setPrintStatusCbk(uint32_t handle, PrintStatusCallback callback, void* context);
void setGDIOverlayCbk(uint32_t handle, OverlayCallback callback, void* context);

struct PrintJob {
  QPagedPaintDevice* device = nullptr;  // not begun; its page layout is that of the first page
  int32_t firstPage = 1;
  int32_t lastPage = 1;
  int32_t copies = 1;
  bool collate = true;   // whole sets one after another, else each page `copies` times in a row
  int32_t maxDpi = 600;  // page images are rendered at the device's resolution, at most this
};

enum class PrintOutcome { Printed, Cancelled, Failed };

// Prints the pages of the job. Failed when the handle, the pages or the device are unusable, when the
// device cannot be started or a page cannot be rendered; pages already printed stay printed.
PrintOutcome printToDC(uint32_t handle, const PrintJob& job);

}  // namespace TamXPdf
