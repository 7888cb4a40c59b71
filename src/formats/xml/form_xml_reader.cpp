/*
 * Rebuilds a form document from doc.xml as Expat events arrive. The start tags page, text, pdf417,
 * code39, int2of5, qrcode and cid set the current page or create a box appended to it. Child
 * elements such as data, regex, bbox and font fill the box last added, and character data goes to
 * whichever string BeginText pointed at until the next end tag calls EndText. End tags also undo
 * the writer's encoding of regex and validation messages and tidy font names. A page number past
 * the document's page count stops the parse, and the doctype's DTD is handed to DtdSource::Load.
 */
#include "formats/xml/form_xml_reader.h"

#include <cstring>

#include "base/ascii_text.h"
#include "formats/xml/dtd_source.h"
#include "formats/xml/form_xml_writer.h"
#include "formats/xml/xml_text.h"

namespace quadrata {

namespace {

// Exact, case-sensitive comparison, so "True" matches no value.
bool Is(const char* a, const char* b) { return std::strcmp(a, b) == 0; }

// Attribute values arrive as UTF-8; the model holds single bytes.
std::string Latin1(const char* utf8) { return Utf8ToLatin1(utf8); }

// "true"/"false" set the flag; the "_locked" forms also set the lock. Other values change nothing.
void ReadLockable(const char* v, bool& flag, bool& locked) {
  // A plain "true" or "false" never clears a lock set earlier.
  if (Is(v, "true")) {
    flag = true;
  } else if (Is(v, "false")) {
    flag = false;
  } else if (Is(v, "true_locked")) {
    flag = true;
    locked = true;
  } else if (Is(v, "false_locked")) {
    flag = false;
    locked = true;
  }
}

// Trims blanks at both ends; an all-blank name becomes empty. Any name starting with "OCR A" is
// then replaced, so "  OCR A Std " becomes "OCR A Extended".
void TrimFontName(std::string& name) {
  const char* blanks = " \t\r\n";
  size_t first = name.find_first_not_of(blanks);
  if (first == std::string::npos) {
    name.clear();
  } else {
    // The length is last minus first plus one, so both end characters are kept.
    name = name.substr(first, name.find_last_not_of(blanks) - first + 1);
  }
  if (name.rfind("OCR A", 0) == 0) name = "OCR A Extended";
}

}  // namespace

CParserHandlers::CParserHandlers(FormDocument& doc, ReferenceIndex* references)
    : doc_(doc), references_(references) {}

// Box-creating elements are handled before the page check; AddBox drops them when no valid page is
// open.
void CParserHandlers::StartElement(const char* name, const char** attributes) {
  if (Is(name, "form")) {
    for (const char** a = attributes; a[0]; a += 2) {
      if (Is(a[0], "ref"))
        formReference_ = Latin1(a[1]);
      else if (Is(a[0], "version"))
        formVersion_ = Latin1(a[1]);
      else if (Is(a[0], "efile_url"))
        efileAddress_ = Latin1(a[1]);
    }
  } else if (Is(name, "page")) {
    StartPage(attributes);
  } else if (Is(name, "text")) {
    StartText(attributes);
  } else if (Is(name, "pdf417")) {
    StartBarcode(kPdf417, attributes);
  } else if (Is(name, "code39")) {
    StartBarcode(kCode39, attributes);
  } else if (Is(name, "int2of5")) {
    StartBarcode(kInt2of5, attributes);
  } else if (Is(name, "qrcode")) {
    StartBarcode(kQrCode, attributes);
  } else if (Is(name, "cid")) {
    StartCid(attributes);
  } else if (!HasValidPage() || !currentBox_) {
    return;
  } else if (Is(name, "data") || Is(name, "cid_value")) {
    BeginText(&currentBox_->data);
  } else if (Is(name, "description")) {
    // A description inside a non-text box opens collection with a null target, so its text is
    // discarded.
    Text* text = AsText(currentBox_);
    BeginText(text ? &text->description : nullptr);
  } else if (Is(name, "regex")) {
    Text* text = AsText(currentBox_);
    BeginText(text ? &text->regex : nullptr);
  } else if (Is(name, "bbox") || Is(name, "cid_bbox")) {
    ReadRect(attributes);
  } else if (Is(name, "font")) {
    StartFont(attributes, false);
  } else if (Is(name, "cid_font")) {
    StartFont(attributes, true);
  }
}

void CParserHandlers::StartPage(const char** attributes) {
  currentBox_ = nullptr;
  for (const char** a = attributes; a[0]; a += 2) {
    if (!Is(a[0], "ref")) continue;
    const char* value = a[1];
    // The first two characters are skipped ("pg3" gives 3). A result below 1 leaves HasValidPage
    // false, so that page's boxes are dropped.
    int32_t number = std::strlen(value) >= 2 ? ParseDecimal(value + 2) : 0;
    // Stop makes the base class ignore every later event, so the rest of the document is lost.
    if (number > doc_.PageCount()) {
      Stop();
      return;
    }
    // A page element without a ref keeps the previous page number.
    currentPage_ = number;
  }
}

// Relative to the box's starting values, multiline and checkbox can only be turned on and visible
// and editable only turned off. The attribute is spelled "visable", the way the writer spells it.
void CParserHandlers::StartText(const char** attributes) {
  auto box = std::make_unique<Text>();
  for (const char** a = attributes; a[0]; a += 2) {
    const char* n = a[0];
    const char* v = a[1];
    if (Is(n, "ref"))
      box->ref = Latin1(v);
    else if (Is(n, "orig_ref"))
      box->origRef = Latin1(v);
    else if (Is(n, "justification"))
      box->justification = JustificationCode(v, box->justification);
    else if (Is(n, "multiline"))
      box->multiline = box->multiline || Is(v, "true");
    else if (Is(n, "visable"))
      box->visible = box->visible && !Is(v, "false");
    else if (Is(n, "editable"))
      box->editable = box->editable && !Is(v, "false");
    else if (Is(n, "case"))
      box->fontCase = Is(v, "upper") ? 0 : Is(v, "lower") ? 1 : 2;
    else if (Is(n, "vertical_alignment"))
      box->verticalAlignment = Is(v, "baseline") ? 1 : 0;
    else if (Is(n, "link"))
      box->link = ParseDecimal(v);
    else if (Is(n, "insert_commas"))
      ReadLockable(v, box->insertCommas, box->commasLocked);
    else if (Is(n, "negatives_in_parenthesis"))
      ReadLockable(v, box->negativesInParenthesis, box->negativesLocked);
    else if (Is(n, "checkbox"))
      box->checkbox = box->checkbox || Is(v, "true");
  }
  // AddBox may still drop the box, and it clears currentBox_ first in either case.
  AddBox(std::move(box));
}

// quiet_zone is read only when it is "false", which sets 0; every other value leaves the default.
void CParserHandlers::StartBarcode(int32_t type, const char** attributes) {
  auto box = std::make_unique<Barcode>();
  box->barcodeType = type;
  for (const char** a = attributes; a[0]; a += 2) {
    const char* n = a[0];
    const char* v = a[1];
    if (Is(n, "ref"))
      box->ref = Latin1(v);
    else if (Is(n, "orig_ref"))
      box->origRef = Latin1(v);
    else if (Is(n, "rotate"))
      box->rotate = static_cast<uint16_t>(ParseDecimal(v));
    else if (Is(n, "ecc_level"))
      box->eccLevel = static_cast<int16_t>(ParseDecimal(v));
    else if (Is(n, "quiet_zone") && Is(v, "false"))
      box->quietZone = 0;
  }
  AddBox(std::move(box));
}

// The justification codes left 0, right 1 and center 2 match the writer's CidJustification; an
// unknown word keeps the current code.
void CParserHandlers::StartCid(const char** attributes) {
  auto box = std::make_unique<CID>();
  for (const char** a = attributes; a[0]; a += 2) {
    const char* n = a[0];
    const char* v = a[1];
    if (Is(n, "ref"))
      box->ref = Latin1(v);
    else if (Is(n, "cid_ref"))
      box->cidRef = Latin1(v);
    else if (Is(n, "rotate"))
      box->rotate = static_cast<int16_t>(ParseDecimal(v));
    else if (Is(n, "justification"))
      box->justification = Is(v, "left") ? 0 : Is(v, "right") ? 1 : Is(v, "center") ? 2 : box->justification;
    else if (Is(n, "visable") && Is(v, "false"))
      box->visible = false;
  }
  AddBox(std::move(box));
}

void CParserHandlers::AddBox(std::unique_ptr<Field> box) {
  // Resetting the box and closing collection first means a dropped box leaves no target that later
  // text or a later bbox could reach.
  currentBox_ = nullptr;
  EndText();
  if (!HasValidPage() || box->ref.empty()) return;
  // The comparison knows text boxes by their previous name, company-identifier boxes by their own
  // and barcodes only when renamed; only text boxes keep a pointer to the box.
  std::string referenceKey;
  bool referencesBox = false;
  if (box->kind == kKindText) {
    // For a text box, "B2" as orig_ref gives the key "B2", and without one ref "A1" gives "A1".
    // The anchor box gives an empty key and is not indexed.
    referenceKey = !box->origRef.empty() ? box->origRef : box->ref != kAnchorBoxName ? box->ref : "";
    referencesBox = true;
  } else if (box->kind == kKindCid) {
    referenceKey = box->ref;
  } else {
    referenceKey = box->origRef;
  }
  // A second box under a name already taken is dropped: two boxes of one name would break every
  // lookup by name that follows.
  currentBox_ = doc_.AppendBox(currentPage_, std::move(box));
  // A later box with the same key overwrites the earlier index entry. Keys for boxes other than
  // text map to null.
  if (references_ && !referenceKey.empty())
    (*references_)[referenceKey] = referencesBox ? currentBox_ : nullptr;
}

// The caller has already checked that currentBox_ is set. Attributes not given keep their previous
// values.
void CParserHandlers::ReadRect(const char** attributes) {
  for (const char** a = attributes; a[0]; a += 2) {
    if (Is(a[0], "left"))
      currentBox_->rect.left = ParseTenths(a[1]);
    else if (Is(a[0], "top"))
      currentBox_->rect.top = ParseTenths(a[1]);
    else if (Is(a[0], "right"))
      currentBox_->rect.right = ParseTenths(a[1]);
    else if (Is(a[0], "bottom"))
      currentBox_->rect.bottom = ParseTenths(a[1]);
  }
}

// font applies only to text boxes and cid_font only to CID boxes. In any other pairing it returns
// before BeginText, so the element's text is dropped.
void CParserHandlers::StartFont(const char** attributes, bool cid) {
  int32_t* size = nullptr;
  bool* bold = nullptr;
  bool* italic = nullptr;
  // CID boxes have no font lock, so locked stays null and a locked attribute on cid_font is
  // ignored.
  bool* locked = nullptr;
  if (Text* text = cid ? nullptr : AsText(currentBox_)) {
    size = &text->fontSize;
    bold = &text->bold;
    italic = &text->italic;
    locked = &text->fontLocked;
  } else if (CID* box = cid ? AsCid(currentBox_) : nullptr) {
    size = &box->fontSize;
    bold = &box->bold;
    italic = &box->italic;
  } else {
    return;
  }
  // The matching As* call is not null here, because the branch above succeeded for the same box.
  BeginText(cid ? &AsCid(currentBox_)->fontName : &AsText(currentBox_)->fontName);
  for (const char** a = attributes; a[0]; a += 2) {
    const char* n = a[0];
    const char* v = a[1];
    if (Is(n, "size")) {
      *size = ParseDecimal(v);
    } else if (Is(n, "style")) {
      // Style only sets bold and italic; an unknown style, or none, leaves earlier values in
      // place.
      if (Is(v, "bold") || Is(v, "bolditalic")) *bold = true;
      if (Is(v, "italic") || Is(v, "bolditalic")) *italic = true;
    } else if (Is(n, "locked") && locked && Is(v, "true")) {
      *locked = true;
    }
  }
}

// Expat may split text into several calls, so it is appended. BeginText never clears the target,
// so two data elements in one box are joined together.
void CParserHandlers::CharacterData(const char* text, int length) {
  if (!HasValidPage() || !textTarget_ || length <= 0) return;
  AppendUtf8AsLatin1(*textTarget_, text, static_cast<size_t>(length));
}

void CParserHandlers::EndRegex(Text& box) {
  if (box.regex.empty()) return;
  // ".+" is how the writer encodes "required, no pattern"; the description it carried, the
  // required phrase, is cleared with it.
  if (box.regex == ".+") {
    box.required = true;
    box.regex.clear();
    box.description.clear();
  } else if (box.regex.rfind("(^$|", 0) == 0) {
    // Removes the 4-character prefix and the closing parenthesis: "(^$|\d+)" has size 8, and
    // substr(4, 3) gives "\d+".
    box.regex = box.regex.substr(4, box.regex.size() - 5);
  } else if (box.description.find(kRequiredMessage) != std::string::npos) {
    box.required = true;
    // The phrase stands at the start of the message, followed by a line feed and the description.
    const size_t phraseLength = std::strlen(kRequiredMessage);
    if (box.description.size() <= phraseLength) {
      box.description.clear();
    } else {
      // Skips the spaces and line feeds that follow the phrase.
      size_t rest = box.description.find_first_not_of(" \n", phraseLength);
      box.description = rest == std::string::npos ? std::string() : box.description.substr(rest);
    }
  }
}

// Any end tag closes an open collection, including the end of a child element that opened none.
// The writer puts description before regex, so the description is complete when EndRegex runs.
void CParserHandlers::EndElement(const char* name) {
  if (!HasValidPage() || !elementCurrent_) return;
  if (currentBox_) {
    if (Text* text = AsText(currentBox_)) {
      if (Is(name, "regex")) EndRegex(*text);
      if (Is(name, "font")) TrimFontName(text->fontName);
    } else if (CID* cid = AsCid(currentBox_)) {
      if (Is(name, "cid_font")) TrimFontName(cid->fontName);
    }
  }
  EndText();
}

void CParserHandlers::ProcessingInstruction(const char* /*target*/, const char* /*data*/) {}

// The base class offers only the doctype's subset. A false return from Load aborts the whole
// parse, and the main parser is passed so the DTD's declarations land in it.
int CParserHandlers::ExternalEntityRef(const char* /*context*/, const char* /*base*/, const char* systemId,
                                       const char* /*publicId*/) {
  return DtdSource::Load(Parser(), systemId) ? XML_STATUS_OK : XML_STATUS_ERROR;
}

}  // namespace quadrata
