/*
 * Moves interactive form fields between the document and FillableField records. ExportFillablePdf
 * checks the records against the open document. Then, through WriteEditedCopy, it gives a separate
 * parse an AcroForm, font resources and one widget per record. Record boxes are in tenths of a
 * point on the shown page and are turned into default user space. ReadFillableFields walks the
 * document's field tree, carrying inherited attributes down to each terminal text or check box
 * field, and turns its first widget back into a record. ExportFlattenedPdf writes a copy with
 * annotations drawn into the page content and the form removed.
 */
#include "pdf/tam_xpdf_fillable.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <qpdf/QPDFAcroFormDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFPageObjectHelper.hh>
#include <set>
#include <sstream>
#include <stdexcept>

#include "pdf/edited_copy.h"
#include "pdf/pdf_document_table.h"

namespace TamXPdf {

namespace {

// Field flags of the interactive form.
constexpr int kReadOnly = 1 << 0;
constexpr int kRequired = 1 << 1;
constexpr int kMultiline = 1 << 12;
constexpr int kPassword = 1 << 13;
constexpr int kFileSelect = 1 << 20;
// Radio and push buttons share /Btn with check boxes; these bits tell them apart when reading.
constexpr int kRadio = 1 << 15;
constexpr int kPushButton = 1 << 16;
// Annotation flags.
constexpr int kHidden = 1 << 1;
constexpr int kPrint = 1 << 2;

// A forged field tree could nest without end or loop back on itself.
constexpr int kMaxFieldDepth = 64;

struct StandardFont {
  const char* baseFont;
  const char* resource;
};

// Resource names for the twelve faces a text field may use; check boxes use the symbol face,
// handled separately.
constexpr StandardFont kStandardFonts[] = {
    {"Helvetica", "/Helv"},         {"Helvetica-Bold", "/HeBo"},
    {"Helvetica-Oblique", "/HeOb"}, {"Helvetica-BoldOblique", "/HeBO"},
    {"Courier", "/Cour"},           {"Courier-Bold", "/CoBo"},
    {"Courier-Oblique", "/CoOb"},   {"Courier-BoldOblique", "/CoBO"},
    {"Times-Roman", "/TiRo"},       {"Times-Bold", "/TiBo"},
    {"Times-Italic", "/TiIt"},      {"Times-BoldItalic", "/TiBI"},
};

// Exact, case-sensitive match. A nullptr result marks a face that Valid refuses for a text field.
const StandardFont* FontByBaseName(const std::string& baseFont) {
  for (const StandardFont& font : kStandardFonts) {
    if (baseFont == font.baseFont) {
      return &font;
    }
  }
  return nullptr;
}

std::string Number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

struct Point {
  double x = 0;
  double y = 0;
};

// The shown page (points, origin bottom left, after rotation) to default user space.
Point ShownToUser(const PageGeometry& g, double x, double y) {
  // On a 0 0 612 792 page turned once, the shown point (100, 50) maps to (562, 100).
  switch (g.quarterTurns) {
    case 1:
      return {g.right - y, g.bottom + x};
    case 2:
      return {g.right - x, g.top - y};
    case 3:
      return {g.left + y, g.top - x};
    default:
      return {g.left + x, g.bottom + y};
  }
}

// Inverse of ShownToUser: on that page turned once, (562, 100) gives back (100, 50).
Point UserToShown(const PageGeometry& g, double x, double y) {
  switch (g.quarterTurns) {
    case 1:
      return {y - g.bottom, g.right - x};
    case 2:
      return {g.right - x, g.top - y};
    case 3:
      return {g.top - y, x - g.left};
    default:
      return {x - g.left, y - g.bottom};
  }
}

QPDFObjectHandle FontDictionary(const char* baseFont) {
  const std::string name = baseFont;
  // The symbol font has its own encoding; every other face reads ISO-8859-1 text through WinAnsi.
  const std::string encoding = name == "ZapfDingbats" ? "" : " /Encoding /WinAnsiEncoding";
  return QPDFObjectHandle::parse("<< /Type /Font /Subtype /Type1 /BaseFont /" + name + encoding + " >>");
}

// The check box's on appearance: a tick drawn with lines, so it needs no font.
QPDFObjectHandle CheckAppearance(QPDF& pdf, double width, double height, bool on) {
  std::string content;
  if (on) {
    // The line width is a tenth of the smaller side, at least half a point. The tick runs from
    // (20%, 50%) down to (42%, 22%) and up to (80%, 80%) of the box. The off state is an empty
    // stream with the same box.
    content = "q 0 G " + Number(std::max(0.5, std::min(width, height) / 10)) + " w 1 J 1 j " +
              Number(width * 0.2) + " " + Number(height * 0.5) + " m " + Number(width * 0.42) + " " +
              Number(height * 0.22) + " l " + Number(width * 0.8) + " " + Number(height * 0.8) + " l S Q\n";
  }
  QPDFObjectHandle stream = QPDFObjectHandle::newStream(&pdf, content);
  QPDFObjectHandle dict = stream.getDict();
  dict.replaceKey("/Type", QPDFObjectHandle::newName("/XObject"));
  dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Form"));
  dict.replaceKey("/BBox", QPDFObjectHandle::parse("[0 0 " + Number(width) + " " + Number(height) + "]"));
  return stream;
}

// A missing value, or one of another type, is replaced by a new empty direct dictionary stored
// under key.
QPDFObjectHandle DirectDictionary(QPDFObjectHandle parent, const std::string& key) {
  QPDFObjectHandle value = parent.getKey(key);
  if (!value.isDictionary()) {
    value = QPDFObjectHandle::newDictionary();
    parent.replaceKey(key, value);
  }
  return value;
}

QPDFObjectHandle DirectArray(QPDFObjectHandle parent, const std::string& key) {
  QPDFObjectHandle value = parent.getKey(key);
  if (!value.isArray()) {
    value = QPDFObjectHandle::newArray();
    parent.replaceKey(key, value);
  }
  return value;
}

// Base font name to the name it has in the form's default resources.
using FontResources = std::map<std::string, std::string>;

// Builds one widget that is its own field, with no parent and no kids. Both corners are converted
// and re-sorted, because a turn changes which corner is lower left. A record with left 1000 and
// bottom 500 starts at shown (100, 50).
QPDFObjectHandle MakeField(QPDF& pdf, QPDFObjectHandle page, const PageGeometry& geometry,
                           const FillableField& field, const FontResources& resources) {
  const Point a = ShownToUser(geometry, field.left / 10.0, field.bottom / 10.0);
  const Point b = ShownToUser(geometry, field.right / 10.0, field.top / 10.0);
  const double x0 = std::min(a.x, b.x), x1 = std::max(a.x, b.x);
  const double y0 = std::min(a.y, b.y), y1 = std::max(a.y, b.y);

  QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
  dict.replaceKey("/Type", QPDFObjectHandle::newName("/Annot"));
  dict.replaceKey("/Subtype", QPDFObjectHandle::newName("/Widget"));
  dict.replaceKey("/T", TextString(field.name));
  dict.replaceKey("/Rect", QPDFObjectHandle::parse("[" + Number(x0) + " " + Number(y0) + " " + Number(x1) +
                                                   " " + Number(y1) + "]"));
  dict.replaceKey("/P", page);
  dict.replaceKey("/F", QPDFObjectHandle::newInteger(field.hidden ? kHidden : kPrint));
  int flags = (field.readOnly ? kReadOnly : 0) | (field.required ? kRequired : 0);
  // On a turned page the reader turns the field's contents with it, so they read upright as shown.
  QPDFObjectHandle mk = QPDFObjectHandle::newDictionary();
  if (geometry.quarterTurns != 0) {
    mk.replaceKey("/R", QPDFObjectHandle::newInteger(90 * geometry.quarterTurns));
  }
  if (field.checkBox) {
    dict.replaceKey("/FT", QPDFObjectHandle::newName("/Btn"));
    // Any value other than kCheckBoxOnState leaves the box off. /V and /AS are set alike, so the
    // value and the drawn state agree.
    const std::string state = field.value == kCheckBoxOnState ? std::string("/") + kCheckBoxOnState : "/Off";
    dict.replaceKey("/V", QPDFObjectHandle::newName(state));
    dict.replaceKey("/AS", QPDFObjectHandle::newName(state));
    dict.replaceKey("/DA", QPDFObjectHandle::newString(resources.at("ZapfDingbats") + " 0 Tf 0 g"));
    mk.replaceKey("/CA", QPDFObjectHandle::newString("4"));
    const bool turned = geometry.quarterTurns % 2 != 0;
    // Width and height are exchanged on quarter-turned pages, so the tick is measured as the box
    // is shown.
    const double width = turned ? y1 - y0 : x1 - x0;
    const double height = turned ? x1 - x0 : y1 - y0;
    QPDFObjectHandle normal = QPDFObjectHandle::newDictionary();
    normal.replaceKey(std::string("/") + kCheckBoxOnState, CheckAppearance(pdf, width, height, true));
    normal.replaceKey("/Off", CheckAppearance(pdf, width, height, false));
    dict.replaceKey("/AP", QPDFObjectHandle::parse("<< >>"));
    dict.getKey("/AP").replaceKey("/N", normal);
  } else {
    dict.replaceKey("/FT", QPDFObjectHandle::newName("/Tx"));
    // A negative font size is written as 0, which leaves the size to the viewer.
    dict.replaceKey("/DA",
                    QPDFObjectHandle::newString(resources.at(field.baseFont) + " " +
                                                std::to_string(std::max(0, field.fontSize)) + " Tf 0 g"));
    dict.replaceKey("/Q", QPDFObjectHandle::newInteger(field.quadding));
    if (field.maxLength > 0) {
      dict.replaceKey("/MaxLen", QPDFObjectHandle::newInteger(field.maxLength));
    }
    if (field.multiline) {
      flags |= kMultiline;
    }
    if (!field.value.empty()) {
      dict.replaceKey("/V", TextString(field.value));
    }
  }
  // /MK is written only when it holds an entry: /R on a turned page, or /CA for a check box.
  if (mk.getKeys().size() > 0) {
    dict.replaceKey("/MK", mk);
  }
  dict.replaceKey("/Ff", QPDFObjectHandle::newInteger(flags));
  return pdf.makeIndirectObject(dict);
}

// Checks every record before anything is written. The page must exist, the name must be non-empty
// and unique, and the box must have positive width and height. Quadding must be 0 to 2, and a text
// field must use a listed face. One failure refuses the whole export.
bool Valid(const std::vector<FillableField>& fields, PdfDocument& document) {
  std::set<std::string> names;
  for (const FillableField& field : fields) {
    if (!document.Page(field.page) || field.name.empty() || !names.insert(field.name).second ||
        field.right <= field.left || field.top <= field.bottom || field.quadding < 0 || field.quadding > 2) {
      return false;
    }
    if (!field.checkBox && !FontByBaseName(field.baseFont)) {
      return false;
    }
  }
  return true;
}

// The font resource name and size of a default appearance string such as "/Helv 10 Tf 0 g".
void ParseAppearance(const std::string& da, std::string& resource, int32_t& size) {
  // Keeps the two tokens before each "Tf": "/Helv 10 Tf 0 g" gives "/Helv" and 10. A later Tf
  // overrides an earlier one. A size that is not a plain number, is negative, or is 10000 or more
  // becomes 0.
  std::istringstream in(da);
  std::string previous2, previous, token;
  while (in >> token) {
    if (token == "Tf" && !previous2.empty() && previous2[0] == '/') {
      resource = previous2;
      char* end = nullptr;
      const double value = std::strtod(previous.c_str(), &end);
      size =
          end && *end == '\0' && value >= 0 && value < 10000 ? static_cast<int32_t>(std::lround(value)) : 0;
    }
    previous2 = previous;
    previous = token;
  }
}

// Field attributes a terminal field takes from its ancestors when it lacks them.
struct Inherited {
  std::string name;
  std::string type;
  int64_t flags = 0;
  QPDFObjectHandle value;
  std::string da;
  int64_t quadding = 0;
  int64_t maxLength = 0;
};

// A field's own entries override the parent's. Names join with a dot: a parent "a" with a kid "b"
// gives "a.b". /V is taken whenever the key is present.
Inherited Inherit(const Inherited& parent, QPDFObjectHandle field) {
  Inherited own = parent;
  QPDFObjectHandle t = field.getKey("/T");
  if (t.isString()) {
    const std::string part = Latin1Text(t);
    own.name = parent.name.empty() ? part : parent.name + "." + part;
  }
  if (field.getKey("/FT").isName()) own.type = field.getKey("/FT").getName();
  if (field.getKey("/Ff").isInteger()) own.flags = field.getKey("/Ff").getIntValue();
  if (field.hasKey("/V")) own.value = field.getKey("/V");
  if (field.getKey("/DA").isString()) own.da = field.getKey("/DA").getStringValue();
  if (field.getKey("/Q").isInteger()) own.quadding = field.getKey("/Q").getIntValue();
  if (field.getKey("/MaxLen").isInteger()) own.maxLength = field.getKey("/MaxLen").getIntValue();
  return own;
}

class FieldReader {
 public:
  // Indexes every indirect annotation of every page by its 1-based page number, so a widget is
  // placed even without /P. An annotation listed on several pages keeps the first.
  FieldReader(PdfDocument& document, QPDFObjectHandle fontResources, std::vector<FillableField>& out)
      : document_(document), fonts_(fontResources), out_(out) {
    for (size_t i = 0; i < document.pages.size(); ++i) {
      QPDFObjectHandle annots = document.pages[i].getKey("/Annots");
      if (!annots.isArray()) continue;
      for (int j = 0; j < annots.getArrayNItems(); ++j) {
        QPDFObjectHandle annot = annots.getArrayItem(j);
        if (annot.isIndirect()) pageOf_.emplace(annot.getObjGen(), static_cast<int32_t>(i + 1));
      }
    }
  }

  // Walks the tree depth first. If any dictionary kid has /T, every kid is walked as a field;
  // otherwise the field is terminal and its kids are widgets. The depth bound and the set of seen
  // indirect objects stop forged loops, and an indirect field reached twice is read once.
  void Walk(QPDFObjectHandle field, const Inherited& parent, int depth) {
    if (!field.isDictionary() || depth > kMaxFieldDepth) return;
    if (field.isIndirect() && !seen_.insert(field.getObjGen()).second) return;
    const Inherited own = Inherit(parent, field);
    QPDFObjectHandle kids = field.getKey("/Kids");
    bool kidsAreFields = false;
    if (kids.isArray()) {
      for (int i = 0; i < kids.getArrayNItems(); ++i) {
        if (kids.getArrayItem(i).isDictionary() && kids.getArrayItem(i).hasKey("/T")) kidsAreFields = true;
      }
    }
    if (kidsAreFields) {
      for (int i = 0; i < kids.getArrayNItems(); ++i) Walk(kids.getArrayItem(i), own, depth + 1);
      return;
    }
    // A terminal field: its first widget on a page places it.
    QPDFObjectHandle widget = field;
    // A field with widget kids is placed by the first kid; a field without kids is its own widget.
    if (kids.isArray() && kids.getArrayNItems() > 0) widget = kids.getArrayItem(0);
    Add(own, widget);
  }

 private:
  // Tries the per-page index first, then compares the widget's /P against every page. A result of
  // 0 drops the field.
  int32_t PageOf(QPDFObjectHandle widget) const {
    if (widget.isIndirect()) {
      const auto found = pageOf_.find(widget.getObjGen());
      if (found != pageOf_.end()) return found->second;
    }
    QPDFObjectHandle page = widget.getKey("/P");
    for (size_t i = 0; page.isIndirect() && i < document_.pages.size(); ++i) {
      if (document_.pages[i].getObjGen() == page.getObjGen()) return static_cast<int32_t>(i + 1);
    }
    return 0;
  }

  void Add(const Inherited& attributes, QPDFObjectHandle widget) {
    QPDFObjectHandle value = attributes.value;
    // Skips password and file-select text fields, radio and push buttons, and unnamed fields.
    const bool text = attributes.type == "/Tx" && !(attributes.flags & (kPassword | kFileSelect));
    const bool check = attributes.type == "/Btn" && !(attributes.flags & (kRadio | kPushButton));
    if ((!text && !check) || attributes.name.empty()) return;
    const int32_t page = PageOf(widget);
    QPDFObjectHandle rect = widget.getKey("/Rect");
    if (page == 0 || !rect.isRectangle()) return;
    const QPDFObjectHandle::Rectangle r = rect.getArrayAsRectangle();
    const PageGeometry geometry = GeometryOf(document_.pages[static_cast<size_t>(page - 1)]);
    const Point a = UserToShown(geometry, r.llx, r.lly);
    const Point b = UserToShown(geometry, r.urx, r.ury);
    // Each corner must lie between -1 and the larger shown side plus one point. A widget outside
    // that range, or with a NaN corner, is dropped rather than clamped.
    const double limit = std::max(geometry.ShownWidth(), geometry.ShownHeight()) + 1;
    for (double v : {a.x, a.y, b.x, b.y}) {
      if (!(v >= -1 && v <= limit)) return;
    }
    FillableField field;
    field.page = page;
    // Tenths of a point: a shown x of 72.04 becomes 720.
    field.left = static_cast<int32_t>(std::lround(std::min(a.x, b.x) * 10));
    field.right = static_cast<int32_t>(std::lround(std::max(a.x, b.x) * 10));
    field.bottom = static_cast<int32_t>(std::lround(std::min(a.y, b.y) * 10));
    field.top = static_cast<int32_t>(std::lround(std::max(a.y, b.y) * 10));
    // Rounding can collapse a very thin widget: left 100.01 and right 100.03 both give 1000, so
    // the widget is dropped.
    if (field.right <= field.left || field.top <= field.bottom) return;
    field.name = attributes.name;
    field.checkBox = check;
    field.readOnly = attributes.flags & kReadOnly;
    field.required = attributes.flags & kRequired;
    QPDFObjectHandle annotFlags = widget.getKey("/F");
    field.hidden = annotFlags.isInteger() && (annotFlags.getIntValue() & kHidden);
    if (check) {
      // Any name value other than /Off counts as on, whatever the on state is called.
      if (value.isName() && value.getName() != "/Off") field.value = kCheckBoxOnState;
    } else {
      std::string resource;
      int32_t size = 0;
      ParseAppearance(widget.getKey("/DA").isString() ? widget.getKey("/DA").getStringValue() : attributes.da,
                      resource, size);
      field.fontSize = size;
      // Helvetica is used when the resource is missing, is not a font dictionary or names an
      // unlisted face.
      field.baseFont = "Helvetica";
      QPDFObjectHandle font =
          fonts_.isDictionary() && !resource.empty() ? fonts_.getKey(resource) : QPDFObjectHandle::newNull();
      if (font.isDictionary() && font.getKey("/BaseFont").isName() &&
          FontByBaseName(font.getKey("/BaseFont").getName().substr(1))) {
        field.baseFont = font.getKey("/BaseFont").getName().substr(1);
      }
      // A widget's own /Q overrides the field's, and quadding outside 0 to 2 becomes 0. A maximum
      // length outside 1 to 2^20-1 becomes 0, which export writes as no /MaxLen.
      const int64_t q =
          widget.getKey("/Q").isInteger() ? widget.getKey("/Q").getIntValue() : attributes.quadding;
      field.quadding = q >= 0 && q <= 2 ? static_cast<int32_t>(q) : 0;
      field.maxLength = attributes.maxLength > 0 && attributes.maxLength < (1 << 20)
                            ? static_cast<int32_t>(attributes.maxLength)
                            : 0;
      field.multiline = attributes.flags & kMultiline;
      field.value = Latin1Text(value);
    }
    out_.push_back(std::move(field));
  }

  PdfDocument& document_;
  QPDFObjectHandle fonts_;
  std::vector<FillableField>& out_;
  std::map<QPDFObjGen, int32_t> pageOf_;
  std::set<QPDFObjGen> seen_;
};

}  // namespace

// Valid runs under the lock against the open document. The edit then runs on a fresh parse of its
// current bytes, so the open document gets no form.
bool ExportFillablePdf(uint32_t handle, const std::string& outputPath,
                       const std::vector<FillableField>& fields) {
  const auto valid = [&](PdfDocument& document) { return Valid(fields, document); };
  return WriteEditedCopy(handle, outputPath, valid, [&](QPDF& pdf) {
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(pdf).getAllPages();
    QPDFObjectHandle root = pdf.getRoot();
    QPDFObjectHandle acroForm = root.getKey("/AcroForm");
    if (!acroForm.isDictionary()) {
      acroForm = pdf.makeIndirectObject(QPDFObjectHandle::newDictionary());
      root.replaceKey("/AcroForm", acroForm);
    }
    // Existing fields stay; new widgets are appended to /Fields and to each page's /Annots.
    QPDFObjectHandle formFields = DirectArray(acroForm, "/Fields");
    // Asks the viewer to draw field appearances, since text fields get no appearance stream here.
    acroForm.replaceKey("/NeedAppearances", QPDFObjectHandle::newBool(true));
    if (!acroForm.getKey("/DA").isString()) {
      acroForm.replaceKey("/DA", QPDFObjectHandle::newString("/Helv 0 Tf 0 g"));
    }
    // Fonts a form of the document already names keep their meaning; ours are added beside them.
    QPDFObjectHandle fonts = DirectDictionary(DirectDictionary(acroForm, "/DR"), "/Font");
    std::set<std::string> used;
    for (const FillableField& field : fields) {
      used.insert(field.checkBox ? "ZapfDingbats" : field.baseFont);
    }
    FontResources resources;
    for (const std::string& baseFont : used) {
      // Each face used gets one resource name. That is its usual name if the name is free or
      // already names that face; otherwise 1, 2, ... is appended until one is free or matches.
      // /Helv held by another face gives /Helv1.
      const std::string usual = baseFont == "ZapfDingbats" ? "/ZaDb" : FontByBaseName(baseFont)->resource;
      std::string resource = usual;
      for (int i = 1; fonts.hasKey(resource); ++i) {
        QPDFObjectHandle existing = fonts.getKey(resource);
        if (existing.isDictionary() && existing.getKey("/BaseFont").isName() &&
            existing.getKey("/BaseFont").getName() == "/" + baseFont) {
          break;
        }
        resource = usual + std::to_string(i);
      }
      if (!fonts.hasKey(resource)) {
        fonts.replaceKey(resource, pdf.makeIndirectObject(FontDictionary(baseFont.c_str())));
      }
      resources[baseFont] = resource;
    }
    for (const FillableField& field : fields) {
      // Valid already checked the pages. A mismatch here throws, and WriteEditedCopy turns that
      // into a failed export.
      if (static_cast<size_t>(field.page) > pages.size()) {
        throw std::runtime_error("page out of range");
      }
      QPDFObjectHandle page = pages[static_cast<size_t>(field.page - 1)].getObjectHandle();
      QPDFObjectHandle widget = MakeField(pdf, page, GeometryOf(page), field, resources);
      DirectArray(page, "/Annots").appendItem(widget);
      formFields.appendItem(widget);
    }
  });
}

bool ExportFlattenedPdf(uint32_t handle, const std::string& outputPath) {
  return WriteEditedCopy(
      handle, outputPath, [](PdfDocument&) { return true; },
      [](QPDF& pdf) {
        // Appearances are generated first, so flattening has something to draw for fields that
        // lack one.
        QPDFAcroFormDocumentHelper(pdf).generateAppearancesIfNeeded();
        QPDFPageDocumentHelper(pdf).flattenAnnotations();
        // Fields without a widget left on a page are gone from view; the form must not list them.
        pdf.getRoot().removeKey("/AcroForm");
      });
}

bool ReadFillableFields(uint32_t handle, std::vector<FillableField>& fields) {
  // Cleared first, so a failure leaves an empty list.
  fields.clear();
  const std::shared_ptr<PdfDocument> document = FindDocument(handle);
  if (!document) {
    return false;
  }
  std::lock_guard guard(document->lock);
  try {
    QPDFObjectHandle acroForm = document->qpdf->getRoot().getKey("/AcroForm");
    if (!acroForm.isDictionary()) {
      return true;
    }
    QPDFObjectHandle dr = acroForm.getKey("/DR");
    // Fonts come from the form's /DR /Font; without it, every text field reads as Helvetica.
    FieldReader reader(*document, dr.isDictionary() ? dr.getKey("/Font") : QPDFObjectHandle::newNull(),
                       fields);
    QPDFObjectHandle roots = acroForm.getKey("/Fields");
    for (int i = 0; roots.isArray() && i < roots.getArrayNItems(); ++i) {
      reader.Walk(roots.getArrayItem(i), Inherited{}, 0);
    }
    return true;
  } catch (...) {
    fields.clear();
    return false;
  }
}

}  // namespace TamXPdf
