#include "pdf/tam_xpdf_template.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <qpdf/QPDFWriter.hh>
#include <stdexcept>

#include "base/work_files.h"
#include "pdf/pdf_document_table.h"

namespace TamXPdf {

namespace {

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

std::string Points(int32_t tenths) { return Number(tenths / 10.0); }

// A PDF literal string of ISO-8859-1 text (the font uses WinAnsiEncoding, which agrees for it).
std::string Literal(const std::string& text) {
  std::string out = "(";
  for (char c : text) {
    if (c == '(' || c == ')' || c == '\\') {
      out += '\\';
    }
    if (c == '\r' || c == '\n') {
      c = ' ';
    }
    out += c;
  }
  return out + ")";
}

// Maps the shown page (origin bottom left, after rotation) onto default user space.
std::string ShownToUserSpace(const PageGeometry& g) {
  switch (g.quarterTurns) {
    case 1:
      return "0 1 -1 0 " + Number(g.right) + " " + Number(g.bottom) + " cm\n";
    case 2:
      return "-1 0 0 -1 " + Number(g.right) + " " + Number(g.top) + " cm\n";
    case 3:
      return "0 -1 1 0 " + Number(g.left) + " " + Number(g.top) + " cm\n";
    default:
      return "1 0 0 1 " + Number(g.left) + " " + Number(g.bottom) + " cm\n";
  }
}

std::string FontName(QPDFObjectHandle fonts) {
  std::string name = "/QuadrataTemplateFont";
  for (int i = 1; fonts.hasKey(name); ++i) {
    name = "/QuadrataTemplateFont" + std::to_string(i);
  }
  return name;
}

void DrawBoxes(QPDF& pdf, QPDFPageObjectHelper page, const std::vector<const TemplateBox*>& boxes,
               QPDFObjectHandle font) {
  QPDFObjectHandle resources = page.getAttribute("/Resources", true);
  if (!resources.isDictionary()) {
    resources = QPDFObjectHandle::newDictionary();
    page.getObjectHandle().replaceKey("/Resources", resources);
  }
  QPDFObjectHandle fonts = resources.getKey("/Font");
  if (!fonts.isDictionary()) {
    fonts = QPDFObjectHandle::newDictionary();
    resources.replaceKey("/Font", fonts);
  }
  const std::string fontName = FontName(fonts);
  fonts.replaceKey(fontName, font);

  std::string content = "Q\nq\n" + ShownToUserSpace(GeometryOf(page.getObjectHandle()));
  content += "1 0 0 RG 1 0 0 rg 0.75 w\n";
  for (const TemplateBox* box : boxes) {
    const int32_t width = box->right - box->left;
    const int32_t height = box->top - box->bottom;
    content += Points(box->left) + " " + Points(box->bottom) + " " + Points(width) + " " + Points(height) +
               " re S\n";
    content += "BT " + fontName + " 6 Tf " + Points(box->left + 10) + " " + Points(box->top - 65) + " Td " +
               Literal(box->name) + " Tj ET\n";
  }
  content += "Q\n";
  // The page's own content may leave the graphics state changed; enclosing it in q/Q keeps the
  // boxes in plain page coordinates.
  page.addPageContents(QPDFObjectHandle::newStream(&pdf, "q\n"), true);
  page.addPageContents(QPDFObjectHandle::newStream(&pdf, content), false);
}

std::string Folder(const std::string& path) {
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) {
    return ".";
  }
  return slash == 0 ? "/" : path.substr(0, slash);
}

}  // namespace

bool ExportPDFBoxingTemplate(uint32_t handle, const std::string& outputPath,
                             const std::vector<TemplateBox>& boxes) {
  const std::shared_ptr<PdfDocument> document = FindDocument(handle);
  if (!document || outputPath.empty()) {
    return false;
  }
  std::string tempPath;
  bool ok = false;
  {
    std::lock_guard guard(document->lock);
    std::map<int32_t, std::vector<const TemplateBox*>> byPage;
    for (const TemplateBox& box : boxes) {
      if (!document->Page(box.page)) {
        return false;
      }
      byPage[box.page].push_back(&box);
    }
    const std::string* bytes = nullptr;
    if (!document->CurrentBytes(bytes)) {
      return false;
    }
    const int fd = quadrata::MakeOwnedFile(Folder(outputPath), tempPath);
    if (fd < 0) {
      return false;
    }
    ::close(fd);
    try {
      // A separate copy: the open document itself stays as it is.
      QPDF pdf;
      pdf.setSuppressWarnings(true);
      pdf.processMemoryFile("template.pdf", bytes->data(), bytes->size(),
                            document->password.empty() ? nullptr : document->password.c_str());
      std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
      QPDFObjectHandle font = pdf.makeIndirectObject(QPDFObjectHandle::parse(
          "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
      for (const auto& [page, pageBoxes] : byPage) {
        if (static_cast<size_t>(page) > pages.size()) {
          throw std::runtime_error("page out of range");
        }
        DrawBoxes(pdf, pages[static_cast<size_t>(page - 1)], pageBoxes, font);
      }
      QPDFWriter writer(pdf, tempPath.c_str());
      writer.write();
      ok = true;
    } catch (...) {
      ok = false;
    }
  }
  ok = ok && ::chmod(tempPath.c_str(), 0644) == 0;
  ok = ok && ::rename(tempPath.c_str(), outputPath.c_str()) == 0;
  if (!ok) {
    ::unlink(tempPath.c_str());
  }
  return ok;
}

}  // namespace TamXPdf
