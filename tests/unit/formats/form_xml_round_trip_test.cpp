// Random forms written by the writer and read back by the reader give the same boxes, apart from
// what the file format cannot carry (the reader's documented losses, applied by Expected()).
#include <gtest/gtest.h>

#include <random>

#include "formats/xml/form_xml_reader.h"
#include "formats/xml/form_xml_writer.h"
#include "model/prompter.h"

namespace quadrata {
namespace {

// Seeded generator of random boxes. Every value comes from the one `rng_` in call order, so a seed
// always rebuilds the same form, and a failing seed can be rerun alone.
class RandomForms {
 public:
  explicit RandomForms(uint32_t seed) : rng_(seed) {}

  // Uniform over 0 to n-1, so n must be at least 1. For example, Pick(4) gives 0, 1, 2 or 3.
  int Pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
  bool Coin() { return Pick(2) == 1; }

  // Free text: markup characters, CDATA terminators, Latin-1 letters, controls of every kind.
  std::string FreeText() {
    // The pieces cover markup that needs escaping, the CDATA terminator, bytes above 0x7F, every
    // line-end form and one control byte that Expected later strips.
    static const std::string pieces[] = {"a",    "Z",   " ",  "<",    ">",    "&",    "\"",
                                         "'",    "]]>", "]",  "\xE9", "\xFF", "\xA0", "\x85",
                                         "\r\n", "\n",  "\r", "\t",   "\x01", "0.5",  "$"};
    std::string s;
    // Joins 0 to 7 pieces, so about one text in eight is empty.
    for (int n = Pick(8); n > 0; --n) s += pieces[Pick(std::size(pieces))];
    return s;
  }
  // Each name begins with "n" and the serial. Up to three pieces follow, bringing markup, quotes,
  // spaces and high bytes into the ref attribute.
  std::string Name(int serial) {
    static const std::string pieces[] = {"box", "_", "a", "&", "\"", "<", "\xE9", " ", "9"};
    std::string s = "n" + std::to_string(serial);
    for (int n = Pick(4); n > 0; --n) s += pieces[Pick(std::size(pieces))];
    return s;
  }
  // Padded, empty, markup-bearing and "OCR A" names are here so that each normalisation in
  // NormalFont is exercised.
  std::string FontName() {
    static const std::string names[] = {"Arial", "  Courier New\n", "OCR A Std",
                                        "",      "Times & <Co>",    "Caf\xE9"};
    return names[Pick(std::size(names))];
  }
  Rect RandomRect() {
    // Each coordinate is drawn on its own, so left need not be below right. The values are tenths,
    // and FormatTenths writes 10000000 as "1000000.0".
    auto v = [&] { return std::uniform_int_distribution<int32_t>(-10000000, 10000000)(rng_); };
    return {v(), v(), v(), v()};
  }

  // Chooses one of three kinds and fills that kind's members, including out-of-range values. The
  // members common to every kind are set after the switch.
  std::unique_ptr<Field> Box(int serial) {
    std::unique_ptr<Field> box;
    switch (Pick(3)) {
      case 0: {
        auto t = std::make_unique<Text>();
        t->justification = Pick(5);
        t->fontCase = Pick(3);
        t->verticalAlignment = Pick(2);
        t->multiline = Coin();
        t->visible = Coin();
        t->editable = Coin();
        t->insertCommas = Coin();
        t->commasLocked = Coin();
        t->negativesInParenthesis = Coin();
        t->negativesLocked = Coin();
        t->checkbox = Coin();
        // Gives -1 to 2, so negative and zero links, which count as no link, occur.
        t->link = Pick(4) - 1;
        t->fontName = FontName();
        // Gives -2 to 27. Sizes of zero and below are not written and read back as 10.
        t->fontSize = Pick(30) - 2;
        t->bold = Coin();
        t->italic = Coin();
        t->fontLocked = Coin();
        // ".+" is the pattern that "required" writes, and "a]]>b" forces the CDATA writer to split
        // a section.
        static const std::string patterns[] = {"", "[0-9]+", "\\d{3}-\\d{2}", "a]]>b", "x|y", ".+"};
        t->regex = patterns[Pick(std::size(patterns))];
        t->description = Coin() ? FreeText() : std::string();
        t->required = Coin();
        box = std::move(t);
        break;
      }
      case 1: {
        auto b = std::make_unique<Barcode>();
        b->barcodeType = Pick(4);
        // Gives 0, 90, 180 or 270. The reader keeps the value only for the types Expected lets
        // keep it.
        b->rotate = static_cast<uint16_t>(Pick(4) * 90);
        b->eccLevel = static_cast<int16_t>(Pick(5));
        b->quietZone = static_cast<uint8_t>(Pick(3));
        box = std::move(b);
        break;
      }
      default: {
        auto c = std::make_unique<CID>();
        c->visible = Coin();
        // Gives -180, -90, 0, 90 or 180.
        c->rotate = static_cast<int16_t>(Pick(5) * 90 - 180);
        static const std::string refs[] = {"cid", "cid_ver", "x&y", ""};
        c->cidRef = refs[Pick(std::size(refs))];
        c->justification = Pick(3);
        c->fontName = FontName();
        c->fontSize = Pick(20) - 2;
        c->bold = Coin();
        c->italic = Coin();
        box = std::move(c);
      }
    }
    box->ref = Name(serial);
    box->data = FreeText();
    // The origRef is empty half the time. Otherwise 1000 + serial makes a name whose digits differ
    // from the box's own ref.
    box->origRef = Coin() ? Name(1000 + serial) : std::string();
    box->rect = RandomRect();
    return box;
  }

 private:
  std::mt19937 rng_;
};

// Keeps tab, LF, CR and every byte from 0x20 up, and drops the rest. Because the test is on
// unsigned char, bytes 0x80 and above stay. For example, "a\x01b" becomes "ab".
std::string WithoutControls(const std::string& s) {
  std::string out;
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\n' || c == '\r') out += c;
  return out;
}

// Trims surrounding space, tab, CR and LF. For example, "  Courier New\n" becomes "Courier New"
// and an all-blank name becomes "". Any name starting with "OCR A" becomes "OCR A Extended", as
// the prefix test rfind(..., 0) == 0 shows.
std::string NormalFont(std::string name) {
  size_t first = name.find_first_not_of(" \t\r\n");
  name = first == std::string::npos ? "" : name.substr(first, name.find_last_not_of(" \t\r\n") - first + 1);
  return name.rfind("OCR A", 0) == 0 ? "OCR A Extended" : name;
}

// What a box reads back as, given what the format can carry.
std::unique_ptr<Field> Expected(const Field& written) {
  // Works on a clone so the written document stays intact for the later page-size comparisons.
  std::unique_ptr<Field> e = written.Clone();
  e->data = WithoutControls(e->data);
  if (Text* t = AsText(e.get())) {
    t->fontName = NormalFont(t->fontName);
    // A size of zero or below reads back as 10. For example, -2 becomes 10.
    if (t->fontSize <= 0) t->fontSize = 10;
    const std::string phrase = "This field must be filled in.";
    // The writer decides on the raw text; the control characters it cannot write go afterwards.
    const bool noDescription = t->description.empty();
    std::string description = WithoutControls(t->description);
    // Without a pattern, no validation element is written, so any description is lost.
    if (t->regex.empty()) {
      t->description.clear();
    } else if (t->regex == ".+") {
      if (t->required)
        t->description.clear(), t->regex.clear();  // ".+" is what "required" writes
      else
        t->description = noDescription ? phrase : description;
    } else if (!t->required) {
      t->description = noDescription ? phrase : description;
    } else {
      // Required with its own pattern: the cleaned description reads back without leading spaces
      // and line feeds. For example, " \nHi" becomes "Hi" and an empty one stays "".
      size_t rest = description.find_first_not_of(" \n");
      t->description = rest == std::string::npos ? "" : description.substr(rest);
    }
  } else if (Barcode* b = AsBarcode(e.get())) {
    // Only these two types keep a rotation. A PDF417 box with rotate 90 reads back 0.
    if (b->barcodeType != kCode39 && b->barcodeType != kInt2of5) b->rotate = 0;
    if (b->barcodeType != kQrCode) b->eccLevel = 0, b->quietZone = 1;
    // Any quiet zone other than 1 reads back as 0. For example, 2 becomes 0.
    if (b->quietZone != 1) b->quietZone = 0;
  } else if (CID* c = AsCid(e.get())) {
    c->fontName = NormalFont(c->fontName);
    if (c->fontSize <= 0) c->fontSize = 10;
    // A CID box's origRef is never written, so it cannot come back.
    c->origRef.clear();
  }
  return e;
}

// Every member, for a readable difference when a box does not come back.
std::string Describe(const Field& f) {
  // Every field is joined with "|". Booleans print as 0 or 1, so a mismatch shows which member
  // differs.
  std::string s = f.ref + "|" + f.data + "|" + f.origRef + "|" + std::to_string(f.page) + "/" +
                  std::to_string(f.orderIndex);
  if (const Text* t = AsText(&f)) {
    s += "|T" + std::to_string(t->justification) + std::to_string(t->fontCase) +
         std::to_string(t->verticalAlignment) + std::to_string(t->multiline) + std::to_string(t->visible) +
         std::to_string(t->editable) + std::to_string(t->insertCommas) + std::to_string(t->commasLocked) +
         std::to_string(t->negativesInParenthesis) + std::to_string(t->negativesLocked) +
         std::to_string(t->checkbox) + "|" + std::to_string(t->link) + "|" + t->fontName + "|" +
         std::to_string(t->fontSize) + std::to_string(t->bold) + std::to_string(t->italic) +
         std::to_string(t->fontLocked) + "|" + t->regex + "|" + t->description + "|" +
         std::to_string(t->required);
  } else if (const Barcode* b = AsBarcode(&f)) {
    s += "|B" + std::to_string(b->barcodeType) + "," + std::to_string(b->rotate) + "," +
         std::to_string(b->eccLevel) + "," + std::to_string(b->quietZone);
  } else if (const CID* c = AsCid(&f)) {
    s += "|C" + std::to_string(c->visible) + "," + std::to_string(c->rotate) + "," + c->cidRef + "," +
         std::to_string(c->justification) + "," + c->fontName + "," + std::to_string(c->fontSize) +
         std::to_string(c->bold) + std::to_string(c->italic);
  }
  return s;
}

// Each of 2000 seeds builds a form of 1 to 4 pages holding 0 to 11 boxes on random pages, writes
// it, reads it back and compares box by box.
TEST(FormXmlRoundTrip, RandomFormsReadBackToTheSameBoxes) {
  RecordingPrompter quiet;  // font sizes of 0 warn; not the subject here
  // Swapped in so warnings go to a recorder instead of a dialog. It is restored after the loop.
  Prompter* old = SetPrompter(&quiet);
  for (uint32_t seed = 1; seed <= 2000; ++seed) {
    RandomForms random(seed);
    FormDocument doc;
    const int pages = 1 + random.Pick(4);
    doc.ResetPages(pages);
    doc.formRef = "abcd1234";
    for (int serial = 0, n = random.Pick(12); serial < n; ++serial)
      doc.AppendBox(1 + random.Pick(pages), random.Box(serial));
    std::string xml = BuildFormXml(doc);
    // When Pick(12) returns 0 the form has no boxes, and the writer is expected to give an empty
    // string rather than a bare form.
    if (doc.Names().empty()) {
      EXPECT_EQ(xml, "");
      continue;
    }

    FormDocument read;
    read.ResetPages(pages);
    // The first reader gets the document's References, while the rereader below gets nullptr. Both
    // are expected to parse.
    CParserHandlers reader(read, &read.References());
    ASSERT_TRUE(reader.Parse(xml.data(), xml.size())) << "seed " << seed << "\n" << xml;
    for (int p = 0; p < pages; ++p) {
      const PageList& want = *doc.GetPageList(p);
      const PageList& got = *read.GetPageList(p);
      // Pages must have equal sizes before boxes are paired by index.
      ASSERT_EQ(want.size(), got.size()) << "seed " << seed << " page " << p + 1;
      for (size_t i = 0; i < want.size(); ++i) {
        // Describe gives a readable difference. SameBox checks the comparison the code itself
        // uses.
        auto expected = Expected(*want[i]);
        EXPECT_EQ(Describe(*expected), Describe(*got[i])) << "seed " << seed;
        EXPECT_TRUE(SameBox(*expected, *got[i])) << "seed " << seed;
      }
    }
    // One trip loses all the format cannot carry: from then on the text is a fixed point.
    read.formRef = doc.formRef;
    std::string again = BuildFormXml(read);
    FormDocument reread;
    reread.ResetPages(pages);
    CParserHandlers rereader(reread, nullptr);
    ASSERT_TRUE(rereader.Parse(again.data(), again.size()));
    reread.formRef = doc.formRef;
    // A third write equal to the second shows that nothing more is lost after the first trip.
    EXPECT_EQ(BuildFormXml(reread), again) << "seed " << seed;
  }
  SetPrompter(old);
}

// The version and e-file address the designer edits survive a save; a form without them keeps the
// start tag it always had.
TEST(FormXmlRoundTrip, VersionAndEfileAddressAreWrittenWhenTheFormHasThem) {
  FormDocument doc;
  doc.ResetPages(1);
  doc.formRef = "abcd1234";
  auto box = std::make_unique<Text>();
  box->ref = "box1_1";
  doc.AppendBox(1, std::move(box));
  // With no version or e-file address, the start tag carries only the ref.
  EXPECT_NE(BuildFormXml(doc).find("\n<form ref=\"abcd1234\">\n"), std::string::npos);

  doc.formVersion = "2026.1";
  // The quote and ampersand check escaping in attributes: "&" becomes "&amp;" and the quote
  // becomes "&quot;".
  doc.efileUrl = "https://e.example/x?a=1&b=\"2\"";
  const std::string xml = BuildFormXml(doc);
  EXPECT_NE(xml.find("<form ref=\"abcd1234\" version=\"2026.1\" "
                     "efile_url=\"https://e.example/x?a=1&amp;b=&quot;2&quot;\">"),
            std::string::npos)
      << xml;
  FormDocument read;
  read.ResetPages(1);
  CParserHandlers reader(read, nullptr);
  ASSERT_TRUE(reader.Parse(xml.data(), xml.size()));
  // The reader reports these through its own accessors, and the values come back unescaped.
  EXPECT_EQ(reader.FormVersion(), doc.formVersion);
  EXPECT_EQ(reader.EfileAddress(), doc.efileUrl);
}

}  // namespace
}  // namespace quadrata
