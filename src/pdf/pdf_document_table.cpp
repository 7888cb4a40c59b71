#include "pdf/pdf_document_table.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <set>
#include <utility>
#include <vector>

#include "pdf/tam_xpdf.h"

namespace TamXPdf {

namespace {

struct Table {
  std::mutex lock;
  std::map<uint32_t, std::shared_ptr<PdfDocument>> documents;
  uint32_t next = 1;
};

// Deliberately never destroyed: documents still open at exit would be torn down after the qpdf and
// QtPdf globals they need, which come into being after this table and so are destroyed before it.
Table& TheTable() {
  static Table* const table = new Table;
  return *table;
}

struct Box {
  double left = 0;
  double bottom = 0;
  double right = 0;
  double top = 0;
  bool Empty() const { return right <= left || top <= bottom; }
};

bool ReadBox(QPDFObjectHandle object, Box& box) {
  if (!object.isRectangle()) {
    return false;
  }
  const QPDFObjectHandle::Rectangle r = object.getArrayAsRectangle();
  box = {std::min(r.llx, r.urx), std::min(r.lly, r.ury), std::max(r.llx, r.urx), std::max(r.lly, r.ury)};
  return std::isfinite(box.left) && std::isfinite(box.bottom) && std::isfinite(box.right) &&
         std::isfinite(box.top);
}

// Walks the page tree the way qpdf will, but with a stack of our own, because qpdf recurses once per
// level and a hostile tree is deep enough to overflow the real stack. False for a tree qpdf should not
// be given: deeper or larger than the bounds, or with a node or kids array reached twice (a cycle, or
// sharing that qpdf would walk once per path).
bool PageTreeWithinBounds(QPDF& qpdf) {
  const size_t maxNodes = static_cast<size_t>(kMaxPageTreeNodes);
  // qpdf takes as the top the end of the /Parent chain of the catalog's /Pages, stopping at a repeat.
  QPDFObjectHandle top = qpdf.getRoot().getKey("/Pages");
  std::set<QPDFObjGen> climbed;
  while (top.isDictionary() && top.hasKey("/Parent") && climbed.insert(top.getObjGen()).second) {
    if (climbed.size() > maxNodes) {
      return false;
    }
    top = top.getKey("/Parent");
  }
  if (!top.isDictionary()) {
    return false;
  }

  struct Pending {
    QPDFObjectHandle node;
    int32_t depth;
  };
  std::vector<Pending> pending{{top, 1}};
  std::set<QPDFObjGen> reached;
  // Direct objects cannot be reached twice; only indirect ones can close a cycle or be shared.
  const auto firstReach = [&reached](QPDFObjectHandle object) {
    return !object.isIndirect() || reached.insert(object.getObjGen()).second;
  };
  size_t visited = 0;
  while (!pending.empty()) {
    Pending current = std::move(pending.back());
    pending.pop_back();
    if (++visited > maxNodes || current.depth > kMaxPageTreeDepth || !firstReach(current.node)) {
      return false;
    }
    QPDFObjectHandle kids = current.node.getKey("/Kids");
    if (!kids.isArray()) {
      continue;
    }
    if (!firstReach(kids)) {
      return false;
    }
    const int count = kids.getArrayNItems();
    for (int i = 0; i < count; ++i) {
      QPDFObjectHandle kid = kids.getArrayItem(i);
      if (kid.isDictionary() && kid.hasKey("/Kids")) {
        pending.push_back({kid, current.depth + 1});
      } else if (++visited > maxNodes) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

bool ShownSizeAccepted(const PageGeometry& geometry) {
  const auto accepted = [](double size) { return size >= kMinPageSizePt && size <= kMaxPageSizePt; };
  return accepted(geometry.ShownWidth()) && accepted(geometry.ShownHeight());
}

void PdfDocument::Changed() {
  modified = true;
  written.reset();
  raster.reset();
}

bool PdfDocument::CurrentBytes(const std::string*& out) {
  if (!modified) {
    out = &bytes;
    return true;
  }
  if (!written) {
    try {
      QPDFWriter writer(*qpdf);
      writer.setOutputMemory();
      writer.write();
      const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
      written.emplace(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
    } catch (...) {
      return false;
    }
  }
  out = &*written;
  return true;
}

QPDFObjectHandle* PdfDocument::Page(int32_t page) {
  if (page < 1 || static_cast<size_t>(page) > pages.size()) {
    return nullptr;
  }
  return &pages[static_cast<size_t>(page - 1)];
}

PageGeometry GeometryOf(QPDFObjectHandle page) {
  // Same rules as the rasteriser: an empty or missing media box is US Letter; a usable crop box
  // cuts it; the rotation counts in whole quarter turns.
  QPDFPageObjectHelper helper(page);
  Box media;
  if (!ReadBox(helper.getAttribute("/MediaBox", false), media) || media.Empty()) {
    media = {0, 0, 612, 792};
  }
  Box shown = media;
  Box crop;
  if (ReadBox(helper.getAttribute("/CropBox", false), crop) && !crop.Empty()) {
    const Box cut{std::max(crop.left, media.left), std::max(crop.bottom, media.bottom),
                  std::min(crop.right, media.right), std::min(crop.top, media.top)};
    if (!cut.Empty()) {
      shown = cut;
    }
  }
  PageGeometry geometry{shown.left, shown.bottom, shown.right, shown.top, 0};
  QPDFObjectHandle rotate = helper.getAttribute("/Rotate", false);
  if (rotate.isInteger()) {
    const long long turns = (rotate.getIntValue() / 90) % 4;
    geometry.quarterTurns = static_cast<int>(turns < 0 ? turns + 4 : turns);
  }
  return geometry;
}

std::shared_ptr<PdfDocument> ParseDocument(std::string bytes, const char* password) {
  auto document = std::make_shared<PdfDocument>();
  document->bytes = std::move(bytes);
  document->password = password ? password : "";
  try {
    document->qpdf = std::make_unique<QPDF>();
    document->qpdf->setSuppressWarnings(true);
    document->qpdf->processMemoryFile("form.pdf", document->bytes.data(), document->bytes.size(), password);
    if (!PageTreeWithinBounds(*document->qpdf)) {
      return nullptr;
    }
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(*document->qpdf).getAllPages()) {
      document->pages.push_back(page.getObjectHandle());
    }
    if (document->pages.empty() || !document->qpdf->getRoot().isDictionary()) {
      return nullptr;
    }
    for (const QPDFObjectHandle& page : document->pages) {
      // GeometryOf also makes a page tree qpdf cannot walk fail here, not later.
      if (!ShownSizeAccepted(GeometryOf(page))) {
        return nullptr;
      }
    }
  } catch (...) {
    return nullptr;
  }
  return document;
}

uint32_t RegisterDocument(std::shared_ptr<PdfDocument> document) {
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  while (table.next == 0 || table.documents.count(table.next) != 0) {
    ++table.next;
  }
  const uint32_t handle = table.next++;
  table.documents[handle] = std::move(document);
  return handle;
}

std::shared_ptr<PdfDocument> FindDocument(uint32_t handle) {
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  const auto found = table.documents.find(handle);
  return found == table.documents.end() ? nullptr : found->second;
}

void RemoveDocument(uint32_t handle) {
  std::shared_ptr<PdfDocument> released;
  Table& table = TheTable();
  std::lock_guard guard(table.lock);
  const auto found = table.documents.find(handle);
  if (found != table.documents.end()) {
    released = std::move(found->second);
    table.documents.erase(found);
  }
}

QPDFObjectHandle TextString(const std::string& latin1) {
  std::string utf8;
  for (unsigned char c : latin1) {
    if (c < 0x80) {
      utf8 += static_cast<char>(c);
    } else {
      utf8 += static_cast<char>(0xC0 | (c >> 6));
      utf8 += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return QPDFObjectHandle::newUnicodeString(utf8);
}

std::string Latin1Text(QPDFObjectHandle string) {
  if (!string.isString()) {
    return {};
  }
  const std::string utf8 = string.getUTF8Value();
  std::string latin1;
  for (size_t i = 0; i < utf8.size();) {
    const auto c = static_cast<unsigned char>(utf8[i]);
    size_t length = 1;
    uint32_t code = c;
    if (c >= 0xF0) {
      length = 4;
    } else if (c >= 0xE0) {
      length = 3;
    } else if (c >= 0xC0) {
      length = 2;
      code = (c & 0x1Fu) << 6;
      if (i + 1 < utf8.size()) {
        code |= static_cast<unsigned char>(utf8[i + 1]) & 0x3Fu;
      }
    }
    latin1 += code <= 0xFF && length <= 2 ? static_cast<char>(code) : '?';
    i += length;
  }
  return latin1;
}

}  // namespace TamXPdf
