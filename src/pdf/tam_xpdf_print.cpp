/*
 * Keeps each document's print-status and overlay callbacks in one process-wide table under a
 * mutex, and prints a page range onto a Qt paged device. printToDC copies the callbacks once, then
 * for each printed page asks the status callback first (it may change the layout or cancel),
 * begins the painter or starts a new device page, and has PrintPage draw a page bitmap from
 * ConvertPageToBitmap with the overlay over it. The painter is begun only at the first page, so a
 * status callback sees that page before the device starts.
 */
#include "pdf/tam_xpdf_print.h"

#include <QImage>
#include <QPagedPaintDevice>
#include <QPainter>
#include <algorithm>
#include <map>
#include <mutex>

#include "pdf/tam_xpdf.h"
#include "pdf/tam_xpdf_raster.h"

namespace TamXPdf {

namespace {

struct Callbacks {
  PrintStatusCallback status = nullptr;
  void* statusContext = nullptr;
  OverlayCallback overlay = nullptr;
  void* overlayContext = nullptr;
};

struct CallbackTable {
  std::mutex lock;
  std::map<uint32_t, Callbacks> byHandle;
};

CallbackTable& TheCallbacks() {
  static CallbackTable table;
  return table;
}

// Returns a copy, so a print job uses the callbacks as they were at its start and calls them
// without holding the table's lock; an unknown handle yields empty callbacks.
Callbacks CallbacksOf(uint32_t handle) {
  CallbackTable& table = TheCallbacks();
  std::lock_guard guard(table.lock);
  const auto found = table.byHandle.find(handle);
  return found == table.byHandle.end() ? Callbacks{} : found->second;
}

// Fills the device's page with the page image and lets the overlay draw over it.
bool PrintPage(uint32_t handle, int32_t page, QPagedPaintDevice& device, QPainter& painter, int32_t maxDpi,
               const Callbacks& callbacks) {
  const int width = device.width();
  const int height = device.height();
  if (width < 1 || height < 1) return false;
  // A new page may have another layout than the one the painter began on; map one to one again.
  painter.resetTransform();
  painter.setViewport(0, 0, width, height);
  painter.setWindow(0, 0, width, height);

  // The image resolution is the device's lower logical resolution capped by maxDpi; a 1200 dpi
  // printer with maxDpi 600 gets a 600 dpi image, which drawImage stretches over the whole page
  // rectangle.
  const int dpi = std::clamp(std::min(device.logicalDpiX(), device.logicalDpiY()), 1, std::max(1, maxDpi));
  BitmapInfo info;
  uint8_t* bits = ConvertPageToBitmap(handle, page, dpi, kColourMode32, info);
  if (!bits) return false;
  {
    const QImage image(bits, info.width, info.height, info.stride, QImage::Format_RGB32);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(QRect(0, 0, width, height), image);
  }
  FreeDIBBits(bits);
  if (callbacks.overlay) {
    // Saving and restoring keeps pen, brush, clip or transform changes made by the overlay from
    // reaching the next page.
    painter.save();
    callbacks.overlay(callbacks.overlayContext, &painter, page, 0, 0, width, height);
    painter.restore();
  }
  return true;
}

}  // namespace

void setPrintStatusCbk(uint32_t handle, PrintStatusCallback callback, void* context) {
  CallbackTable& table = TheCallbacks();
  std::lock_guard guard(table.lock);
  // operator[] creates the entry on first use; clearing a callback keeps the entry but drops its
  // context.
  Callbacks& entry = table.byHandle[handle];
  entry.status = callback;
  entry.statusContext = callback ? context : nullptr;
}

void setGDIOverlayCbk(uint32_t handle, OverlayCallback callback, void* context) {
  CallbackTable& table = TheCallbacks();
  std::lock_guard guard(table.lock);
  Callbacks& entry = table.byHandle[handle];
  entry.overlay = callback;
  entry.overlayContext = callback ? context : nullptr;
}

PrintOutcome printToDC(uint32_t handle, const PrintJob& job) {
  int32_t pageCount = 0;
  if (!job.device || !GetPageCount(handle, pageCount) || job.firstPage < 1 || job.lastPage < job.firstPage ||
      job.lastPage > pageCount) {
    return PrintOutcome::Failed;
  }
  // Copies below 1 print once and above 1000 print 1000 times.
  const int32_t copies = std::clamp(job.copies, 1, 1000);
  const int32_t span = job.lastPage - job.firstPage + 1;
  const int32_t total = span * copies;
  const Callbacks callbacks = CallbacksOf(handle);

  QPainter painter;
  for (int32_t done = 0; done < total; ++done) {
    // With pages 2 to 4 and 2 copies, total is 6: collated, done 0 to 5 gives pages 2,3,4,2,3,4;
    // uncollated, done / copies gives 2,2,3,3,4,4.
    const int32_t page = job.collate ? job.firstPage + done % span : job.firstPage + done / copies;
    bool cancel = false;
    if (callbacks.status) callbacks.status(callbacks.statusContext, page, done, total, &cancel);
    if (cancel) {
      // Nothing begun, nothing to end: the device keeps no empty output.
      if (painter.isActive()) painter.end();
      return PrintOutcome::Cancelled;
    }
    // The first page begins the painter on the device; each later page asks the device for a new
    // page, and a failure there ends the painter so the device's output is closed.
    if (!painter.isActive()) {
      if (!painter.begin(job.device)) return PrintOutcome::Failed;
    } else if (!job.device->newPage()) {
      painter.end();
      return PrintOutcome::Failed;
    }
    if (!PrintPage(handle, page, *job.device, painter, job.maxDpi, callbacks)) {
      painter.end();
      return PrintOutcome::Failed;
    }
  }
  // end() reports whether the device could finish its output, so a failure at this point still
  // counts as Failed.
  return painter.end() ? PrintOutcome::Printed : PrintOutcome::Failed;
}

}  // namespace TamXPdf
