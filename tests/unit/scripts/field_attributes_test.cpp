/*
 * Checks how the field-attributes block of a JavaScript form script is written and read back.
 * BuildFieldAttributes turns one box into 25 key/value pairs. WriteFieldAttributeBlock replaces
 * the script's attributes array with one entry per box, in name order, and ReadFieldAttributeBlock
 * files a block's entries by name. The tests build a FormDocument with the test fixtures,
 * sometimes after ApplyAnchorRule adds the anchor box. They then compare the rewritten script with
 * saved data or search it for exact text, spelling out the CR LF line ends.
 */
#include "scripts/js/field_attributes.h"

#include <gtest/gtest.h>

#include "scripts/js/js_script.h"
#include "support/ruby_form_fixtures.h"
#include "support/temp_folder.h"

namespace quadrata {
namespace {

using test::AddBarcode;
using test::AddCid;
using test::AddText;

// The line one box gets in a written block, found by its name.
std::string EntryLine(const std::string& script, const std::string& name) {
  // Slices from the entry's opening text to the first '}' after its fontSize key, so braces in
  // earlier values such as a regex's {3} do not cut the line short; a name that is not present
  // gives an empty string.
  size_t at = script.find("{ name: '" + name + "'");
  if (at == std::string::npos) return {};
  return script.substr(at, script.find('}', script.find("fontSize:", at)) + 1 - at);
}

// A minimal script with an empty attributes array, CR LF line ends and a following property,
// giving the writer a block to replace.
const char* kHolder =
    "var module = {\r\n   attributes: RIVarad.Attribute[0] = [\r\n   ],\r\n   other: 1\r\n};\r\n";

TEST(FieldAttributes, EachKindWritesItsTwentyFiveKeys) {
  FormDocument doc;
  doc.ResetPages(1);
  // The text box has many properties moved off their defaults, and an apostrophe and newline in
  // its value, so the saved data shows how each key and the escaping are written.
  Text* text = AddText(doc, 1, "box1_1", "it's\nfine");
  text->justification = 1;
  text->checkbox = true;
  text->required = true;
  text->description = "Line\none";
  text->link = 3;
  text->regex = "[0-9]{3}-[0-9]{2}-[0-9]{4}";
  text->insertCommas = true;
  text->commasLocked = true;
  text->negativesInParenthesis = false;
  text->verticalAlignment = 1;
  text->multiline = true;
  text->editable = false;
  text->fontName = "Arial";
  text->bold = text->italic = true;
  text->fontCase = 0;
  text->fontLocked = true;
  text->fontSize = 12;
  Barcode* barcode = AddBarcode(doc, 1, "bc1_2", "QR");
  barcode->barcodeType = kQrCode;
  CID* cid = AddCid(doc, 1, "cid1_3", false, "EIN", "12-3");
  cid->justification = 2;
  cid->fontName = "OCR";
  cid->bold = true;
  cid->fontSize = 9;

  // Each test starts from a fresh copy of the holder, so no test sees another's output.
  std::string script = kHolder;
  doc.ApplyAnchorRule();
  WriteFieldAttributeBlock(doc, script);
  // The anchor box comes with the company-identifier box; entries in name order, the last without a comma.
  EXPECT_EQ(script, test::TestData("field_attributes_each_kind.js"));
}

TEST(FieldAttributes, ValuesFollowTheBoxProperties) {
  struct Case {
    int32_t justification;
    bool checkbox;
    std::string regex;
    int32_t verticalAlignment;
    int32_t fontCase;
    bool bold, italic;
    const char *fieldType, *mask, *justificationText, *vertical, *fontCaseText, *style;
  } cases[] = {
      {0, true, "", 0, 1, false, true, "Checkbox", "", "left", "bottom", "lower", "italic"},
      {2, false, "[0-9]+", 2, 2, false, false, "TextField", "", "center", "", "mixed", "regular"},
      {3, true, "^[A-Z]{2}[0-9]{5}$", 0, 7, true, false, "NumberField", "??#####", "decimal", "bottom",
       "mixed", "bold"},
      {4, false, "(A|12)", 0, 0, false, false, "NumberField", "", "decimal_no_point", "bottom", "upper",
       "regular"},
      {9, false, "...", 0, 0, false, false, "TextField", "&&&", "", "bottom", "upper", "regular"},
  };
  for (const Case& c : cases) {
    Text box;
    box.ref = "box1_1";
    box.justification = c.justification;
    box.checkbox = c.checkbox;
    box.regex = c.regex;
    box.verticalAlignment = c.verticalAlignment;
    box.fontCase = c.fontCase;
    box.bold = c.bold;
    box.italic = c.italic;
    AttributeEntry entry = BuildFieldAttributes(box);
    // For every case the entry has 25 pairs, from name to fontSize, so the key order does not
    // depend on the settings.
    ASSERT_EQ(entry.size(), 25u);
    EXPECT_EQ(entry[0].first, "name");
    EXPECT_EQ(entry[24].first, "fontSize");
    EXPECT_EQ(*FindAttribute(entry, "fieldType"), c.fieldType) << c.justification;
    EXPECT_EQ(*FindAttribute(entry, "mask"), c.mask) << c.regex;
    EXPECT_EQ(*FindAttribute(entry, "justification"), c.justificationText);
    EXPECT_EQ(*FindAttribute(entry, "verticalAlignment"), c.vertical);
    EXPECT_EQ(*FindAttribute(entry, "fontCase"), c.fontCaseText);
    EXPECT_EQ(*FindAttribute(entry, "fontStyle"), c.style);
  }
}

TEST(FieldAttributes, EscapingIsCharacterByCharacter) {
  // Each apostrophe, backslash, CR and LF becomes a backslash pair on its own, so an already
  // escaped \' in the input is escaped again rather than kept.
  EXPECT_EQ(EscapeAttributeValue("a'b\nc\r\n\\'\\"), "a\\'b\\nc\\r\\n\\\\\\'\\\\");
}

// The block as written: header count from the index (anchor included), entries in name order, the
// last one without a comma, calculated boxes "true" unless calc-controlled.
TEST(FieldAttributes, BlockReplacesTheOldOneAndWritesCalculatedBoxes) {
  FormDocument doc;
  doc.ResetPages(2);
  // The boxes are added out of name order, so the block's order shows that the writer sorts them.
  AddText(doc, 1, "box1_2");
  AddText(doc, 1, "box1_1");
  AddCid(doc, 2, "cid2_1");
  // The old block holds one stale entry, and the calculate function assigns box1_1 and box1_2, the
  // assignments that MarkJsCalculatedBoxes picks up.
  std::string script =
      "var module = {\r\n   attributes: RIVarad.Attribute[1] = [\r\n{ name: 'old', calculated: 'x'}\r\n   ],"
      "\r\n   calculate: function (formInstanceId) {\r\nbox1_1 = 5;\r\nbox1_2 += 1;\r\n   }\r\n};\r\n";
  // box1_2 is calc-controlled, so its entry must say false although the script assigns it.
  doc.scripts.calcControlled = {"box1_2"};
  doc.ApplyAnchorRule();
  // Marking runs before writing, so the calculated values written reflect the script's
  // assignments.
  MarkJsCalculatedBoxes(doc, script);
  WriteFieldAttributeBlock(doc, script);
  // The anchor rule adds box1_65535 as the last box of the first page.
  ASSERT_NE(doc.FindBox("box1_65535"), nullptr);
  EXPECT_EQ(doc.GetPageList(0)->back()->ref, "box1_65535");

  // The new block sits right after the opening brace, behind a region marker, and its header count
  // of 4 includes the anchor box.
  size_t start = script.find(
      "var module = {\r\n// #region Field Attributes //\r\n"
      "attributes: RIVarad.Attribute[4] = [\r\n{ name: 'box1_1',");
  EXPECT_EQ(start, 0u) << script;
  EXPECT_EQ(script.find("old"), std::string::npos);
  size_t b11 = script.find("{ name: 'box1_1'"), b12 = script.find("{ name: 'box1_2'");
  size_t anchor = script.find("{ name: 'box1_65535'"), cid = script.find("{ name: 'cid2_1'");
  EXPECT_TRUE(b11 < b12 && b12 < anchor && anchor < cid);
  EXPECT_NE(EntryLine(script, "box1_1").find("calculated: 'true'"), std::string::npos);
  EXPECT_NE(EntryLine(script, "box1_2").find("calculated: 'false'"), std::string::npos);
  // cid2_1 comes last in name order, so it alone has no comma and the entry before it keeps one.
  EXPECT_NE(script.find("fontSize: '10'},\r\n{ name: 'cid2_1'"), std::string::npos);
  size_t tail = script.find("fontSize: '10'}\r\n],\r\n// #endregion Field Attributes //\r\n   calculate:");
  EXPECT_NE(tail, std::string::npos) << script;

  // Written again, the block stays where it is and only its contents change.
  doc.scripts.calcControlled.clear();
  std::string again = script;
  WriteFieldAttributeBlock(doc, again);
  EXPECT_NE(EntryLine(again, "box1_2").find("calculated: 'true'"), std::string::npos);
  size_t entry = script.find("{ name: 'box1_2'");
  // Turning box1_2 back to false must give the first output exactly, which proves nothing else
  // moved; 18 is the length of calculated: 'true'.
  again.replace(again.find("calculated: 'true'", entry), 18, "calculated: 'false'");
  EXPECT_EQ(again, script);
}

// Entries end at the first "}" that another entry or the block's end follows, so braces inside values
// (bounds in expressions, hand-typed text) stay inside their entry.
TEST(FieldAttributes, BracesInsideValuesStayInTheirEntry) {
  FormDocument doc;
  doc.ResetPages(1);
  AddText(doc, 1, "box1_1");
  // The values contain "}, {" and "},", text that looks like an entry boundary without being one.
  std::string script =
      "x = {\r\nattributes: RIVarad.Attribute[2] = [\r\n"
      "{ name: 'a', regex: '[0-9]{3}', description: 'a}, {b'},\r\n{ name: 'b', description: 'c},'}\r\n],\r\n"
      "y: 1 };\r\n";
  // No document is needed to read; exactly two entries means the braces inside the values were not
  // taken as entry ends.
  AttributeEntries read = ReadFieldAttributeBlock(script);
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(*FindAttribute(read.at("a"), "regex"), "[0-9]{3}");
  EXPECT_EQ(*FindAttribute(read.at("a"), "description"), "a}, {b");
  EXPECT_EQ(*FindAttribute(read.at("b"), "description"), "c},");
  // Writing replaces both old entries, so their text must be gone and y: 1 must follow the new end
  // marker directly.
  WriteFieldAttributeBlock(doc, script);
  EXPECT_EQ(script.find("{b"), std::string::npos) << script;
  EXPECT_NE(script.find("fontSize: '10'}\r\n],\r\n// #endregion Field Attributes //\r\ny: 1 };"),
            std::string::npos);
}

// A block of tens of thousands of entries is still found: searched as one expression it would exhaust
// the regular-expression engine (at some 20,000 entries) and be left as it was.
TEST(FieldAttributes, LargeBlocksAreFound) {
  constexpr int kEntries = 30000;
  std::string script = "x = {\r\nattributes: RIVarad.Attribute[30000] = [\r\n";
  for (int i = 0; i < kEntries; ++i)
    script += "{ name: 'b" + std::to_string(i) + "', calculated: 'false'},\r\n";
  script += "],\r\ny: 1 };\r\n";
  // Reading back every entry, including the last, shows the scan reaches the block's real end.
  AttributeEntries read = ReadFieldAttributeBlock(script);
  EXPECT_EQ(read.size(), static_cast<size_t>(kEntries));
  EXPECT_EQ(*FindAttribute(read.at("b29999"), "calculated"), "false");

  FormDocument doc;
  doc.ResetPages(1);
  AddText(doc, 1, "box1_1");
  // Writing finds the same block: no old entry remains and the header count drops to 1.
  WriteFieldAttributeBlock(doc, script);
  EXPECT_EQ(script.find("calculated: 'false'},"), std::string::npos);
  EXPECT_EQ(
      script.find("x = {\r\n// #region Field Attributes //\r\nattributes: RIVarad.Attribute[1] = [\r\n{ "
                  "name: 'box1_1'"),
      0u);
}

TEST(FieldAttributes, ScriptWithoutTheProperty) {
  FormDocument doc;
  doc.ResetPages(1);
  AddText(doc, 1, "box1_1");
  for (std::string script :
       {std::string(), std::string("var attributes = 1;\r\n// #region Field Attributes //\r\n")}) {
    std::string before = script;
    WriteFieldAttributeBlock(doc, script);
    EXPECT_EQ(script, before);
  }
}

TEST(FieldAttributes, ReadBackFilesEntriesByName) {
  FormDocument doc;
  doc.ResetPages(1);
  AddText(doc, 1, "box1_1", "it's");
  Text* second = AddText(doc, 1, "box1_2", "plain");
  second->description = "two\nlines";
  std::string script = kHolder;
  // The anchor rule is not applied, so the block holds exactly the two boxes added.
  WriteFieldAttributeBlock(doc, script);

  AttributeEntries entries = ReadFieldAttributeBlock(script);
  ASSERT_EQ(entries.size(), 2u);
  const AttributeEntry& first = entries.at("box1_1");
  EXPECT_EQ(first.size(), 25u);
  // The value ends at the first apostrophe, escaped or not.
  EXPECT_EQ(*FindAttribute(first, "initialValue"), "it\\");
  // Values come back still escaped, so the description's newline reads as backslash-n and not as a
  // line end.
  EXPECT_EQ(*FindAttribute(entries.at("box1_2"), "description"), "two\\nlines");
  EXPECT_EQ(*FindAttribute(entries.at("box1_2"), "fontName"), "");

  // A hand-written block with no blanks after the colons: the reader keeps values verbatim, FALSE
  // included, and leaves out missing keys, so FindAttribute returns null for them.
  std::string handWritten =
      "attributes: RIVarad.Attribute[2] = [ {name:'a', calculated: 'FALSE' },\n"
      "{ name: 'b', visible:'true'} ]";
  entries = ReadFieldAttributeBlock(handWritten);
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(*FindAttribute(entries.at("a"), "calculated"), "FALSE");
  EXPECT_EQ(FindAttribute(entries.at("a"), "visible"), nullptr);
  EXPECT_EQ(*FindAttribute(entries.at("b"), "visible"), "true");
  EXPECT_TRUE(ReadFieldAttributeBlock("no block here").empty());
}

}  // namespace
}  // namespace quadrata
