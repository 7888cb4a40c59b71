/*
 * Turns boxes into a little-endian binary clipboard block and reads such a block back. A block is
 * a 6-byte header (a 32-bit box count, then a 16-bit script flag), then one record per box, then
 * an optional trailer of two NUL-terminated scripts. Each record has a 108-byte fixed part of
 * numbers and one-byte flags, followed by NUL-terminated strings; 32-bit slots in the fixed part
 * hold each string's offset from the start of the record. Encoding writes without checks; decoding
 * checks every count, size and offset before using it, and DecodeBoxBlock empties the result when
 * any check fails.
 */
#include "formats/box_clipboard.h"

#include <cstdint>
#include <initializer_list>

namespace quadrata {

namespace {

// Byte offsets inside a record's fixed part.
enum RecordOffset : size_t {
  // Numbers are 32-bit except kRotateAt and kEccLevelAt, which are 16-bit, and kQuietZoneAt, which
  // is one byte. Offsets 48 to 55 and 64 to 67 hold one-byte flags.
  kSizeAt = 0,
  kKindAt = 4,
  kBarcodeTypeAt = 8,
  kOrderIndexAt = 12,
  kPageAt = 16,
  kLeftAt = 20,
  kTopAt = 24,
  kRightAt = 28,
  kBottomAt = 32,
  kJustificationAt = 36,
  kVerticalAlignmentAt = 40,
  kFontCaseAt = 44,
  kMultilineAt = 48,
  kCheckboxAt = 49,
  kVisibleAt = 50,
  kEditableAt = 51,
  kInsertCommasAt = 52,
  kCommasLockedAt = 53,
  kNegativesInParenthesisAt = 54,
  kNegativesLockedAt = 55,
  kLinkAt = 56,
  kFontSizeAt = 60,
  kBoldAt = 64,
  kItalicAt = 65,
  kFontLockedAt = 66,
  kRequiredAt = 67,
  kRotateAt = 68,
  kQuietZoneAt = 70,
  kEccLevelAt = 72,
  kSlotsAt = 76,
};

// Slots keep the numbers the layout gives them, so that a refusal names the slot a reader can look up.
enum Slot : int {
  // The following slots count up from 19: kRefSlot is 20, and so on up to kOrigRefSlot at 26.
  kInstanceSlot = 19,
  kRefSlot,
  kCidRefSlot,
  kDataSlot,
  kRegexSlot,
  kDescriptionSlot,
  kFontNameSlot,
  kOrigRefSlot
};

// For example, kRefSlot (20) lies at 76 + 4 = 80. kOrigRefSlot (26) lies at 76 + 4·7 = 104, so its
// four bytes end at 108, the fixed size that the static_assert checks.
constexpr size_t SlotAt(Slot slot) { return kSlotsAt + 4 * static_cast<size_t>(slot - kInstanceSlot); }
static_assert(SlotAt(kOrigRefSlot) + 4 == kBoxRecordFixedSize);

// Every record starts with this value; only a barcode record overwrites it with its real type.
constexpr int32_t kNoBarcodeType = -1;

// Low byte first, as every multi-byte value in the block is stored. The caller must have sized
// `out` so that the bytes written lie inside it.
void Put16(std::string& out, size_t at, uint16_t value) {
  out[at] = static_cast<char>(value & 0xFF);
  out[at + 1] = static_cast<char>(value >> 8);
}

void Put32(std::string& out, size_t at, uint32_t value) {
  for (size_t i = 0; i < 4; ++i) out[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

void PutSigned32(std::string& out, size_t at, int32_t value) { Put32(out, at, static_cast<uint32_t>(value)); }

void PutFlag(std::string& out, size_t at, bool value) { out[at] = value ? 1 : 0; }

// Each byte is cast through uint8_t so that a byte of 0x80 or more does not sign-extend into the
// high bits; bytes 0x34 then 0x12 give 0x1234.
uint16_t Get16(std::string_view in, size_t at) {
  return static_cast<uint16_t>(static_cast<uint8_t>(in[at]) | static_cast<uint8_t>(in[at + 1]) << 8);
}

uint32_t Get32(std::string_view in, size_t at) {
  uint32_t value = 0;
  for (size_t i = 0; i < 4; ++i) value |= static_cast<uint32_t>(static_cast<uint8_t>(in[at + i])) << (8 * i);
  return value;
}

int32_t GetSigned32(std::string_view in, size_t at) { return static_cast<int32_t>(Get32(in, at)); }

bool GetFlag(std::string_view in, size_t at) { return in[at] != 0; }

// Appends text up to its first NUL, then the NUL, and points the slot at it.
void PutString(std::string& record, Slot slot, std::string_view text) {
  Put32(record, SlotAt(slot), static_cast<uint32_t>(record.size()));
  record.append(text.substr(0, text.find('\0')));
  record.push_back('\0');
}

// The record starts zero-filled, so fields and slots that a kind does not set read back as 0. A
// kind other than text, barcode or company identifier gets only the shared position fields. The
// size field is written last, after all strings have been appended.
std::string EncodeRecord(const Field& box, std::string_view instanceId, bool includeOrigRef) {
  std::string record(kBoxRecordFixedSize, '\0');
  Put32(record, kKindAt, box.kind);
  PutSigned32(record, kBarcodeTypeAt, kNoBarcodeType);
  PutSigned32(record, kOrderIndexAt, box.orderIndex);
  PutSigned32(record, kPageAt, box.page);
  PutSigned32(record, kLeftAt, box.rect.left);
  PutSigned32(record, kTopAt, box.rect.top);
  PutSigned32(record, kRightAt, box.rect.right);
  PutSigned32(record, kBottomAt, box.rect.bottom);
  // Only text records carry the writer's instance identifier.
  if (const Text* text = AsText(&box)) {
    PutSigned32(record, kJustificationAt, text->justification);
    PutSigned32(record, kVerticalAlignmentAt, text->verticalAlignment);
    PutSigned32(record, kFontCaseAt, text->fontCase);
    PutFlag(record, kMultilineAt, text->multiline);
    PutFlag(record, kCheckboxAt, text->checkbox);
    PutFlag(record, kVisibleAt, text->visible);
    PutFlag(record, kEditableAt, text->editable);
    PutFlag(record, kInsertCommasAt, text->insertCommas);
    PutFlag(record, kCommasLockedAt, text->commasLocked);
    PutFlag(record, kNegativesInParenthesisAt, text->negativesInParenthesis);
    PutFlag(record, kNegativesLockedAt, text->negativesLocked);
    PutSigned32(record, kLinkAt, text->link);
    PutSigned32(record, kFontSizeAt, text->fontSize);
    PutFlag(record, kBoldAt, text->bold);
    PutFlag(record, kItalicAt, text->italic);
    PutFlag(record, kFontLockedAt, text->fontLocked);
    PutFlag(record, kRequiredAt, text->required);
    PutString(record, kInstanceSlot, instanceId);
    PutString(record, kRefSlot, text->ref);
    PutString(record, kDataSlot, text->data);
    PutString(record, kRegexSlot, text->regex);
    PutString(record, kDescriptionSlot, text->description);
    PutString(record, kFontNameSlot, text->fontName);
    // A copy leaves this slot at 0, so the decoder sees no origRef for the record.
    if (includeOrigRef) PutString(record, kOrigRefSlot, text->origRef);
  } else if (const Barcode* barcode = AsBarcode(&box)) {
    PutSigned32(record, kBarcodeTypeAt, barcode->barcodeType);
    Put16(record, kRotateAt, barcode->rotate);
    // Only the low byte of quietZone fits in the field.
    record[kQuietZoneAt] = static_cast<char>(barcode->quietZone);
    Put16(record, kEccLevelAt, static_cast<uint16_t>(barcode->eccLevel));
    PutString(record, kRefSlot, barcode->ref);
    PutString(record, kDataSlot, barcode->data);
  } else if (const CID* cid = AsCid(&box)) {
    PutSigned32(record, kJustificationAt, cid->justification);
    PutFlag(record, kVisibleAt, cid->visible);
    PutSigned32(record, kFontSizeAt, cid->fontSize);
    PutFlag(record, kBoldAt, cid->bold);
    PutFlag(record, kItalicAt, cid->italic);
    Put16(record, kRotateAt, static_cast<uint16_t>(cid->rotate));
    PutString(record, kRefSlot, cid->ref);
    PutString(record, kCidRefSlot, cid->cidRef);
    PutString(record, kDataSlot, cid->data);
    PutString(record, kFontNameSlot, cid->fontName);
  }
  Put32(record, kSizeAt, static_cast<uint32_t>(record.size()));
  return record;
}

// Counts from 1, so the first record is "box record 1".
std::string RecordLabel(size_t index) { return "box record " + std::to_string(index + 1); }

// One record whose size has been checked against the block; reads its strings only after checking them.
class RecordReader {
 public:
  RecordReader(std::string_view record, size_t index) : record_(record), index_(index) {}

  // The slot's string, or a refusal when the slot does not point at a NUL-terminated string that lies
  // in the record's string area.
  Status ReadString(Slot slot, std::string& out) const {
    const uint32_t offset = Get32(record_, SlotAt(slot));
    if (offset < kBoxRecordFixedSize || offset >= record_.size()) {
      return Status::Failure(RecordLabel(index_) + ": string slot " + std::to_string(slot) + " points at " +
                             std::to_string(offset) + ", outside the strings at 108 to " +
                             std::to_string(record_.size() - 1));
    }
    const size_t end = record_.find('\0', offset);
    if (end == std::string_view::npos) {
      return Status::Failure(RecordLabel(index_) + ": the string of slot " + std::to_string(slot) +
                             " has no NUL before the record ends");
    }
    out.assign(record_.substr(offset, end - offset));
    return {};
  }

  // A zero slot means absent; PutString never produces a real offset below 108.
  bool HasSlot(Slot slot) const { return Get32(record_, SlotAt(slot)) != 0; }

  std::string_view bytes() const { return record_; }

 private:
  std::string_view record_;
  size_t index_;
};

// Stops at the first refused slot. Targets filled earlier keep their values, but Decode discards
// the whole result on failure.
Status ReadStrings(const RecordReader& reader, std::initializer_list<std::pair<Slot, std::string*>> slots) {
  for (const auto& [slot, target] : slots) {
    if (Status status = reader.ReadString(slot, *target); !status) return status;
  }
  return {};
}

// Reads only fixed-part offsets, which the caller has already checked lie within the record's at
// least 108 bytes.
void ReadBase(std::string_view in, Field& box) {
  box.orderIndex = GetSigned32(in, kOrderIndexAt);
  box.page = GetSigned32(in, kPageAt);
  box.rect = {GetSigned32(in, kLeftAt), GetSigned32(in, kTopAt), GetSigned32(in, kRightAt),
              GetSigned32(in, kBottomAt)};
}

// writerId is passed back even when origRef is dropped, because Decode takes the block's instance
// identifier from the first text record.
Status DecodeText(const RecordReader& reader, std::string_view thisInstanceId, std::unique_ptr<Field>& out,
                  std::string& writerId) {
  auto text = std::make_unique<Text>();
  const std::string_view in = reader.bytes();
  ReadBase(in, *text);
  text->justification = GetSigned32(in, kJustificationAt);
  text->verticalAlignment = GetSigned32(in, kVerticalAlignmentAt);
  text->fontCase = GetSigned32(in, kFontCaseAt);
  text->multiline = GetFlag(in, kMultilineAt);
  text->checkbox = GetFlag(in, kCheckboxAt);
  text->visible = GetFlag(in, kVisibleAt);
  text->editable = GetFlag(in, kEditableAt);
  text->insertCommas = GetFlag(in, kInsertCommasAt);
  text->commasLocked = GetFlag(in, kCommasLockedAt);
  text->negativesInParenthesis = GetFlag(in, kNegativesInParenthesisAt);
  text->negativesLocked = GetFlag(in, kNegativesLockedAt);
  text->link = GetSigned32(in, kLinkAt);
  text->fontSize = GetSigned32(in, kFontSizeAt);
  text->bold = GetFlag(in, kBoldAt);
  text->italic = GetFlag(in, kItalicAt);
  text->fontLocked = GetFlag(in, kFontLockedAt);
  text->required = GetFlag(in, kRequiredAt);
  Status status = ReadStrings(reader, {{kInstanceSlot, &writerId},
                                       {kRefSlot, &text->ref},
                                       {kDataSlot, &text->data},
                                       {kRegexSlot, &text->regex},
                                       {kDescriptionSlot, &text->description},
                                       {kFontNameSlot, &text->fontName}});
  if (!status) return status;
  if (reader.HasSlot(kOrigRefSlot)) {
    std::string origRef;
    if (status = reader.ReadString(kOrigRefSlot, origRef); !status) return status;
    // Another instance's names belong to another form's history; keeping them would mislead the
    // comparison with the previous version of this one.
    if (writerId == thisInstanceId) text->origRef = std::move(origRef);
  }
  out = std::move(text);
  return {};
}

// Barcode records carry no instance identifier and no origRef, so only their two strings are
// checked.
Status DecodeBarcode(const RecordReader& reader, std::unique_ptr<Field>& out) {
  auto barcode = std::make_unique<Barcode>();
  const std::string_view in = reader.bytes();
  ReadBase(in, *barcode);
  barcode->barcodeType = GetSigned32(in, kBarcodeTypeAt);
  barcode->rotate = Get16(in, kRotateAt);
  barcode->quietZone = static_cast<uint8_t>(in[kQuietZoneAt]);
  barcode->eccLevel = static_cast<int16_t>(Get16(in, kEccLevelAt));
  if (Status status = ReadStrings(reader, {{kRefSlot, &barcode->ref}, {kDataSlot, &barcode->data}}); !status)
    return status;
  out = std::move(barcode);
  return {};
}

Status DecodeCid(const RecordReader& reader, std::unique_ptr<Field>& out) {
  auto cid = std::make_unique<CID>();
  const std::string_view in = reader.bytes();
  ReadBase(in, *cid);
  cid->justification = GetSigned32(in, kJustificationAt);
  cid->visible = GetFlag(in, kVisibleAt);
  cid->fontSize = GetSigned32(in, kFontSizeAt);
  cid->bold = GetFlag(in, kBoldAt);
  cid->italic = GetFlag(in, kItalicAt);
  cid->rotate = static_cast<int16_t>(Get16(in, kRotateAt));
  Status status = ReadStrings(reader, {{kRefSlot, &cid->ref},
                                       {kCidRefSlot, &cid->cidRef},
                                       {kDataSlot, &cid->data},
                                       {kFontNameSlot, &cid->fontName}});
  if (!status) return status;
  out = std::move(cid);
  return {};
}

// One NUL-terminated trailer text starting at pos; pos moves past its NUL.
Status ReadTrailerText(std::string_view bytes, size_t& pos, const char* what, std::string& out) {
  const size_t end = bytes.find('\0', pos);
  if (end == std::string_view::npos)
    return Status::Failure(std::string("the script trailer's ") + what +
                           " text has no NUL before the block ends");
  out.assign(bytes.substr(pos, end - pos));
  pos = end + 1;
  return {};
}

// Records are read in order; each one starts where the previous one's declared size ends.
Status Decode(std::string_view bytes, std::string_view thisInstanceId, DecodedBoxBlock& out) {
  if (bytes.size() < kBoxBlockHeaderSize) {
    return Status::Failure("the block has " + std::to_string(bytes.size()) + " bytes, fewer than its " +
                           std::to_string(kBoxBlockHeaderSize) + "-byte header");
  }
  const uint32_t count = Get32(bytes, 0);
  // Any nonzero 16-bit value counts as set.
  out.scripts.scriptFlag = Get16(bytes, 4) != 0;
  // Checked before anything is reserved, so that a hostile count cannot ask for a huge allocation.
  const size_t room = (bytes.size() - kBoxBlockHeaderSize) / kBoxRecordFixedSize;
  if (count > room) {
    return Status::Failure("the block claims " + std::to_string(count) + " boxes but has room for at most " +
                           std::to_string(room));
  }
  out.boxes.reserve(count);
  size_t pos = kBoxBlockHeaderSize;
  bool writerKnown = false;
  for (size_t index = 0; index < count; ++index) {
    const size_t left = bytes.size() - pos;
    if (left < kBoxRecordFixedSize) {
      return Status::Failure(RecordLabel(index) + " starts at " + std::to_string(pos) + " with only " +
                             std::to_string(left) + " bytes left, fewer than its fixed part");
    }
    const uint32_t size = Get32(bytes, pos + kSizeAt);
    // With size between 108 and the bytes left, the reader's view is exactly this record and pos +
    // size never passes the end of the block.
    if (size < kBoxRecordFixedSize || size > left) {
      return Status::Failure(RecordLabel(index) + " gives its size as " + std::to_string(size) +
                             " bytes; it can be 108 to " + std::to_string(left));
    }
    const RecordReader reader(bytes.substr(pos, size), index);
    const uint32_t kind = Get32(bytes, pos + kKindAt);
    std::unique_ptr<Field> box;
    std::string writerId;
    Status status;
    switch (kind) {
      case kKindText:
        status = DecodeText(reader, thisInstanceId, box, writerId);
        break;
      case kKindBarcode:
        status = DecodeBarcode(reader, box);
        break;
      case kKindCid:
        status = DecodeCid(reader, box);
        break;
      default:
        status = Status::Failure(RecordLabel(index) + " is of unknown kind " + std::to_string(kind));
    }
    if (!status) return status;
    // Only the first text record names the writer; identifiers in later text records are ignored.
    if (kind == kKindText && !writerKnown) {
      out.instanceId = std::move(writerId);
      writerKnown = true;
    }
    out.boxes.push_back(std::move(box));
    // Advancing by the declared size rather than the strings' length is what tolerates padding
    // after the strings.
    pos += size;
  }
  // A set flag with no bytes after the last record leaves hasTrailer false. When bytes are
  // present, both the Ruby and the JavaScript text must each end in a NUL.
  if (out.scripts.scriptFlag && pos < bytes.size()) {
    if (Status status = ReadTrailerText(bytes, pos, "Ruby", out.scripts.rubyScript); !status) return status;
    if (Status status = ReadTrailerText(bytes, pos, "JavaScript", out.scripts.jsScript); !status)
      return status;
    out.scripts.hasTrailer = true;
  }
  return {};
}

}  // namespace

// hasTrailer also sets the header flag, so a decoder that checks the flag always looks for a
// trailer that was written.
std::string EncodeBoxBlock(std::span<Field* const> boxes, std::string_view instanceId, bool includeOrigRef,
                           const BoxBlockScripts& scripts) {
  std::string block(kBoxBlockHeaderSize, '\0');
  Put32(block, 0, static_cast<uint32_t>(boxes.size()));
  Put16(block, 4, scripts.scriptFlag || scripts.hasTrailer ? 1 : 0);
  for (const Field* box : boxes) block += EncodeRecord(*box, instanceId, includeOrigRef);
  if (scripts.hasTrailer) {
    // Each script is cut at its first NUL, because the NUL also marks where the script ends in the
    // trailer.
    for (std::string_view text : {std::string_view(scripts.rubyScript), std::string_view(scripts.jsScript)}) {
      block.append(text.substr(0, text.find('\0')));
      block.push_back('\0');
    }
  }
  return block;
}

// Emptied both before and after decoding, so a refused block leaves no partial boxes in `out`.
Status DecodeBoxBlock(std::string_view bytes, std::string_view thisInstanceId, DecodedBoxBlock& out) {
  out = DecodedBoxBlock();
  Status status = Decode(bytes, thisInstanceId, out);
  if (!status) out = DecodedBoxBlock();
  return status;
}

}  // namespace quadrata
