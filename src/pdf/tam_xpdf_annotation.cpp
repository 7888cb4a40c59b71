/*
 * Reads and replaces the one note per page that the form keeps: only the first /Text annotation in
 * the page's /Annots counts. Reading converts its /Contents to ISO-8859-1. Writing removes that
 * note and its linked pop-up. For non-empty text it then appends a new note near the top left of
 * the visible area, with an optional pop-up window beside it. Both hold the document's lock and
 * report qpdf exceptions as 0 or false.
 */
#include "pdf/tam_xpdf_annotation.h"

#include <cstring>
#include <string>

#include "pdf/pdf_document_table.h"

namespace TamXPdf {

namespace {

// Links, widgets and pop-ups are not notes; only an annotation dictionary whose /Subtype is the
// name /Text is.
bool IsNote(QPDFObjectHandle annotation) {
  return annotation.isDictionary() && annotation.getKey("/Subtype").isNameAndEquals("/Text");
}

// Index in /Annots of the page's first note, or -1.
int FirstNote(QPDFObjectHandle annotations) {
  if (!annotations.isArray()) {
    return -1;
  }
  for (int i = 0; i < annotations.getArrayNItems(); ++i) {
    if (IsNote(annotations.getArrayItem(i))) {
      return i;
    }
  }
  return -1;
}

QPDFObjectHandle Rectangle(double left, double bottom, double right, double top) {
  return QPDFObjectHandle::newFromRectangle(QPDFObjectHandle::Rectangle(left, bottom, right, top));
}

}  // namespace

uint32_t GetAnnotation(uint32_t handle, int32_t page, uint32_t length, char* buffer) {
  const std::shared_ptr<PdfDocument> document = FindDocument(handle);
  if (!document) {
    return 0;
  }
  std::lock_guard guard(document->lock);
  try {
    QPDFObjectHandle* pageObject = document->Page(page);
    if (!pageObject) {
      return 0;
    }
    QPDFObjectHandle annotations = pageObject->getKey("/Annots");
    const int note = FirstNote(annotations);
    if (note < 0) {
      return 0;
    }
    const std::string text = Latin1Text(annotations.getArrayItem(note).getKey("/Contents"));
    if (buffer != nullptr) {
      // A buffer shorter than the text gives 0, which is also the answer for a page without a
      // note.
      if (length < text.size()) {
        return 0;
      }
      std::memcpy(buffer, text.data(), text.size());
    }
    return static_cast<uint32_t>(text.size());
  } catch (...) {
    return 0;
  }
}

bool SetAnnotation(uint32_t handle, int32_t page, uint32_t length, const char* text, bool popup) {
  const std::shared_ptr<PdfDocument> document = FindDocument(handle);
  if (!document || (text == nullptr && length > 0)) {
    return false;
  }
  std::lock_guard guard(document->lock);
  try {
    QPDFObjectHandle* pageObject = document->Page(page);
    if (!pageObject) {
      return false;
    }
    QPDFObjectHandle annotations = pageObject->getKey("/Annots");
    // A page without an /Annots array gets a new direct one, even when the call only removes.
    if (!annotations.isArray()) {
      annotations = QPDFObjectHandle::newArray();
      pageObject->replaceKey("/Annots", annotations);
    }
    const int old = FirstNote(annotations);
    if (old >= 0) {
      QPDFObjectHandle oldPopup = annotations.getArrayItem(old).getKey("/Popup");
      annotations.eraseItem(old);
      // Each entry that is the old note's pop-up object is erased. The walk runs backwards so that
      // erasing does not shift entries still to be checked. A direct or missing /Popup is left
      // alone.
      for (int i = annotations.getArrayNItems() - 1; i >= 0 && oldPopup.isIndirect(); --i) {
        if (annotations.getArrayItem(i).getObjGen() == oldPopup.getObjGen()) {
          annotations.eraseItem(i);
        }
      }
    }
    if (length > 0) {
      QPDF& qpdf = *document->qpdf;
      const PageGeometry geometry = GeometryOf(*pageObject);
      // The note is a 20-point square inset 10 points from the left and top of the visible area. A
      // 0 0 612 792 page gives /Rect [10 762 30 782].
      const double left = geometry.left + 10;
      const double top = geometry.top - 10;
      QPDFObjectHandle note = qpdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
      note.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
      note.replaceKey("/Subtype", QPDFObjectHandle::newName("/Text"));
      note.replaceKey("/Rect", Rectangle(left, top - 20, left + 20, top));
      note.replaceKey("/Contents", TextString(std::string(text, length)));
      note.replaceKey("/Name", QPDFObjectHandle::newName("/Note"));
      note.replaceKey("/F", QPDFObjectHandle::newInteger(4));
      note.replaceKey("/Open", QPDFObjectHandle::newBool(popup));
      note.replaceKey("/P", *pageObject);
      annotations.appendItem(note);
      if (popup) {
        QPDFObjectHandle window = qpdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
        window.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
        window.replaceKey("/Subtype", QPDFObjectHandle::newName("/Popup"));
        // The pop-up is 200 by 120 points, starts at the note's right edge and shares its top.
        window.replaceKey("/Rect", Rectangle(left + 20, top - 120, left + 220, top));
        window.replaceKey("/Parent", note);
        window.replaceKey("/Open", QPDFObjectHandle::newBool(true));
        note.replaceKey("/Popup", window);
        annotations.appendItem(window);
      }
    }
    // Runs even when nothing was removed or added, for example zero length on a page without a
    // note.
    document->Changed();
    return true;
  } catch (...) {
    return false;
  }
}

}  // namespace TamXPdf
