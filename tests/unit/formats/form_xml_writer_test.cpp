/*
 * Pins the writer's exact output string by string. It covers tenths formatting, the start tag,
 * child elements and attribute order of text, barcode and CID boxes, the font-size warning sent
 * through a swapped-in prompter, and whole-form assembly. The form tests cover skipped pages, the
 * anchor box added for CID boxes, identifier values passed to BuildFormXml, and escaping. Most
 * tests fill a box, call WriteBoxXml or BuildFormXml into a string and compare it whole, so any
 * change in spacing or order fails.
 */
#include "formats/xml/form_xml_writer.h"

#include <gtest/gtest.h>

#include <functional>

#include "base/ascii_text.h"
#include "formats/xml/xml_text.h"
#include "model/form_document.h"
#include "model/prompter.h"

namespace quadrata {
namespace {

// The sign is kept when the whole part is zero, as -5 gives "-0.5". INT32_MIN and INT32_MAX show
// that the extremes format without overflow.
TEST(XmlNumbers, TenthsWithOneDecimal) {
  struct Case {
    int32_t tenths;
    const char* text;
  } cases[] = {{123, "12.3"},
               {5, "0.5"},
               {0, "0.0"},
               {-5, "-0.5"},
               {7200, "720.0"},
               {-123, "-12.3"},
               {10, "1.0"},
               {INT32_MIN, "-214748364.8"},
               {INT32_MAX, "214748364.7"}};
  for (const Case& c : cases) EXPECT_EQ(FormatTenths(c.tenths), c.text);
}

// Fixes ref and font so only the lambda's changes show. It passes true so links are written, and
// checks that the returned count equals the bytes appended.
std::string TextXml(const std::function<void(Text&)>& set) {
  Text t;
  t.ref = "box1_1";
  t.fontName = "Arial";
  set(t);
  std::string out;
  size_t n = WriteBoxXml(t, out, true);
  EXPECT_EQ(n, out.size());
  return out;
}

// The start tag of a text box, up to and including its line end.
std::string StartTag(const std::string& xml) { return xml.substr(0, xml.find('\n') + 1); }

// Even an untouched box writes justification, an empty data element, its bounding box and a font
// size of 10.
TEST(TextElement, DefaultBoxIsWrittenInFull) {
  EXPECT_EQ(TextXml([](Text& t) {
              // The order is left, top, right, bottom in tenths. For example, 123 becomes "12.3"
              // and -5 becomes "-0.5".
              t.rect = {123, 7200, -5, 0};
            }),
            "<text ref=\"box1_1\" justification=\"left\">\n"
            "<data/>\n"
            "<bbox left=\"12.3\" top=\"720.0\" right=\"-0.5\" bottom=\"0.0\"/>\n"
            "<font size=\"10\">Arial</font>\n"
            "</text>\n");
}

// Each attribute appears only when its member differs from the default, always in the order shown
// in the last case. Out-of-range justification 9 falls back to "left".
TEST(TextElement, AttributesInOrderUnderTheirConditions) {
  struct Case {
    std::function<void(Text&)> set;
    const char* startTag;
  } cases[] = {
      {[](Text& t) { t.origRef = "box7"; },
       "<text ref=\"box1_1\" orig_ref=\"box7\" justification=\"left\">\n"},
      {[](Text& t) { t.justification = 1; }, "<text ref=\"box1_1\" justification=\"right\">\n"},
      {[](Text& t) { t.justification = 2; }, "<text ref=\"box1_1\" justification=\"center\">\n"},
      {[](Text& t) { t.justification = 3; }, "<text ref=\"box1_1\" justification=\"decimal\">\n"},
      {[](Text& t) { t.justification = 4; }, "<text ref=\"box1_1\" justification=\"decimal_no_point\">\n"},
      {[](Text& t) { t.justification = 9; }, "<text ref=\"box1_1\" justification=\"left\">\n"},
      {[](Text& t) { t.verticalAlignment = 1; },
       "<text ref=\"box1_1\" justification=\"left\" vertical_alignment=\"baseline\">\n"},
      {[](Text& t) { t.verticalAlignment = 7; },
       "<text ref=\"box1_1\" justification=\"left\" vertical_alignment=\"bottom\">\n"},
      {[](Text& t) { t.multiline = true; },
       "<text ref=\"box1_1\" justification=\"left\" multiline=\"true\">\n"},
      {[](Text& t) { t.visible = false; },
       "<text ref=\"box1_1\" justification=\"left\" visable=\"false\">\n"},
      {[](Text& t) { t.editable = false; },
       "<text ref=\"box1_1\" justification=\"left\" editable=\"false\">\n"},
      {[](Text& t) { t.fontCase = 0; }, "<text ref=\"box1_1\" justification=\"left\" case=\"upper\">\n"},
      {[](Text& t) { t.fontCase = 1; }, "<text ref=\"box1_1\" justification=\"left\" case=\"lower\">\n"},
      {[](Text& t) { t.link = 12; }, "<text ref=\"box1_1\" justification=\"left\" link=\"12\">\n"},
      {[](Text& t) { t.insertCommas = false; },
       "<text ref=\"box1_1\" justification=\"left\" insert_commas=\"false\">\n"},
      {[](Text& t) { t.insertCommas = false, t.commasLocked = true; },
       "<text ref=\"box1_1\" justification=\"left\" insert_commas=\"false_locked\">\n"},
      {[](Text& t) { t.commasLocked = true; },
       "<text ref=\"box1_1\" justification=\"left\" insert_commas=\"true_locked\">\n"},
      {[](Text& t) { t.negativesInParenthesis = false, t.negativesLocked = true; },
       "<text ref=\"box1_1\" justification=\"left\" negatives_in_parenthesis=\"false_locked\">\n"},
      {[](Text& t) { t.negativesLocked = true; },
       "<text ref=\"box1_1\" justification=\"left\" negatives_in_parenthesis=\"true_locked\">\n"},
      {[](Text& t) { t.checkbox = true; },
       "<text ref=\"box1_1\" justification=\"left\" checkbox=\"true\">\n"},
      {[](Text& t) {
         // Every optional attribute is set at once so their relative order is pinned in one tag.
         t.origRef = "o", t.justification = 2, t.verticalAlignment = 1, t.multiline = true, t.visible = false;
         t.editable = false, t.fontCase = 0, t.link = 3, t.insertCommas = false,
         t.negativesInParenthesis = false;
         t.checkbox = true;
       },
       "<text ref=\"box1_1\" orig_ref=\"o\" justification=\"center\" vertical_alignment=\"baseline\" "
       "multiline=\"true\" visable=\"false\" editable=\"false\" case=\"upper\" link=\"3\" "
       "insert_commas=\"false\" "
       "negatives_in_parenthesis=\"false\" checkbox=\"true\">\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(StartTag(TextXml(c.set)), c.startTag);
}

// With the third argument false, a link of 4 is left out of the tag.
TEST(TextElement, LinkOnlyWhenAskedFor) {
  Text t;
  t.ref = "a";
  t.link = 4;
  std::string out;
  WriteBoxXml(t, out, false);
  EXPECT_EQ(StartTag(out), "<text ref=\"a\" justification=\"left\">\n");
}

TEST(TextElement, FontLine) {
  // Cuts from "<font" up to its line end, without the newline.
  auto fontLine = [](const std::function<void(Text&)>& set) {
    std::string xml = TextXml(set);
    size_t start = xml.find("<font");
    return xml.substr(start, xml.find('\n', start) - start);
  };
  EXPECT_EQ(fontLine([](Text& t) { t.bold = t.italic = t.fontLocked = true; }),
            "<font size=\"10\" style=\"bolditalic\" locked=\"true\">Arial</font>");
  EXPECT_EQ(fontLine([](Text& t) { t.bold = true, t.fontSize = 12; }),
            "<font size=\"12\" style=\"bold\">Arial</font>");
  // A size of -1 drops the size attribute but keeps the style.
  EXPECT_EQ(fontLine([](Text& t) { t.italic = true, t.fontSize = -1; }),
            "<font style=\"italic\">Arial</font>");
}

TEST(TextElement, ValidationEncoding) {
  // Gives "" when there is no validation element, which distinguishes "not written" from "written
  // empty".
  auto validation = [](const std::function<void(Text&)>& set) {
    std::string xml = TextXml(set);
    size_t start = xml.find("<validation>");
    if (start == std::string::npos) return std::string();
    const std::string end = "</validation>";
    return xml.substr(start, xml.find(end, start) + end.size() - start);
  };
  EXPECT_EQ(validation([](Text&) {}), "");
  // A description alone writes nothing, because the element needs a pattern or required.
  EXPECT_EQ(validation([](Text& t) { t.description = "ignored without a pattern"; }), "");
  // Required alone writes ".+" and puts the default phrase and a line feed before the description.
  EXPECT_EQ(
      validation([](Text& t) { t.required = true, t.description = "Enter the total"; }),
      "<validation><description><![CDATA[This field must be filled in.\nEnter the total]]></description>"
      "<regex><![CDATA[.+]]></regex></validation>");
  // A pattern on a box that is not required is wrapped as "(^$|...)", so an empty field still
  // passes. The missing description becomes the phrase.
  EXPECT_EQ(validation([](Text& t) { t.regex = "[0-9]+"; }),
            "<validation><description><![CDATA[This field must be filled in.]]></description>"
            "<regex><![CDATA[(^$|[0-9]+)]]></regex></validation>");
  EXPECT_EQ(validation([](Text& t) { t.regex = "[0-9]+", t.description = "Digits"; }),
            "<validation><description><![CDATA[Digits]]></description>"
            "<regex><![CDATA[(^$|[0-9]+)]]></regex></validation>");
  // A required pattern is written unwrapped. "[A-Z]" followed by the terminator reads "[A-Z]]]>",
  // and only the last "]]>" closes the section.
  EXPECT_EQ(validation([](Text& t) { t.regex = "[A-Z]", t.required = true; }),
            "<validation><description><![CDATA[This field must be filled in.]]></description>"
            "<regex><![CDATA[[A-Z]]]></regex></validation>");
}

// Rotate appears only for the types that keep it, and ecc_level and quiet_zone only for QR codes
// with non-default values. PDF417 with rotate 90, ecc 2 and quiet 0 writes none of them. orig_ref
// comes after the type's own attributes.
TEST(BarcodeElement, TypesAndTheirAttributes) {
  struct Case {
    int32_t type;
    uint16_t rotate;
    int16_t ecc;
    uint8_t quiet;
    const char* origRef;
    const char* xml;
  } cases[] = {
      {kCode39, 90, 0, 1, "",
       "<code39 ref=\"bc\" rotate=\"90\">\n<data/>\n<bbox left=\"0.0\" top=\"0.0\" right=\"0.0\" "
       "bottom=\"0.0\"/>\n</code39>\n"},
      {kInt2of5, 0, 0, 1, "old",
       "<int2of5 ref=\"bc\" orig_ref=\"old\">\n<data/>\n<bbox left=\"0.0\" top=\"0.0\" right=\"0.0\" "
       "bottom=\"0.0\"/>\n</int2of5>\n"},
      {kPdf417, 90, 2, 0, "",
       "<pdf417 ref=\"bc\">\n<data/>\n<bbox left=\"0.0\" top=\"0.0\" right=\"0.0\" "
       "bottom=\"0.0\"/>\n</pdf417>\n"},
      {kQrCode, 0, 0, 1, "",
       "<qrcode ref=\"bc\">\n<data/>\n<bbox left=\"0.0\" top=\"0.0\" right=\"0.0\" "
       "bottom=\"0.0\"/>\n</qrcode>\n"},
      {kQrCode, 90, 3, 0, "o",
       "<qrcode ref=\"bc\" ecc_level=\"3\" quiet_zone=\"false\" orig_ref=\"o\">\n<data/>\n<bbox left=\"0.0\" "
       "top=\"0.0\" right=\"0.0\" bottom=\"0.0\"/>\n</qrcode>\n"},
  };
  for (const Case& c : cases) {
    Barcode b;
    b.ref = "bc";
    b.barcodeType = c.type;
    b.rotate = c.rotate;
    b.eccLevel = c.ecc;
    b.quietZone = c.quiet;
    b.origRef = c.origRef;
    std::string out;
    WriteBoxXml(b, out, true);
    EXPECT_EQ(out, c.xml);
  }
}

// A CID box uses its own element names, writes its cid_ref, and leaves origRef out even when set.
// The rect 10, 20 scales to "1.0", "2.0".
TEST(CidElement, ElementAndIdentifierValues) {
  CID c;
  c.ref = "cid1_1";
  c.cidRef = "cid";
  c.justification = 1;
  c.visible = false;
  c.rotate = -90;
  c.origRef = "never written";
  c.fontName = "OCR A Extended";
  c.bold = true;
  c.rect = {10, 20, 30, 40};
  std::string out;
  WriteBoxXml(c, out, true);
  EXPECT_EQ(out,
            "<cid ref=\"cid1_1\" cid_ref=\"cid\" justification=\"right\" visable=\"false\" rotate=\"-90\">\n"
            "<cid_value/>\n"
            "<cid_bbox left=\"1.0\" top=\"2.0\" right=\"3.0\" bottom=\"4.0\"/>\n"
            "<cid_font size=\"10\" style=\"bold\">OCR A Extended</cid_font>\n"
            "</cid>\n");
  out.clear();
  WriteCidXmlWithValue(c, out, "");
  // Given a value, even an empty one, the writer emits an empty CDATA section instead of the
  // self-closing cid_value.
  EXPECT_NE(out.find("<cid_value><![CDATA[]]></cid_value>\n"), std::string::npos);
}

// Six writes of size-0 boxes give three warnings: one for the two text writes, one for the two CID
// WriteBoxXml calls and one for the two WriteCidXmlWithValue calls. ResetFontSizeWarnings clears
// the once-only state left by earlier tests.
TEST(FontSizeWarning, ShownOncePerRunForTextAndOncePerCidWriter) {
  RecordingPrompter prompter;
  Prompter* old = SetPrompter(&prompter);
  ResetFontSizeWarnings();
  Text t;
  t.ref = "t";
  t.fontSize = 0;
  CID c;
  c.ref = "c";
  c.fontSize = 0;
  std::string out;
  WriteBoxXml(t, out, true);
  WriteBoxXml(t, out, true);
  WriteBoxXml(c, out, true);
  WriteBoxXml(c, out, true);
  WriteCidXmlWithValue(c, out, "v");
  WriteCidXmlWithValue(c, out, "v");
  // Restored before the ASSERT, so a failing count cannot leave the recorder installed for later
  // tests.
  SetPrompter(old);
  ASSERT_EQ(prompter.messages.size(), 3u);
  for (const auto& m : prompter.messages) {
    EXPECT_EQ(m.text, "Font size is incorrect. Please see Zarvo to resolve this problem.");
    EXPECT_EQ(m.caption, "ERROR");
  }
  // Across all six outputs, a size of 0 writes no size attribute at all.
  EXPECT_EQ(out.find("size="), std::string::npos) << "no size attribute for a size of 0";
}

TEST(FormXml, EmptyFormWritesNothing) {
  FormDocument doc;
  doc.ResetPages(3);
  // Pages alone do not make a form: with no boxes the result is "".
  EXPECT_EQ(BuildFormXml(doc), "");
}

TEST(FormXml, OnlyPagesWithBoxesAndTheirNumbers) {
  FormDocument doc;
  doc.ResetPages(3);
  doc.formRef = "abcd1234";
  auto t = std::make_unique<Text>();
  t->ref = "box3_1";
  t->data = "x";
  doc.AppendBox(3, std::move(t));
  // Only page 3 is written, named "pg3" after its number. The document ends at "</form>" with no
  // line end, and an empty font name gives an empty font element.
  EXPECT_EQ(BuildFormXml(doc),
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>\n"
            "<!DOCTYPE form SYSTEM \"http://forms.tamservices.com/dtd/xml_pdf_form_2.dtd\">\n"
            "<form ref=\"abcd1234\">\n"
            "<page ref=\"pg3\">\n"
            "<text ref=\"box3_1\" justification=\"left\">\n"
            "<data><![CDATA[x]]></data>\n"
            "<bbox left=\"0.0\" top=\"0.0\" right=\"0.0\" bottom=\"0.0\"/>\n"
            "<font size=\"10\"></font>\n"
            "</text>\n"
            "</page>\n"
            "</form>");
}

// ApplyAnchorRule adds a hidden box "box1_65535" with data "0" at the end of page 1 while a CID
// box exists, and removes it once none remain.
TEST(FormXml, AnchorBoxComesAndGoesWithCidBoxes) {
  FormDocument doc;
  doc.ResetPages(2);
  auto t = std::make_unique<Text>();
  t->ref = "box1_1";
  doc.AppendBox(1, std::move(t));
  auto c = std::make_unique<CID>();
  c->ref = "cid2_1";
  Field* cid = doc.AppendBox(2, std::move(c));
  EXPECT_TRUE(doc.ApplyAnchorRule());
  std::string xml = BuildFormXml(doc);
  size_t anchor = xml.find(
      "<text ref=\"box1_65535\" justification=\"left\" visable=\"false\">\n<data><![CDATA[0]]></data>");
  ASSERT_NE(anchor, std::string::npos);
  EXPECT_LT(anchor, xml.find("<page ref=\"pg2\">")) << "the anchor ends page 1";
  EXPECT_NE(doc.FindBox(kAnchorBoxName), nullptr);
  doc.RemoveBox(cid);
  EXPECT_TRUE(doc.ApplyAnchorRule());
  EXPECT_EQ(BuildFormXml(doc).find("box1_65535"), std::string::npos);
  EXPECT_EQ(doc.FindBox(kAnchorBoxName), nullptr);
}

TEST(FormXml, IdentifierValuesGoToTheirBoxes) {
  FormDocument doc;
  doc.ResetPages(1);
  for (auto [name, ref] :
       {std::pair{"cid1_1", "cid"}, {"cid1_2", "cid_ver"}, {"cid1_3", "version"}, {"cid1_4", "other"}}) {
    auto c = std::make_unique<CID>();
    c->ref = name;
    c->cidRef = ref;
    c->data = "stored";
    doc.AppendBox(1, std::move(c));
  }
  // The two strings passed here become the CID values. Each box's own data "stored" is never
  // written.
  std::string xml = BuildFormXml(doc, std::string("12-345"), std::string("v7"));
  auto valueOf = [&](const char* name) {
    size_t at = xml.find(std::string("ref=\"") + name + "\"");
    size_t start = xml.find("<cid_value>", at);
    return xml.substr(start, xml.find("</cid_value>", start) - start);
  };
  EXPECT_EQ(valueOf("cid1_1"), "<cid_value><![CDATA[12-345]]>");
  // "cid_ver" matches both the "cid" rule and the "ver" rule, and the first one wins. An unmatched
  // ref such as "other" gets an empty value.
  EXPECT_EQ(valueOf("cid1_2"), "<cid_value><![CDATA[12-345]]>") << "\"cid\" wins over \"ver\"";
  EXPECT_EQ(valueOf("cid1_3"), "<cid_value><![CDATA[v7]]>");
  EXPECT_EQ(valueOf("cid1_4"), "<cid_value><![CDATA[]]>");
}

TEST(XmlEscaping, MarkupInAttributesAndCdataStaysReadable) {
  std::string out;
  // Quote, ampersand and "<" are escaped, but ">" is not, since it is legal in an attribute value.
  AppendAttribute(out, "ref", "a\"b&c<d>e");
  EXPECT_EQ(out, " ref=\"a&quot;b&amp;c&lt;d>e\"");
  out.clear();
  // Bytes above 0x7F pass through unchanged, because the declared encoding is ISO-8859-1.
  AppendAttribute(out, "ref", "plain \xE9 name");
  EXPECT_EQ(out, " ref=\"plain \xE9 name\"");
  out.clear();
  // "]]>" is split across two sections, "a]]" and ">b", so neither contains the terminator.
  AppendCData(out, "a]]>b");
  EXPECT_EQ(out, "<![CDATA[a]]]]><![CDATA[>b]]>");
  out.clear();
  // XML parsers turn a raw CR into LF, so CR is written as "&#13;" between two CDATA sections and
  // survives reading.
  AppendCData(out, "line\r\nnext");
  EXPECT_EQ(out, "<![CDATA[line]]>&#13;<![CDATA[\nnext]]>");
}

}  // namespace
}  // namespace quadrata
