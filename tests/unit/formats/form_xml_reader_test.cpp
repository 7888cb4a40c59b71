/*
 * Tests the form XML reader by parsing the writer's declaration and document type followed by a
 * test body, then inspecting the FormDocument it fills. The tests cover decoding of text-box
 * attributes, fonts and validation, tenths rectangles, page limits, dropped boxes, ISO-8859-1
 * handling, the reference index and malformed input. A fixture then parses hostile entity
 * declarations. For each one it uses DtdSource::LoadCount to check that the DTD is loaded at most
 * once, and it writes the document back to check that no other file's contents reached any box.
 * ResetPages is called before every parse.
 */
#include "formats/xml/form_xml_reader.h"

#include <gtest/gtest.h>

#include "base/ascii_text.h"
#include "formats/xml/dtd_source.h"
#include "formats/xml/form_xml_writer.h"
#include "formats/xml/xml_text.h"
#include "support/temp_folder.h"

namespace quadrata {
namespace {

// The address the document type names. The hostile cases reuse it to show that a parameter entity
// naming this same address adds no further DTD load.
const std::string kDtdAddress = "http://forms.tamservices.com/dtd/xml_pdf_form_2.dtd";

// The declaration and document type as the writer puts them, with an optional internal subset.
std::string Head(const std::string& internalSubset = "") {
  return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" standalone=\"no\"?>\n<!DOCTYPE form SYSTEM \"" +
         kDtdAddress + "\"" + (internalSubset.empty() ? "" : " [\n" + internalSubset + "]") + ">\n";
}

const std::string kHead = Head();

// Resets the document to `pages` pages and then parses kHead plus the body. The reader is held in
// a static so that the pointer handed out through `keep` stays valid after return, until the next
// call replaces it. Passing doc.References() lets the reader fill the reference index.
bool Read(FormDocument& doc, int pages, const std::string& body, CParserHandlers** keep = nullptr) {
  doc.ResetPages(pages);
  std::string xml = kHead + body;
  static std::unique_ptr<CParserHandlers> reader;
  reader = std::make_unique<CParserHandlers>(doc, &doc.References());
  bool ok = reader->Parse(xml.data(), xml.size());
  if (keep) *keep = reader.get();
  return ok;
}

std::string TextBox(const std::string& attributes, const std::string& inner) {
  return "<text ref=\"box1_1\"" + attributes +
         ">\n<data/>\n<bbox left=\"1.0\" top=\"2.0\" right=\"3.0\" bottom=\"4.0\"/>\n" + inner + "</text>\n";
}

// Wraps one text box named box1_1 in a one-page form and returns it through AsText. A parse
// failure is only reported, so callers check the result for null before using it.
const Text* ReadOneText(FormDocument& doc, const std::string& attributes, const std::string& inner = "") {
  EXPECT_TRUE(
      Read(doc, 1, "<form ref=\"x\"><page ref=\"pg1\">\n" + TextBox(attributes, inner) + "</page></form>"));
  return AsText(doc.FindBox("box1_1"));
}

TEST(FormXmlReader, FormAttributes) {
  FormDocument doc;
  CParserHandlers* reader = nullptr;
  ASSERT_TRUE(Read(doc, 1, "<form ref=\"ABCD1234\" version=\"3\" efile_url=\"https://e/x\"/>", &reader));
  EXPECT_EQ(reader->FormReference(), "ABCD1234");
  EXPECT_EQ(reader->FormVersion(), "3");
  EXPECT_EQ(reader->EfileAddress(), "https://e/x");
}

// Each case sets attributes on one text box, and a predicate checks the decoded members. Values
// the tables don't know fall back: "sideways" gives justification 0, "weird" gives fontCase 2, and
// "bogus" leaves negatives in parentheses on and unlocked. The "_locked" suffix sets the matching
// locked flag.
TEST(FormXmlReader, TextAttributeTables) {
  struct Case {
    const char* attributes;
    std::function<bool(const Text&)> check;
  } cases[] = {
      {" justification=\"decimal_no_point\"", [](const Text& t) { return t.justification == 4; }},
      {" justification=\"sideways\"", [](const Text& t) { return t.justification == 0; }},
      {" vertical_alignment=\"bottom\"", [](const Text& t) { return t.verticalAlignment == 0; }},
      {" vertical_alignment=\"baseline\"", [](const Text& t) { return t.verticalAlignment == 1; }},
      {" case=\"lower\"", [](const Text& t) { return t.fontCase == 1; }},
      {" case=\"weird\"", [](const Text& t) { return t.fontCase == 2; }},
      {" visable=\"false\" editable=\"false\" multiline=\"true\" checkbox=\"true\"",
       [](const Text& t) { return !t.visible && !t.editable && t.multiline && t.checkbox; }},
      {" link=\"17\"", [](const Text& t) { return t.link == 17; }},
      {" insert_commas=\"false_locked\"", [](const Text& t) { return !t.insertCommas && t.commasLocked; }},
      {" insert_commas=\"true_locked\"", [](const Text& t) { return t.insertCommas && t.commasLocked; }},
      {" insert_commas=\"false\"", [](const Text& t) { return !t.insertCommas && !t.commasLocked; }},
      {" negatives_in_parenthesis=\"bogus\"",
       [](const Text& t) { return t.negativesInParenthesis && !t.negativesLocked; }},
      {" negatives_in_parenthesis=\"false_locked\"",
       [](const Text& t) { return !t.negativesInParenthesis && t.negativesLocked; }},
      {" orig_ref=\"box9\"", [](const Text& t) { return t.origRef == "box9"; }},
  };
  for (const Case& c : cases) {
    FormDocument doc;
    const Text* t = ReadOneText(doc, c.attributes);
    ASSERT_NE(t, nullptr) << c.attributes;
    EXPECT_TRUE(c.check(*t)) << c.attributes;
  }
}

// Coordinates are kept in tenths and truncated toward zero: -0.5 becomes -5, 12.39 becomes 123,
// and -12.39 becomes -123, not -124.
TEST(FormXmlReader, RectanglesAreTruncatedTenths) {
  FormDocument doc;
  ASSERT_TRUE(
      Read(doc, 1,
           "<form ref=\"x\"><page ref=\"pg1\"><code39 ref=\"b\"><data/>"
           "<bbox left=\"-0.5\" top=\"12.3\" right=\"12.39\" bottom=\"-12.39\"/></code39></page></form>"));
  EXPECT_EQ(doc.FindBox("b")->rect, (Rect{-5, 123, 123, -123}));
}

// Round-trips every tenths value from -10,000,000 to 10,000,000. FAIL() ends the test at the first
// mismatch instead of reporting millions of failures.
TEST(FormXmlReader, EveryRectangleValueReadsBackExactly) {
  for (int32_t v = -10000000; v <= 10000000; ++v) {
    std::string s = FormatTenths(v);
    if (ParseTenths(s.c_str()) != v) FAIL() << v << " -> " << s;
  }
}

// Leading spaces and the trailing newline are trimmed from the font name. Size, style and the
// locked flag are read from the attributes. A fresh document is used for "OCR A Std", which reads
// back as "OCR A Extended".
TEST(FormXmlReader, FontNamesAreTrimmedAndOcrANamesUnified) {
  FormDocument doc;
  const Text* t =
      ReadOneText(doc, "", "<font size=\"9\" style=\"italic\" locked=\"true\">  Arial \n</font>\n");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->fontName, "Arial");
  EXPECT_EQ(t->fontSize, 9);
  EXPECT_TRUE(t->italic && !t->bold && t->fontLocked);
  FormDocument doc2;
  t = ReadOneText(doc2, "", "<font>OCR A Std</font>\n");
  EXPECT_EQ(t->fontName, "OCR A Extended");
}

// With regex ".+", the box is required and both description and regex come back empty. A regex of
// the form "(^$|X)" means not required, leaves just X and keeps the description. Otherwise a
// leading "This field must be filled in." means required: that sentence and the whitespace after
// it are removed, leaving "Enter the total".
TEST(FormXmlReader, ValidationDecoding) {
  struct Case {
    const char* description;
    const char* regex;
    bool required;
    const char* wantDescription;
    const char* wantRegex;
  } cases[] = {
      {"anything", ".+", true, "", ""},
      {"This field must be filled in.", "(^$|[0-9]+)", false, "This field must be filled in.", "[0-9]+"},
      {"Digits only", "(^$|[0-9]+)", false, "Digits only", "[0-9]+"},
      {"This field must be filled in.", "[A-Z]", true, "", "[A-Z]"},
      {"This field must be filled in.\n  Enter the total", "[A-Z]", true, "Enter the total", "[A-Z]"},
      {"Some other text", "[A-Z]", false, "Some other text", "[A-Z]"},
  };
  for (const Case& c : cases) {
    FormDocument doc;
    std::string inner = std::string("<validation><description><![CDATA[") + c.description +
                        "]]></description><regex><![CDATA[" + c.regex + "]]></regex></validation>\n";
    const Text* t = ReadOneText(doc, "", inner);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->required, c.required) << c.regex;
    EXPECT_EQ(t->description, c.wantDescription) << c.regex;
    EXPECT_EQ(t->regex, c.wantRegex) << c.regex;
  }
}

// With five pages, pg7 ends the reading. Box b on pg7 and box c on the later, valid pg3 are both
// absent, yet Parse still returns true.
TEST(FormXmlReader, PageBeyondThePdfStopsReading) {
  FormDocument doc;
  ASSERT_TRUE(Read(doc, 5,
                   "<form ref=\"x\"><page ref=\"pg2\"><pdf417 ref=\"a\"><data/></pdf417></page>"
                   "<page ref=\"pg7\"><pdf417 ref=\"b\"><data/></pdf417></page>"
                   "<page ref=\"pg3\"><pdf417 ref=\"c\"><data/></pdf417></page></form>"));
  EXPECT_NE(doc.FindBox("a"), nullptr);
  EXPECT_EQ(doc.FindBox("b"), nullptr);
  EXPECT_EQ(doc.FindBox("c"), nullptr) << "everything after the stop is ignored";
}

// Boxes outside any page, on pg0 and with an empty ref are all dropped, so only "kept" is named.
// Its bbox values of 1.0 become 10 tenths.
TEST(FormXmlReader, BoxesOutsideAValidPageAndUnnamedBoxesAreDropped) {
  FormDocument doc;
  ASSERT_TRUE(Read(doc, 2,
                   "<form ref=\"x\"><qrcode ref=\"before\"><data/></qrcode>"
                   "<page ref=\"pg0\"><qrcode ref=\"zero\"><data/></qrcode></page>"
                   "<page ref=\"pg1\"><qrcode ref=\"kept\"><data><![CDATA[k]]></data>"
                   "<bbox left=\"1.0\" top=\"1.0\" right=\"1.0\" bottom=\"1.0\"/></qrcode>"
                   "<qrcode ref=\"\"><data><![CDATA[lost]]></data>"
                   "<bbox left=\"9.0\" top=\"9.0\" right=\"9.0\" bottom=\"9.0\"/></qrcode></page></form>"));
  EXPECT_EQ(doc.Names().size(), 1u);
  Field* kept = doc.FindBox("kept");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->data, "k") << "the unnamed box's value must not land on the box before it";
  EXPECT_EQ(kept->rect, (Rect{10, 10, 10, 10}));
}

TEST(FormXmlReader, LatinOneTextAndMultiPieceCharacterData) {
  FormDocument doc;
  // "é" and "ÿ" (U+00E9, U+00FF) written as ISO-8859-1 bytes; an entity splits the text into pieces.
  const Text* t = ReadOneText(doc, " orig_ref=\"caf\xE9\"",
                              "<validation><description>A &amp; B \xE9\xFF</description>"
                              "<regex><![CDATA[x]]>y</regex></validation>\n");
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->origRef, "caf\xE9");
  EXPECT_EQ(t->description, "A & B \xE9\xFF");
  // The CDATA "x" and the text "y" arrive as separate pieces and are joined.
  EXPECT_EQ(t->regex, "xy");
}

// The input is UTF-8. U+00E9 becomes byte 0xE9 and U+00A0 becomes 0xA0, while U+20AC has no
// ISO-8859-1 byte and is dropped. The reader is built without a reference index.
TEST(FormXmlReader, CharactersBeyondLatinOneAreDropped) {
  FormDocument doc;
  const std::string xml =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><form ref=\"x\"><page ref=\"pg1\"><code39 ref=\"b\">"
      "<data>a\xC3\xA9\xE2\x82\xAC\xC2\xA0z</data></code39></page></form>";
  doc.ResetPages(1);
  CParserHandlers reader(doc, nullptr);
  ASSERT_TRUE(reader.Parse(xml.data(), xml.size()));
  EXPECT_EQ(doc.FindBox("b")->data, "a\xE9\xA0z");
}

// Six boxes give four entries. box1_1 is indexed under its orig_ref "box1" and box1_2 under its
// own ref, while cid1_1 and oldbc are present but map to null. box1_65535 and bc1 get no entry,
// which the count of four confirms.
TEST(FormXmlReader, ReferenceIndexEntries) {
  FormDocument doc;
  ASSERT_TRUE(Read(doc, 1,
                   "<form ref=\"x\"><page ref=\"pg1\">"
                   "<text ref=\"box1_1\" orig_ref=\"box1\"><data/></text>"
                   "<text ref=\"box1_2\"><data/></text>"
                   "<text ref=\"box1_65535\"><data/></text>"
                   "<cid ref=\"cid1_1\" cid_ref=\"cid\"><cid_value/></cid>"
                   "<code39 ref=\"bc1\"><data/></code39>"
                   "<code39 ref=\"bc2\" orig_ref=\"oldbc\"><data/></code39>"
                   "</page></form>"));
  const ReferenceIndex& refs = doc.References();
  EXPECT_EQ(refs.size(), 4u);
  EXPECT_EQ(refs.at("box1"), doc.FindBox("box1_1"));
  EXPECT_EQ(refs.at("box1_2"), doc.FindBox("box1_2"));
  EXPECT_EQ(refs.at("cid1_1"), nullptr);
  EXPECT_EQ(refs.at("oldbc"), nullptr);
}

// An unclosed element, a stray closing tag, empty input, a mismatched close and a second root
// element must each make Parse return false.
TEST(FormXmlReader, MalformedXmlFails) {
  for (const char* body : {"<form ref=\"x\"><page>", "<form ref=\"x\"></page>", "",
                           "<form ref=\"x\"><page ref=\"pg1\"></form>", "<form ref=\"x\"></form><form/>"}) {
    FormDocument doc;
    EXPECT_FALSE(Read(doc, 1, body)) << body;
  }
}

// doc.xml texts made to attack the reader. However many entities a text references, it costs one
// DTD at most, and no box ever receives the contents of another file.
class HostileFormXml : public ::testing::Test {
 protected:
  // Writes the secret file and a declarations file that defines `leak` as the secret. Any case
  // that read either file would put the secret into the box, where the writer's output would show
  // it.
  void SetUp() override {
    ASSERT_TRUE(test::WriteFile(secretFile_, kSecret));
    ASSERT_TRUE(test::WriteFile(declarationsFile_, "<!ENTITY leak \"" + std::string(kSecret) + "\">\n"));
  }

  static std::string Repeat(const std::string& piece, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) out += piece;
    return out;
  }

  // One barcode box whose value is `data`, where a read entity's text would land.
  static std::string Form(const std::string& data) {
    return "<form ref=\"abcd1234\"><page ref=\"pg1\"><code39 ref=\"b\"><data>" + data +
           "</data><bbox left=\"1.0\" top=\"2.0\" right=\"3.0\" bottom=\"4.0\"/></code39></page></form>\n";
  }

  static constexpr const char* kSecret = "not-for-any-form-7f3a";
  test::TempFolder folder_;
  // Members are initialised in declaration order, so folder_ already exists when these paths are
  // built from it.
  const std::string secretFile_ = folder_.File("secret.txt");
  const std::string declarationsFile_ = folder_.File("declarations.ent");
};

// Each case gives the expected parse result and the DTD loads counted across the parse. The nested
// case references `e` 1000 × 1000 = 1,000,000 times and still allows one load. The case that
// expands a parameter entity naming a declarations file expects no load at all.
TEST_F(HostileFormXml, NoTextCostsMoreThanOneDtdNorReadsAnotherFile) {
  const std::string external = "<!ENTITY e SYSTEM \"anything\">\n";
  struct Case {
    const char* what;
    std::string xml;
    bool parses;
    unsigned long dtdLoads;
  } cases[] = {
      {"the document type alone", kHead + Form("x"), true, 1},
      {"an external entity declared and never referenced", Head(external) + Form("x"), true, 1},
      {"an external entity referenced a million times through nested internal entities",
       Head(external + "<!ENTITY k \"" + Repeat("&e;", 1000) + "\">\n<!ENTITY m \"" + Repeat("&k;", 1000) +
            "\">\n") +
           Form("&m;"),
       false, 1},
      {"an external entity referenced two million times", Head(external) + Form(Repeat("&e;", 2000000)),
       false, 1},
      {"an external entity naming a file", Head("<!ENTITY e SYSTEM \"" + secretFile_ + "\">\n") + Form("&e;"),
       false, 1},
      {"an external entity naming a file: address",
       Head("<!ENTITY e SYSTEM \"file://" + secretFile_ + "\">\n") + Form("&e;"), false, 1},
      {"an external entity naming the password file",
       Head("<!ENTITY e SYSTEM \"/etc/passwd\">\n") + Form("&e;"), false, 1},
      {"a parameter entity naming a file of declarations",
       Head("<!ENTITY % p SYSTEM \"" + declarationsFile_ + "\">\n%p;\n") + Form("&leak;"), false, 0},
      {"a parameter entity naming the DTD's own address, referenced three times",
       Head("<!ENTITY % p SYSTEM \"" + kDtdAddress + "\">\n%p;%p;%p;\n") + Form("x"), false, 1},
      {"a billion laughs of internal entities",
       [] {
         // l0 is "lol" and each later l_i holds ten references to the one before, so l9 stands for
         // 10^9 copies of "lol".
         std::string subset = "<!ENTITY l0 \"lol\">\n";
         for (int i = 1; i <= 9; ++i)
           subset += "<!ENTITY l" + std::to_string(i) + " \"" +
                     Repeat("&l" + std::to_string(i - 1) + ";", 10) + "\">\n";
         return Head(subset) + Form("&l9;");
       }(),
       false, 1},
  };
  for (const Case& c : cases) {
    FormDocument doc;
    doc.ResetPages(1);
    CParserHandlers reader(doc, nullptr);
    // LoadCount is shared across all parses, so only the difference across this one parse is
    // compared.
    const unsigned long before = DtdSource::LoadCount();
    EXPECT_EQ(reader.Parse(c.xml.data(), c.xml.size()), c.parses) << c.what << ": " << reader.ErrorText();
    EXPECT_EQ(DtdSource::LoadCount() - before, c.dtdLoads) << c.what;
    // Whatever was read before the refusal is checked through the writer, which shows every member.
    doc.formRef = "abcd1234";
    const std::string written = BuildFormXml(doc);
    EXPECT_EQ(written.find(kSecret), std::string::npos) << c.what;
    // "root:" would appear if the password file's text had reached a box.
    EXPECT_EQ(written.find("root:"), std::string::npos) << c.what;
  }
}

}  // namespace
}  // namespace quadrata
