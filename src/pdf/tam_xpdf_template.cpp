/*
 * Writes a copy of an open document with each template box drawn onto its page as a red outline
 * with its name in small Helvetica type. ExportPDFBoxingTemplate groups the boxes by page, checks
 * their pages against the open document, and hands WriteEditedCopy an edit that calls DrawBoxes
 * once per page. DrawBoxes adds a font resource under an unused name, brackets the page's existing
 * content in q and Q, and appends the drawing, which ShownToUserSpace maps from the shown page
 * (tenths of a point, origin bottom left) into the page's user space.
 */
#include "pdf/tam_xpdf_template.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <stdexcept>

#include "pdf/edited_copy.h"
#include "pdf/pdf_document_table.h"

namespace TamXPdf {

namespace {

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// Box coordinates are tenths of a point; 125 becomes "12.50".
std::string Points(int32_t tenths) { return Number(tenths / 10.0); }

// A PDF literal string of ISO-8859-1 text (the font uses WinAnsiEncoding, which agrees for it).
std::string Literal(const std::string& text) {
  std::string out = "(";
  // Parentheses and backslashes are escaped so a name cannot end the string early; line breaks
  // become spaces so the label stays on one line.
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
  // Each case is a cm matrix sending a shown point (x, y) onto the unrotated page; for one quarter
  // turn, 0 1 -1 0 right bottom maps (x, y) to (right - y, bottom + x), so the shown origin lands
  // at the page's bottom right corner.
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
  // Appends 1, 2, and so on until the name is unused, so no font the page already names is
  // replaced.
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

  // The leading Q closes the q prepended below, restoring the state the page's content started
  // with before the boxes' own q and matrix.
  std::string content = "Q\nq\n" + ShownToUserSpace(GeometryOf(page.getObjectHandle()));
  content += "1 0 0 RG 1 0 0 rg 0.75 w\n";
  for (const TemplateBox* box : boxes) {
    const int32_t width = box->right - box->left;
    const int32_t height = box->top - box->bottom;
    content += Points(box->left) + " " + Points(box->bottom) + " " + Points(width) + " " + Points(height) +
               " re S\n";
    // Each label starts 1 point inside the left edge with its baseline 6.5 points below the top,
    // in 6-point type, so it reads inside the box's upper left corner.
    content += "BT " + fontName + " 6 Tf " + Points(box->left + 10) + " " + Points(box->top - 65) + " Td " +
               Literal(box->name) + " Tj ET\n";
  }
  content += "Q\n";
  // The page's own content may leave the graphics state changed; enclosing it in q/Q keeps the
  // boxes in plain page coordinates.
  page.addPageContents(QPDFObjectHandle::newStream(&pdf, "q\n"), true);
  page.addPageContents(QPDFObjectHandle::newStream(&pdf, content), false);
}

}  // namespace

bool ExportPDFBoxingTemplate(uint32_t handle, const std::string& outputPath,
                             const std::vector<TemplateBox>& boxes) {
  // A std::map groups the boxes by ascending page, so each page gets one DrawBoxes call; the
  // pointers refer into boxes and are used only during this call.
  std::map<int32_t, std::vector<const TemplateBox*>> byPage;
  for (const TemplateBox& box : boxes) byPage[box.page].push_back(&box);
  // Reports false as soon as one box names a page the open document does not have.
  const auto pagesExist = [&](PdfDocument& document) {
    for (const auto& [page, pageBoxes] : byPage) {
      if (!document.Page(page)) return false;
    }
    return true;
  };
  return WriteEditedCopy(handle, outputPath, pagesExist, [&](QPDF& pdf) {
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    // One indirect font object is made for the copy and shared by every page that gets boxes.
    QPDFObjectHandle font = pdf.makeIndirectObject(QPDFObjectHandle::parse(
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"));
    for (const auto& [page, pageBoxes] : byPage) {
      // Checked again against the copy's own page list; the throw ends the edit instead of
      // indexing past the end of pages.
      if (static_cast<size_t>(page) > pages.size()) throw std::runtime_error("page out of range");
      DrawBoxes(pdf, pages[static_cast<size_t>(page - 1)], pageBoxes, font);
    }
  });
}

}  // namespace TamXPdf
