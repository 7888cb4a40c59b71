/*
 * Exercises both directions of the props element. BuildPropsXml turns DocumentProperties into
 * text: it returns an empty string when nothing calls for the element, and otherwise writes
 * attributes in a fixed order, the note as a CDATA child and, only when the JavaScript flag is on,
 * sorted overrides inside a js child. CPropsParserHandlers reads such text back into
 * DocumentProperties, and the round-trip test ties the two together, escaped characters included.
 */
#include "formats/xml/props_xml.h"

#include <gtest/gtest.h>

namespace quadrata {
namespace {

// With nothing set the writer returns an empty string, and docid and yos alone still give one. The
// second case of the next test shows they are written once another property opens the element.
TEST(PropsXml, WrittenOnlyWhenSomethingNeedsIt) {
  DocumentProperties p;
  EXPECT_EQ(BuildPropsXml(p, false), "");
  p.docid = "abcd1234";  // carried, but alone it needs no props element
  p.yos = 5;
  EXPECT_EQ(BuildPropsXml(p, false), "");
}

TEST(PropsXml, AttributeOrderAndClosings) {
  struct Case {
    std::function<void(DocumentProperties&)> set;
    bool javaScript;
    const char* text;
  } cases[] = {
      {[](DocumentProperties& p) { p.calibrate = true; }, false, "<props calibrate=\"true\"/>\n"},
      {[](DocumentProperties& p) {
         // Comma expressions set every field in one statement. Form 2 is written as false and form
         // 1, in the next case, as true, which matches the reader turning "no" into 2.
         p.dropout = p.calibrate = true, p.watermark = "DRAFT", p.form = 2, p.docid = "abcd1234",
         p.companion = "efgh5678", p.yos = -12;
       },
       false,
       "<props dropout=\"true\" calibrate=\"true\" watermark=\"DRAFT\" form=\"false\" docid=\"abcd1234\" "
       "companion=\"efgh5678\" yos=\"-12\"/>\n"},
      {[](DocumentProperties& p) { p.form = 1; }, false, "<props form=\"true\"/>\n"},
      {[](DocumentProperties& p) { p.note = "Sign here", p.notePopup = true; }, false,
       "<props>\n<note popup=\"true\">\n<![CDATA[Sign here]]>\n</note>\n</props>\n"},
      {[](DocumentProperties&) {}, true, "<props/>\n"},
      {[](DocumentProperties& p) {
         // The overrides come out sorted and comma-joined whatever order they were given in. The
         // last case shows they vanish when the JavaScript flag is off.
         p.overrides = {"box1_2", "box1_1"};
       },
       true, "<props>\n<js>\n<overrides>box1_1,box1_2</overrides>\n</js>\n</props>\n"},
      {[](DocumentProperties& p) { p.overrides = {"box1_1"}, p.note = "n"; }, true,
       "<props>\n<js>\n<overrides>box1_1</overrides>\n</js>\n<note>\n<![CDATA[n]]>\n</note>\n</props>\n"},
      {[](DocumentProperties& p) { p.overrides = {"box1_1"}, p.dropout = true; }, false,
       "<props dropout=\"true\"/>\n"},
  };
  for (const Case& c : cases) {
    DocumentProperties p;
    c.set(p);
    EXPECT_EQ(BuildPropsXml(p, c.javaScript), c.text);
  }
}

// Wraps a fresh handler over p. Under the default encoding the single byte \xE9 in the note comes
// back unchanged.
bool Parse(const std::string& text, DocumentProperties& p, const char* encoding = "ISO-8859-1") {
  CPropsParserHandlers handler(p, encoding);
  return handler.Parse(text.data(), text.size());
}

TEST(PropsReader, AttributesAndElements) {
  DocumentProperties p;
  ASSERT_TRUE(
      Parse("<props form=\"True\" dropout=\"t\" calibrate=\"false\" kivx=\"TRUE\" yosemite=\"42\" "
            "prev_size=\"7\" docid=\"ABCD1234\" companion=\"c\" watermark=\"W\">"
            "<note popup=\"Tak\"><![CDATA[Caf\xE9]]></note><cid>12-3</cid><cid_ver>2</cid_ver>"
            "<olt_cid>o</olt_cid><kiv_cid_ver>k</kiv_cid_ver><work_folder>/w</work_folder>"
            "<workflow_op>op</workflow_op><unknown>x</unknown></props>",
            p));
  // True, t and TRUE all read as true here. Form stores 1 for a true spelling and 2 for "no", as
  // checked below.
  EXPECT_EQ(p.form, 1);
  EXPECT_TRUE(p.dropout);
  EXPECT_FALSE(p.calibrate);
  EXPECT_TRUE(p.kiv) << "matched on its first three characters";
  EXPECT_EQ(p.yos, 42);
  EXPECT_EQ(p.prev_size, 7);
  EXPECT_EQ(p.docid, "ABCD1234");
  EXPECT_EQ(p.note, "Caf\xE9");
  EXPECT_TRUE(p.notePopup);
  EXPECT_EQ(p.cid, "12-3");
  EXPECT_EQ(p.cid_ver, "2");
  EXPECT_EQ(p.olt_cid, "o");
  EXPECT_EQ(p.kiv_cid_ver, "k");
  EXPECT_EQ(p.work_folder, "/w");
  EXPECT_EQ(p.workflow_op, "op");

  DocumentProperties no;
  ASSERT_TRUE(Parse("<props form=\"no\"/>", no));
  EXPECT_EQ(no.form, 2);
}

TEST(PropsReader, WrittenTextReadsBack) {
  DocumentProperties p;
  p.watermark = "Entw\xFCrfe & <Co>";
  p.form = 1;
  p.docid = "abcd1234";
  p.yos = 3;
  DocumentProperties back;
  // The watermark holds &, < and a non-ASCII byte, so getting equal text back shows that the
  // writer escapes what the reader unescapes.
  ASSERT_TRUE(Parse(BuildPropsXml(p, false), back));
  EXPECT_EQ(back.watermark, p.watermark);
  EXPECT_EQ(back.form, 1);
  EXPECT_EQ(back.docid, "abcd1234");
  EXPECT_EQ(back.yos, 3);
}

TEST(PropsReader, MalformedTextFails) {
  DocumentProperties p;
  // An unclosed start tag and an end tag that matches no open element both make Parse return
  // false.
  EXPECT_FALSE(Parse("<props", p));
  EXPECT_FALSE(Parse("<props></note>", p));
}

}  // namespace
}  // namespace quadrata
