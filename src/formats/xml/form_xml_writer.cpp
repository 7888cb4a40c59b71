// doc.xml writing: the element of each box kind and the whole document text. The forms-filling
// product reads these bytes as they stand, so attribute order, conditions and numbers are fixed.
#include "formats/xml/form_xml_writer.h"

#include "base/ascii_text.h"
#include "formats/xml/xml_config.h"
#include "formats/xml/xml_text.h"
#include "model/form_document.h"
#include "model/prompter.h"

namespace quadrata {

// A function-local static built on first use and shared as a mutable reference by the writer, the
// reader's DTD loading and DtdSource.
FormXmlConfig& XmlConfig() {
  static FormXmlConfig config;
  return config;
}

namespace {

// One flag for each path that writes a font size, so each shows its prompt at most once until
// ResetFontSizeWarnings.
struct FontSizeWarnings {
  bool text = false;
  bool cid = false;
  bool cidWithValue = false;
};
// Process-wide and unsynchronised; both the box writers and ResetFontSizeWarnings change it.
FontSizeWarnings g_warned;

void WarnFontSizeOnce(bool& warned) {
  if (warned) return;
  warned = true;
  CurrentPrompter().Show("Font size is incorrect. Please see Zarvo to resolve this problem.", "ERROR");
}

// The writer falls back to "left" for a code outside the table.
const char* TextJustification(int32_t j) {
  const char* name = JustificationName(j);
  return name ? name : "left";
}

// Mirrors the mapping in the reader's StartCid; codes other than 1 and 2 come out as "left".
const char* CidJustification(int32_t j) { return j == 1 ? "right" : j == 2 ? "center" : "left"; }

const char* FontStyle(bool bold, bool italic) {
  if (bold && italic) return "bolditalic";
  if (bold) return "bold";
  if (italic) return "italic";
  // Null means no style attribute is written, and the reader then leaves bold and italic
  // unchanged.
  return nullptr;
}

// The lockable flags write nothing for their default (set, unlocked).
const char* LockableValue(bool flag, bool locked) {
  // false with a lock gives "false_locked", false without gives "false", and true with a lock
  // gives "true_locked". On reading, an absent attribute leaves the box's defaults in place.
  if (!flag) return locked ? "false_locked" : "false";
  return locked ? "true_locked" : nullptr;
}

// The writer falls back to Code 39 for a type outside the table.
const char* BarcodeTag(int32_t type) {
  const char* name = BarcodeTypeName(type);
  return name ? name : "code39";
}

void AppendValueLine(std::string& out, const char* element, const std::string& value, bool alwaysCdata) {
  // An empty value becomes a self-closing tag such as "<data/>" unless alwaysCdata forces the
  // value through AppendCData even when empty.
  if (value.empty() && !alwaysCdata) {
    out += '<';
    out += element;
    out += "/>\n";
    return;
  }
  out += '<';
  out += element;
  out += '>';
  AppendCData(out, value);
  out += "</";
  out += element;
  out += ">\n";
}

// Coordinates go out through AppendTenths and come back through the reader's ParseTenths.
void AppendBox(std::string& out, const char* element, const Rect& r) {
  out += '<';
  out += element;
  out += " left=\"";
  AppendTenths(out, r.left);
  out += "\" top=\"";
  AppendTenths(out, r.top);
  out += "\" right=\"";
  AppendTenths(out, r.right);
  out += "\" bottom=\"";
  AppendTenths(out, r.bottom);
  out += "\"/>\n";
}

void AppendFontLine(std::string& out, const char* element, int32_t size, bool bold, bool italic, bool locked,
                    const std::string& name) {
  out += '<';
  out += element;
  // A size of 0 or less writes no size attribute, and locked is written only when true.
  if (size > 0) AppendAttribute(out, "size", std::to_string(size));
  if (const char* style = FontStyle(bold, italic)) AppendAttribute(out, "style", style);
  if (locked) AppendAttribute(out, "locked", "true");
  out += '>';
  for (char c : name) {  // the font name is element text: keep markup characters from breaking it
    if (c == '&')
      out += "&amp;";
    else if (c == '<')
      out += "&lt;";
    else if (c == '>')
      out += "&gt;";
    else
      out += c;
  }
  out += "</";
  out += element;
  out += ">\n";
}

void AppendValidation(std::string& out, const Text& box) {
  std::string pattern = box.regex;
  std::string message = box.description;
  // A required box without a pattern gets ".+", which the reader turns back into the required
  // flag.
  if (box.required && pattern.empty()) pattern = ".+";
  // A box that is neither required nor patterned writes no validation element.
  if (pattern.empty()) return;
  if (message.empty()) {
    message = kRequiredMessage;
  } else if (box.required) {
    // A required box with description "Digits" gets the phrase, a line feed and "Digits"; the
    // reader's EndRegex strips the phrase off again.
    message = std::string(kRequiredMessage) + "\n" + box.description;
  }
  // An optional pattern "\d+" becomes "(^$|\d+)" so that an empty entry also matches; the reader
  // unwraps it.
  if (!box.required) pattern = "(^$|" + pattern + ")";
  out += "<validation><description>";
  AppendCData(out, message);
  out += "</description><regex>";
  AppendCData(out, pattern);
  out += "</regex></validation>\n";
}

// Returns the number of bytes appended. The caller chooses which warning flag applies, so the two
// CID paths warn separately.
size_t WriteCid(const CID& box, std::string& out, const std::string& value, bool alwaysCdata, bool& warned) {
  size_t before = out.size();
  out += "<cid";
  AppendAttribute(out, "ref", box.ref);
  AppendAttribute(out, "cid_ref", box.cidRef);
  AppendAttribute(out, "justification", CidJustification(box.justification));
  if (!box.visible) AppendAttribute(out, "visable", "false");
  if (box.rotate != 0) AppendAttribute(out, "rotate", std::to_string(box.rotate));
  out += ">\n";
  AppendValueLine(out, "cid_value", value, alwaysCdata);
  AppendBox(out, "cid_bbox", box.rect);
  // A zero size still writes the font line, only without a size attribute.
  if (box.fontSize == 0) WarnFontSizeOnce(warned);
  AppendFontLine(out, "cid_font", box.fontSize, box.bold, box.italic, false, box.fontName);
  out += "</cid>\n";
  return out.size() - before;
}

size_t WriteText(const Text& box, std::string& out, bool withLinks) {
  size_t before = out.size();
  out += "<text";
  AppendAttribute(out, "ref", box.ref);
  if (!box.origRef.empty()) AppendAttribute(out, "orig_ref", box.origRef);
  AppendAttribute(out, "justification", TextJustification(box.justification));
  // Code 1 writes "baseline" and any other non-zero code writes "bottom"; 0 writes nothing.
  if (box.verticalAlignment != 0)
    AppendAttribute(out, "vertical_alignment", box.verticalAlignment == 1 ? "baseline" : "bottom");
  if (box.multiline) AppendAttribute(out, "multiline", "true");
  if (!box.visible) AppendAttribute(out, "visable", "false");
  if (!box.editable) AppendAttribute(out, "editable", "false");
  // Case code 2, or any other value, writes no case attribute.
  if (box.fontCase == 0) AppendAttribute(out, "case", "upper");
  if (box.fontCase == 1) AppendAttribute(out, "case", "lower");
  if (withLinks && box.link != 0) AppendAttribute(out, "link", std::to_string(box.link));
  if (const char* v = LockableValue(box.insertCommas, box.commasLocked))
    AppendAttribute(out, "insert_commas", v);
  if (const char* v = LockableValue(box.negativesInParenthesis, box.negativesLocked))
    AppendAttribute(out, "negatives_in_parenthesis", v);
  if (box.checkbox) AppendAttribute(out, "checkbox", "true");
  out += ">\n";
  AppendValueLine(out, "data", box.data, false);
  AppendBox(out, "bbox", box.rect);
  if (box.fontSize == 0) WarnFontSizeOnce(g_warned.text);
  AppendFontLine(out, "font", box.fontSize, box.bold, box.italic, box.fontLocked, box.fontName);
  AppendValidation(out, box);
  out += "</text>\n";
  return out.size() - before;
}

size_t WriteBarcode(const Barcode& box, std::string& out) {
  size_t before = out.size();
  const char* tag = BarcodeTag(box.barcodeType);
  out += '<';
  out += tag;
  AppendAttribute(out, "ref", box.ref);
  // rotate is written only for Code 39 and Interleaved 2 of 5, and ecc_level and quiet_zone only
  // for QR codes; orig_ref comes last here, unlike in text boxes.
  if ((box.barcodeType == kCode39 || box.barcodeType == kInt2of5) && box.rotate != 0)
    AppendAttribute(out, "rotate", std::to_string(box.rotate));
  if (box.barcodeType == kQrCode) {
    if (box.eccLevel != 0) AppendAttribute(out, "ecc_level", std::to_string(box.eccLevel));
    if (box.quietZone != 1) AppendAttribute(out, "quiet_zone", "false");
  }
  if (!box.origRef.empty()) AppendAttribute(out, "orig_ref", box.origRef);
  out += ">\n";
  AppendValueLine(out, "data", box.data, false);
  AppendBox(out, "bbox", box.rect);
  out += "</";
  out += tag;
  out += ">\n";
  return out.size() - before;
}

}  // namespace

void ResetFontSizeWarnings() { g_warned = FontSizeWarnings{}; }

// A box of none of the three kinds appends nothing and returns 0.
size_t WriteBoxXml(const Field& box, std::string& out, bool withLinks) {
  if (const Text* text = AsText(&box)) return WriteText(*text, out, withLinks);
  if (const Barcode* barcode = AsBarcode(&box)) return WriteBarcode(*barcode, out);
  if (const CID* cid = AsCid(&box)) return WriteCid(*cid, out, cid->data, false, g_warned.cid);
  return 0;
}

size_t WriteCidXmlWithValue(const CID& box, std::string& out, const std::string& value) {
  return WriteCid(box, out, value, true, g_warned.cidWithValue);
}

std::string BuildFormXml(const FormDocument& doc, const std::optional<std::string>& identifier,
                         const std::optional<std::string>& identifierVersion) {
  // Values are filled in when either optional is given; an absent one then writes an empty value.
  const bool withValues = identifier.has_value() || identifierVersion.has_value();
  // Static, so the pointer to it stays valid for as long as the loop uses it.
  static const std::string kNoValue;
  std::string body;
  for (int32_t index = 0; index < doc.PageCount(); ++index) {
    const PageList& list = *doc.GetPageList(index);
    // Pages without boxes are skipped; the ref is "pg" plus the one-based index (index 0 gives
    // "pg1"), which the reader's StartPage turns back into the page number.
    if (list.empty()) continue;
    body += "<page";
    AppendAttribute(body, "ref", "pg" + std::to_string(index + 1));
    body += ">\n";
    for (const auto& box : list) {
      const CID* cid = AsCid(box.get());
      if (withValues && cid) {
        const std::string* value = &kNoValue;
        // "cid" is tested first, so a cidRef containing both "cid" and "ver" gets the identifier;
        // one containing neither gets an empty value.
        if (cid->cidRef.find("cid") != std::string::npos) {
          value = identifier ? &*identifier : &kNoValue;
        } else if (cid->cidRef.find("ver") != std::string::npos) {
          value = identifierVersion ? &*identifierVersion : &kNoValue;
        }
        WriteCidXmlWithValue(*cid, body, *value);
      } else {
        WriteBoxXml(*box, body, true);
      }
    }
    body += "</page>\n";
  }
  // A document without any boxes produces an empty string, with no header or form element at all.
  if (body.empty()) return body;
  // The declared Latin-1 encoding matches the single-byte text the model holds.
  std::string xml = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>\n";
  // DtdSource::SplitSystemId parses this http address into host and path when the document is read
  // back.
  xml += "<!DOCTYPE form SYSTEM \"http://" + XmlConfig().dtdHost + kDtdPath + "\">\n";
  xml += "<form";
  AppendAttribute(xml, "ref", doc.formRef);
  // The form's version and e-file address are written back when it has them, or an edit of them
  // would be lost at the next save; a form without them keeps its start tag as it always was.
  if (!doc.formVersion.empty()) AppendAttribute(xml, "version", doc.formVersion);
  if (!doc.efileUrl.empty()) AppendAttribute(xml, "efile_url", doc.efileUrl);
  xml += ">\n";
  // The 8 extra bytes cover the closing "</form>" (7 characters).
  xml.reserve(xml.size() + body.size() + 8);
  xml += body;
  xml += "</form>";
  return xml;
}

}  // namespace quadrata
