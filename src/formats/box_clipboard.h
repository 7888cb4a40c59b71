#pragma once

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "model/field.h"

namespace quadrata {

// Sizes of the box clipboard block that other programs may rely on.
inline constexpr size_t kBoxBlockHeaderSize = 6;    // box count, then the 16-bit script flag
inline constexpr size_t kBoxRecordFixedSize = 108;  // a record's fixed part; its strings follow

// The script part of a box clipboard block.
struct BoxBlockScripts {
  // The header's flag: set when either of the document's script-carry flags was set at copy. A paste
  // passes it on as the keep-page choice, whether or not a trailer follows.
  bool scriptFlag = false;
  // The trailer is present only when the first carry flag was set; a block whose flag is set but that
  // ends with its last record has none, and the paste must then leave the document's scripts alone.
  bool hasTrailer = false;
  std::string rubyScript;  // the clipboard Ruby script; empty when no user calculations remain
  std::string jsScript;    // the document's stored JavaScript script
};

// What a box clipboard block holds, ready for a paste.
struct DecodedBoxBlock {
  std::vector<std::unique_ptr<Field>> boxes;  // in block order, without trackers
  // The writer's instance identifier as the first text record gives it; empty when there is none.
  // Only text records carry one.
  std::string instanceId;
  BoxBlockScripts scripts;
};

// The clipboard block for these boxes, in the order given. Text records carry instanceId and, when
// includeOrigRef is set (cut), their origRef; a copy leaves origRef out. The trailer is written when
// scripts.hasTrailer is set, and the header's flag when either scripts flag is. The layout has no room
// for a NUL inside a string, so each string ends at its first NUL, as a C string would.
std::string EncodeBoxBlock(std::span<Field* const> boxes, std::string_view instanceId, bool includeOrigRef,
                           const BoxBlockScripts& scripts);

// Reads a clipboard block that may come from any program. Every count, size and offset is checked
// against the block before it is followed; a block that fails any check is refused whole, with the
// reason, and out is left empty, so a refused block pastes nothing.
//
// The origRef rule is applied here rather than left to each paste: a text box keeps the origRef of its
// record only when the record carries one and names thisInstanceId as its writer; otherwise its origRef
// is empty. Barcode and company-identifier records carry no origRef.
//
// Tolerated, as a reader of the block's own writer would: record sizes larger than their strings need,
// bytes after the last record (or after the trailer), and anything in the string slots a record's kind
// does not use (never read).
Status DecodeBoxBlock(std::string_view bytes, std::string_view thisInstanceId, DecodedBoxBlock& out);

}  // namespace quadrata
