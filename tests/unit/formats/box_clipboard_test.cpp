// The box clipboard block: what a paste gets back from a copy or a cut, the exact bytes other programs
// see, and the blocks from outside that must be refused.
#include "formats/box_clipboard.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "support/full_boxes.h"

namespace quadrata {
namespace {

using namespace std::string_literals;

// The instance identifier used as both writer and reader in most tests, so origRef survives a cut.
constexpr char kOurs[] = "{0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0}";

std::unique_ptr<Field> FullText() { return test::TextWithEveryMemberSet(); }

std::unique_ptr<Field> EmptyStringsText() {
  auto t = std::make_unique<Text>();
  t->ref = "a";
  t->fontSize = 0;
  return t;
}

// Values at the edges of their fields, such as rotate at 65535 and a negative eccLevel, check that
// they come back unchanged.
std::unique_ptr<Field> FullBarcode() {
  auto b = std::make_unique<Barcode>();
  b->orderIndex = 2;
  b->page = 12;
  b->rect = {10, 900, 2000, 100};
  b->ref = "bar12_3";
  b->data = "\xC0\xC1";
  b->barcodeType = kQrCode;
  b->rotate = 65535;
  b->eccLevel = -3;
  b->quietZone = 200;
  return b;
}

std::unique_ptr<Field> FullCid() {
  auto c = std::make_unique<CID>();
  c->orderIndex = 65534;
  c->page = 1;
  c->rect = {1, 2, 3, 4};
  c->ref = "cid1_1";
  c->data = "123456789";
  c->visible = false;
  c->rotate = -270;
  c->cidRef = "ver\xE9";
  c->justification = 2;
  c->fontName = "OCR A Extended";
  c->fontSize = -1;
  c->bold = true;
  c->italic = true;
  return c;
}

// Turns the owned boxes into the raw pointers EncodeBoxBlock takes. origRef asks for the text
// box's old name to be written, as a cut does.
std::string Encode(const std::vector<std::unique_ptr<Field>>& boxes, std::string_view id, bool origRef,
                   const BoxBlockScripts& scripts = {}) {
  std::vector<Field*> raw;
  for (const auto& box : boxes) raw.push_back(box.get());
  return EncodeBoxBlock(raw, id, origRef, scripts);
}

// Builds one box from each maker, in the order given.
std::vector<std::unique_ptr<Field>> Boxes(std::initializer_list<std::unique_ptr<Field> (*)()> makers) {
  std::vector<std::unique_ptr<Field>> boxes;
  for (auto make : makers) boxes.push_back(make());
  return boxes;
}

struct RoundTripCase {
  const char* what;
  std::unique_ptr<Field> (*make)();
};
std::ostream& operator<<(std::ostream& out, const RoundTripCase& c) { return out << c.what; }

class BoxClipboardRoundTrip : public testing::TestWithParam<RoundTripCase> {};

// A decoded box matches the source field for field, but its tracker pointer is left null.
TEST_P(BoxClipboardRoundTrip, CutAndPasteInTheSameInstanceGivesTheSameBox) {
  std::vector<std::unique_ptr<Field>> boxes;
  boxes.push_back(GetParam().make());
  DecodedBoxBlock out;
  ASSERT_TRUE(DecodeBoxBlock(Encode(boxes, kOurs, true), kOurs, out));
  ASSERT_EQ(out.boxes.size(), 1u);
  EXPECT_TRUE(SameBox(*out.boxes[0], *boxes[0]));
  EXPECT_EQ(out.boxes[0]->tracker, nullptr);
}

const RoundTripCase kRoundTrips[] = {
    {"text, every member set", FullText},
    {"text, empty strings", EmptyStringsText},
    {"text, defaults", [] { return std::unique_ptr<Field>(std::make_unique<Text>()); }},
    {"barcode, every member set", FullBarcode},
    {"company identifier, every member set", FullCid},
};
INSTANTIATE_TEST_SUITE_P(Kinds, BoxClipboardRoundTrip, testing::ValuesIn(kRoundTrips));

// Repeating FullCid checks that the block keeps duplicates and their positions.
TEST(BoxClipboard, SeveralBoxesComeBackInBlockOrder) {
  const auto boxes = Boxes({FullCid, FullText, FullBarcode, EmptyStringsText, FullCid});
  DecodedBoxBlock out;
  ASSERT_TRUE(DecodeBoxBlock(Encode(boxes, kOurs, true), kOurs, out));
  ASSERT_EQ(out.boxes.size(), boxes.size());
  for (size_t i = 0; i < boxes.size(); ++i) EXPECT_TRUE(SameBox(*out.boxes[i], *boxes[i])) << i;
  EXPECT_EQ(out.instanceId, kOurs);
}

// Strings are stored NUL-terminated, so a ref with an embedded NUL comes back cut at it, and the
// next string still reads correctly.
TEST(BoxClipboard, StringsEndAtTheirFirstNul) {
  auto text = std::make_unique<Text>();
  text->ref = "box1_1\0tail"s;
  text->data = "after";
  std::vector<std::unique_ptr<Field>> boxes;
  boxes.push_back(std::move(text));
  DecodedBoxBlock out;
  ASSERT_TRUE(DecodeBoxBlock(Encode(boxes, kOurs, false), kOurs, out));
  EXPECT_EQ(out.boxes[0]->ref, "box1_1");
  EXPECT_EQ(out.boxes[0]->data, "after");
}

struct ScriptCase {
  const char* what;
  BoxBlockScripts scripts;
  uint16_t headerFlag;
  std::string tail;  // the bytes after the last record
};
std::ostream& operator<<(std::ostream& out, const ScriptCase& c) { return out << c.what; }

class BoxClipboardScripts : public testing::TestWithParam<ScriptCase> {};

TEST_P(BoxClipboardScripts, TheFlagAndTrailerComeBack) {
  const ScriptCase& c = GetParam();
  const auto boxes = Boxes({FullBarcode});
  // The flag is the 16-bit little-endian word at bytes 4 and 5 of the header. The trailer is
  // whatever follows the block built without scripts: the Ruby text, a NUL, the JavaScript text, a
  // NUL.
  const std::string block = Encode(boxes, kOurs, false, c.scripts);
  ASSERT_GE(block.size(), 6u);
  EXPECT_EQ(static_cast<uint8_t>(block[4]) | static_cast<uint8_t>(block[5]) << 8, c.headerFlag);
  const std::string withoutTrailer = Encode(boxes, kOurs, false);
  EXPECT_EQ(block.substr(withoutTrailer.size()), c.tail);

  DecodedBoxBlock out;
  ASSERT_TRUE(DecodeBoxBlock(block, kOurs, out));
  EXPECT_EQ(out.scripts.scriptFlag, c.headerFlag != 0);
  EXPECT_EQ(out.scripts.hasTrailer, c.scripts.hasTrailer);
  EXPECT_EQ(out.scripts.rubyScript, c.scripts.rubyScript);
  EXPECT_EQ(out.scripts.jsScript, c.scripts.jsScript);
  EXPECT_EQ(out.boxes.size(), 1u);
}

// A trailer alone is enough to set the flag to 1. The flag can also be set with no trailer, and
// then nothing follows the last record. Each script in a trailer ends in its own NUL, even when it
// is empty.
const ScriptCase kScripts[] = {
    {"no scripts", {}, 0, ""},
    {"only the second carry flag: flag, no trailer", {true, false, "", ""}, 1, ""},
    {"trailer", {true, true, "# r\xE9\nx = 1\n", "var a;\r\n"}, 1, "# r\xE9\nx = 1\n\0var a;\r\n\0"s},
    {"trailer without user calculations", {true, true, "", "js"}, 1, "\0js\0"s},
    {"a trailer sets the flag", {false, true, "r", ""}, 1, "r\0\0"s},
};
INSTANTIATE_TEST_SUITE_P(Cases, BoxClipboardScripts, testing::ValuesIn(kScripts));

struct OrigRefCase {
  const char* what;
  bool includeOrigRef;  // set by cut, clear for copy
  const char* writer;
  const char* reader;
  const char* origRef;
};
std::ostream& operator<<(std::ostream& out, const OrigRefCase& c) { return out << c.what; }

class BoxClipboardOrigRef : public testing::TestWithParam<OrigRefCase> {};

TEST_P(BoxClipboardOrigRef, ATextBoxKeepsItOnlyFromACutInThisInstance) {
  const OrigRefCase& c = GetParam();
  const auto boxes = Boxes({FullText, FullBarcode, FullCid});
  boxes[1]->origRef = "bar_old";
  boxes[2]->origRef = "cid_old";
  const std::string block = Encode(boxes, c.writer, c.includeOrigRef);
  // Slot 26 of the first record sits at record offset 104, and the first record starts after the
  // 6-byte header. It holds the offset of the text box's origRef, and is zero when the block was
  // made by a copy.
  const uint32_t slot26 = static_cast<uint8_t>(block[6 + 104]) | static_cast<uint8_t>(block[6 + 105]) << 8 |
                          static_cast<uint8_t>(block[6 + 106]) << 16 |
                          static_cast<uint32_t>(static_cast<uint8_t>(block[6 + 107])) << 24;
  EXPECT_EQ(slot26 != 0, c.includeOrigRef);

  DecodedBoxBlock out;
  ASSERT_TRUE(DecodeBoxBlock(block, c.reader, out));
  ASSERT_EQ(out.boxes.size(), 3u);
  EXPECT_EQ(out.instanceId, c.writer);
  // The text box gets its origRef back only when the block was cut and the writer's identifier
  // equals the reader's exactly.
  EXPECT_EQ(out.boxes[0]->origRef, c.origRef);
  EXPECT_EQ(out.boxes[1]->origRef, "") << "barcode records carry no origRef";
  EXPECT_EQ(out.boxes[2]->origRef, "") << "identifier records carry no origRef";
}

// "{abc}" against "{ABC}" shows the identifiers are compared with case counting. An empty writer
// identifier never matches the reader.
const OrigRefCase kOrigRefs[] = {
    {"copy leaves it out", false, kOurs, kOurs, ""},
    {"cut, pasted here", true, kOurs, kOurs, "box3_7"},
    {"cut in another instance", true, "{11111111-2222-3333-4444-555555555555}", kOurs, ""},
    {"identifiers compare exactly", true, "{abc}", "{ABC}", ""},
    {"a writer that names no instance is not us", true, "", kOurs, ""},
};
INSTANTIATE_TEST_SUITE_P(Cases, BoxClipboardOrigRef, testing::ValuesIn(kOrigRefs));

// Little-endian bytes appended in the order the block lays them out.
class Bytes {
 public:
  Bytes& U8(uint8_t v) {
    s_.push_back(static_cast<char>(v));
    return *this;
  }
  Bytes& U16(uint16_t v) { return U8(v & 0xFF).U8(static_cast<uint8_t>(v >> 8)); }
  Bytes& U32(uint32_t v) { return U16(v & 0xFFFF).U16(static_cast<uint16_t>(v >> 16)); }
  Bytes& I32(int32_t v) { return U32(static_cast<uint32_t>(v)); }
  Bytes& Zeros(size_t n) {
    s_.append(n, '\0');
    return *this;
  }
  Bytes& Str(std::string_view text) {
    s_.append(text);
    return U8(0);
  }
  // Appends the eight string-offset slots, 19 through 26, that close a record's 108-byte fixed
  // part.
  Bytes& Slots(std::initializer_list<uint32_t> offsets) {  // slots 19 to 26
    for (uint32_t o : offsets) U32(o);
    return *this;
  }
  size_t size() const { return s_.size(); }
  const std::string& str() const { return s_; }

 private:
  std::string s_;
};

// Prints sixteen bytes per line, so a failed comparison of two blocks shows where they differ.
std::string Hex(const std::string& bytes) {
  std::string out;
  char buf[4];
  for (size_t i = 0; i < bytes.size(); ++i) {
    std::snprintf(buf, sizeof buf, "%02x", static_cast<uint8_t>(bytes[i]));
    out += buf;
    out += (i % 16 == 15) ? '\n' : ' ';
  }
  return out;
}

// Builds the expected bytes of a three-box block with scripts, one field at a time, compares them
// with EncodeBoxBlock's output and decodes them again. Field offsets in the comments are from the
// start of each record.
TEST(BoxClipboard, GoldenBlock) {
  auto text = std::make_unique<Text>();
  text->orderIndex = 0x01020304;
  text->page = 2;
  text->rect = {100, -200, 0x7FFFFFFF, -1};
  text->justification = 3;
  text->verticalAlignment = 1;
  text->fontCase = 0;
  text->multiline = true;
  text->visible = false;
  text->commasLocked = true;
  text->link = 9;
  text->fontSize = 12;
  text->italic = true;
  text->required = true;
  text->ref = "box2_1";
  text->data = "\xE9";
  text->description = "D";
  text->fontName = "Arial";
  text->origRef = "old1";
  auto barcode = std::make_unique<Barcode>();
  barcode->barcodeType = kPdf417;
  barcode->orderIndex = 1;
  barcode->page = 2;
  barcode->rect = {1, 4, 3, 2};
  barcode->rotate = 0x8001;
  barcode->quietZone = 0;
  barcode->eccLevel = -2;
  barcode->ref = "bc";
  auto cid = std::make_unique<CID>();
  cid->orderIndex = 2;
  cid->page = 2;
  cid->justification = 2;
  cid->visible = true;
  cid->fontSize = 8;
  cid->bold = true;
  cid->rotate = -90;
  cid->ref = "c";
  cid->cidRef = "cid";
  cid->data = "9";
  cid->fontName = "F";
  std::vector<std::unique_ptr<Field>> boxes;
  boxes.push_back(std::move(text));
  boxes.push_back(std::move(barcode));
  boxes.push_back(std::move(cid));

  Bytes golden;
  // Header: a 32-bit box count of 3, then the 16-bit script flag.
  golden.U32(3).U16(1);
  // Text record: strings in slot order from 108, the instance identifier first.
  golden.U32(136).U32(0).I32(-1).U32(0x01020304).U32(2).I32(100).I32(-200).I32(0x7FFFFFFF).I32(-1);
  golden.U32(3).U32(1).U32(0);                             // 36 justification, alignment, case
  golden.U8(1).U8(0).U8(0).U8(1).U8(1).U8(1).U8(1).U8(0);  // 48 multiline ... negativesLocked
  golden.U32(9).U32(12).U8(0).U8(1).U8(0).U8(1);           // 56 link, size, style, lock, required
  golden.U16(0).U8(0).U8(0).U16(0).U16(0);                 // 68 rotate, quiet zone, ecc: unused
  // String offsets are from the record's start. Instance "ID-1" takes 108 to 112 and ref "box2_1"
  // takes 113 to 119. Slot 21 is unused, data takes 120 and 121, an empty string sits at 122 and
  // description "D" at 123. Font "Arial" takes 125 to 130 and origRef "old1" takes 131 to 135,
  // which is why the record is 136 bytes.
  golden.Slots({108, 113, 0, 120, 122, 123, 125, 131});
  EXPECT_EQ(golden.size(), 6u + 108);
  golden.Str("ID-1").Str("box2_1").Str("\xE9").Str("").Str("D").Str("Arial").Str("old1");
  EXPECT_EQ(golden.size(), 6u + 136);
  // Barcode record.
  golden.U32(112).U32(1).U32(1).U32(1).U32(2).I32(1).I32(4).I32(3).I32(2).Zeros(32);
  golden.U16(0x8001).U8(0).U8(0).U16(0xFFFE).U16(0);
  golden.Slots({0, 108, 0, 111, 0, 0, 0, 0}).Str("bc").Str("");
  // Company-identifier record.
  golden.U32(118).U32(2).I32(-1).U32(2).U32(2).Zeros(16);
  golden.U32(2).Zeros(8).U8(0).U8(0).U8(1).Zeros(5).U32(0).U32(8).U8(1).U8(0).U8(0).U8(0);
  golden.U16(0xFFA6).U8(0).U8(0).U16(0).U16(0);
  golden.Slots({0, 108, 110, 114, 0, 0, 116, 0}).Str("c").Str("cid").Str("9").Str("F");
  // The trailer follows the last record: the Ruby text and then the JavaScript text, each with its
  // NUL.
  golden.Str("r\n").Str("j");

  const BoxBlockScripts scripts{true, true, "r\n", "j"};
  EXPECT_EQ(Hex(Encode(boxes, "ID-1", true, scripts)), Hex(golden.str()));
  // The first record's size, 136, shows up as 0x88 right after the header.
  EXPECT_EQ(golden.str().substr(0, 10), "\x03\0\0\0\x01\0\x88\0\0\0"s);

  DecodedBoxBlock out;
  ASSERT_TRUE(DecodeBoxBlock(golden.str(), "ID-1", out));
  ASSERT_EQ(out.boxes.size(), 3u);
  for (size_t i = 0; i < 3; ++i) EXPECT_TRUE(SameBox(*out.boxes[i], *boxes[i])) << i;
  EXPECT_EQ(out.scripts.rubyScript, "r\n");
  EXPECT_EQ(out.scripts.jsScript, "j");
}

// A valid block of one text record laid out as the golden block shows: record at 6, its strings at
// 108 (instance "ID"), 111 (ref), 118 (data), 120 (regex), 121 (description), 122 (font "Arial"),
// record size 128, block 134 bytes.
std::string OneText(bool origRef = false, int boxes = 1) {
  std::vector<std::unique_ptr<Field>> list;
  for (int i = 0; i < boxes; ++i) {
    auto text = std::make_unique<Text>();
    text->ref = "box1_1";
    text->data = "x";
    text->fontName = "Arial";
    text->origRef = "o";
    list.push_back(std::move(text));
  }
  // Encodes with instance "ID", which is also the reader every hostile and tolerable case uses.
  return Encode(list, "ID", origRef);
}

// Overwrites four bytes at the given offset with a little-endian value. The block is taken by
// value, so the original is left as it was.
std::string Patch32(std::string block, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) block[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
  return block;
}
std::string WithFlag(std::string block) {
  // Sets the low byte of the script flag so the decoder expects a trailer.
  block[4] = 1;
  return block;
}
constexpr size_t kRecord = 6;
// Offset in the block of slot n of the first record: 6 for the header, plus 76 for the fixed
// fields, plus 4 for each slot after 19.
constexpr size_t Slot(int n) { return kRecord + 76 + 4 * static_cast<size_t>(n - 19); }

struct HostileCase {
  const char* what;
  std::function<std::string()> make;
  const char* reason;  // a part of the refusal's reason
};
std::ostream& operator<<(std::ostream& out, const HostileCase& c) { return out << c.what; }

TEST(BoxClipboard, TheSampleBlockIsValidAndLaidOutAsTheHostileCasesAssume) {
  // Two records of 128 bytes give 6 + 256 bytes, which the hostile cases' offsets depend on.
  const std::string block = OneText(false, 2);
  ASSERT_EQ(block.size(), 6u + 2 * 128);
  DecodedBoxBlock out;
  ASSERT_TRUE(DecodeBoxBlock(block, "ID", out));
  EXPECT_EQ(out.boxes.size(), 2u);
  EXPECT_EQ(AsText(out.boxes[1].get())->fontName, "Arial");
}

class BoxClipboardHostile : public testing::TestWithParam<HostileCase> {};

TEST_P(BoxClipboardHostile, IsRefusedWithAReasonAndPastesNothing) {
  const std::string block = GetParam().make();
  DecodedBoxBlock out;
  // The output starts with a box, an identifier and a trailer flag, so the test can show a refused
  // block clears all of them.
  out.boxes.push_back(std::make_unique<Text>());
  out.instanceId = "stale";
  out.scripts.hasTrailer = true;
  const Status status = DecodeBoxBlock(block, "ID", out);
  ASSERT_FALSE(status);
  EXPECT_NE(status.Reason().find(GetParam().reason), std::string::npos) << status.Reason();
  EXPECT_TRUE(out.boxes.empty());
  EXPECT_EQ(out.instanceId, "");
  EXPECT_FALSE(out.scripts.hasTrailer);
  EXPECT_FALSE(out.scripts.scriptFlag);
}

// Worked from the 134-byte sample. 113 bytes leave no room for a 108-byte record. 234 bytes leave
// record 2 at 134 with only 100 bytes left. Sizes of 107 and 129 fall short of the fixed part or
// past the 128 bytes left. The string offsets 128, 130 and 60 land at the record's end, in the
// next record, or in the fixed part. A size of 127 cuts off the NUL of "Arial", which starts at
// 122.
const HostileCase kHostile[] = {
    {"empty", [] { return std::string(); }, "0 bytes, fewer than its 6-byte header"},
    {"header cut short", [] { return OneText().substr(0, 5); }, "5 bytes"},
    {"shorter than the fixed part", [] { return OneText().substr(0, 6 + 107); }, "room for at most 0"},
    {"more boxes than the block holds", [] { return Patch32(OneText(), 0, 2); }, "claims 2 boxes"},
    {"an absurd count", [] { return Patch32(OneText(), 0, 0xFFFFFFFF); }, "claims 4294967295 boxes"},
    {"the second record cut short", [] { return OneText(false, 2).substr(0, 6 + 128 + 100); },
     "box record 2 starts at 134 with only 100 bytes left"},
    {"record size zero", [] { return Patch32(OneText(), kRecord, 0); }, "size as 0 bytes"},
    {"record size below the fixed part", [] { return Patch32(OneText(), kRecord, 107); }, "size as 107"},
    {"record size beyond the block", [] { return Patch32(OneText(), kRecord, 129); }, "size as 129"},
    {"record size that wraps around", [] { return Patch32(OneText(), kRecord, 0xFFFFFF80); },
     "size as 4294967168"},
    {"unknown kind", [] { return Patch32(OneText(), kRecord + 4, 3); }, "unknown kind 3"},
    {"string at the record's end", [] { return Patch32(OneText(), Slot(22), 128); }, "slot 22 points at 128"},
    {"string offset that wraps around", [] { return Patch32(OneText(), Slot(23), 0xFFFFFFFF); },
     "slot 23 points at 4294967295"},
    {"string into the next record", [] { return Patch32(OneText(false, 2), Slot(24), 130); },
     "slot 24 points at 130"},
    {"string in the fixed part", [] { return Patch32(OneText(), Slot(20), 60); }, "slot 20 points at 60"},
    {"a text record without its instance", [] { return Patch32(OneText(), Slot(19), 0); },
     "slot 19 points at 0"},
    {"string without a NUL in its record", [] { return Patch32(OneText(), kRecord, 127); },
     "slot 25 has no NUL"},
    {"origRef beyond the block", [] { return Patch32(OneText(true), Slot(26), 5000); },
     "slot 26 points at 5000"},
    {"a bad second record after a good one", [] { return Patch32(OneText(false, 2), kRecord + 128 + 4, 7); },
     "box record 2 is of unknown kind 7"},
    {"trailer without its NUL", [] { return WithFlag(OneText()) + "x = 1"; }, "Ruby text has no NUL"},
    {"trailer without its second NUL", [] { return WithFlag(OneText()) + "x = 1\0var x"s; },
     "JavaScript text has no NUL"},
};
INSTANTIATE_TEST_SUITE_P(Blocks, BoxClipboardHostile, testing::ValuesIn(kHostile));

struct TolerableCase {
  const char* what;
  std::function<std::string()> make;
  size_t boxes;
  bool scriptFlag;
};
std::ostream& operator<<(std::ostream& out, const TolerableCase& c) { return out << c.what; }

class BoxClipboardTolerable : public testing::TestWithParam<TolerableCase> {};

// Each accepted block here decodes to the sample's text box when it has one, and never to a
// trailer.
TEST_P(BoxClipboardTolerable, IsRead) {
  DecodedBoxBlock out;
  const Status status = DecodeBoxBlock(GetParam().make(), "ID", out);
  ASSERT_TRUE(status) << status.Reason();
  ASSERT_EQ(out.boxes.size(), GetParam().boxes);
  if (!out.boxes.empty()) {
    EXPECT_EQ(out.boxes[0]->ref, "box1_1");
    EXPECT_EQ(AsText(out.boxes[0].get())->fontName, "Arial");
  }
  EXPECT_EQ(out.scripts.scriptFlag, GetParam().scriptFlag);
  EXPECT_FALSE(out.scripts.hasTrailer);
}

// Six zero bytes are a valid empty block. A size of 131 takes in three bytes of padding after the
// strings. Bytes after the last record are ignored when the flag is clear. Any nonzero flag, such
// as 0x8000, sets scriptFlag even with no trailer. Slot 21, which text records do not use, is not
// checked.
const TolerableCase kTolerable[] = {
    {"no boxes", [] { return "\0\0\0\0\0\0"s; }, 0, false},
    {"a record larger than its strings", [] { return Patch32(OneText() + "pad", kRecord, 131); }, 1, false},
    {"bytes after the last record, no flag", [] { return OneText() + "junk"; }, 1, false},
    {"flag set, no trailer", [] { return WithFlag(OneText()); }, 1, true},
    {"any nonzero flag", [] { return WithFlag(OneText()).replace(4, 2, "\0\x80"s); }, 1, true},
    {"a slot the kind does not use", [] { return Patch32(OneText(), Slot(21), 0xFFFFFFFF); }, 1, false},
};
INSTANTIATE_TEST_SUITE_P(Blocks, BoxClipboardTolerable, testing::ValuesIn(kTolerable));

}  // namespace
}  // namespace quadrata
