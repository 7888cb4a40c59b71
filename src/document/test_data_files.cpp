/*
 * Reads and writes test-data files and writes the rename list. Saving first reruns the Ruby
 * calculations so each box's calculated flag follows the script. It then writes one line per box
 * that TestDataLetter picks. Loading sets box data from name=value lines, looking each box up on
 * the page its name gives.
 */
#include "document/test_data_files.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "base/script_file_io.h"
#include "scripts/ruby/cid_blocks.h"
#include "scripts/ruby/ruby_script.h"

namespace quadrata {
namespace {

std::string Trimmed(std::string text) {
  TrimLeadingBlanks(text);
  TrimTrailingBlanks(text);
  return text;
}

// The letter of a box's test-data line, or 0 when the box has no line.
char TestDataLetter(const Field& box, const NameEntry& entry) {
  if (box.data.empty()) return 0;
  // Barcodes get a line only when calculated, and then always as output.
  if (box.kind == kKindBarcode) return entry.calculated ? 'O' : 0;
  const Text* text = AsText(&box);
  if (!text || !text->visible || !(text->editable || entry.calculated)) return 0;
  // Example: an editable box with data that is calculated but overridden gets 'I'; calculated and
  // not overridden gets 'O'.
  return entry.calculated && !entry.overridden ? 'O' : 'I';
}

}  // namespace

bool SaveTestData(FormDocument& doc, const std::string& path, RubyRunReport* report) {
  std::string calculations = ExtractRubyCalculations(doc, doc.RubyScript());
  if (!calculations.empty()) {
    doc.scripts.calculations = calculations;
    PrepareForRubyBuild(doc);
    std::string script = BuildRubyScript(doc, true);
    RunRubyScript(doc, script, 0, report);
    // Flags are cleared and then set from the built script, so a box no longer calculated loses
    // its flag.
    ClearCalculatedFlags(doc);
    MarkRubyCalculatedBoxes(doc, script);
  }
  std::string lines;
  for (int32_t p = 0; p < doc.PageCount(); ++p) {
    for (const auto& box : *doc.GetPageList(p)) {
      if (box->kind == kKindCid) continue;
      auto entry = doc.Names().find(box->ref);
      if (entry == doc.Names().end()) continue;
      char letter = TestDataLetter(*box, entry->second);
      if (!letter) continue;
      lines += letter;
      // Example: "box2_5" is written as "2_5".
      lines += box->ref.substr(std::min<size_t>(3, box->ref.size()));
      lines += ",\"";
      lines += box->data;
      lines += "\"\n";
    }
  }
  return WriteFileAtomically(path, lines);
}

bool LoadTestData(FormDocument& doc, const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::string line;
  // Lines are read whole, however long: cutting them would set a shortened value and read the rest
  // of the line as a line of its own.
  while (std::getline(in, line)) {
    size_t equals = line.find('=');
    if (equals == std::string::npos) continue;
    std::string name = Trimmed(line.substr(0, equals));
    std::string value = Trimmed(line.substr(equals + 1));
    size_t firstQuote = value.find('"');
    if (firstQuote != std::string::npos) {
      // The value is what lies between the first and last quote: "a"b" gives a"b, and a single
      // quote gives an empty value.
      size_t lastQuote = value.rfind('"');
      value =
          lastQuote > firstQuote ? value.substr(firstQuote + 1, lastQuote - firstQuote - 1) : std::string();
    }
    if (name.compare(0, 3, "box") != 0) continue;
    // The page is read from the digits after "box": "box3_7" looks on page 3, and a name with no
    // digits gives 0 and is passed over.
    long page = std::strtol(name.c_str() + 3, nullptr, 10);
    if (page < 1 || page > doc.PageCount()) continue;
    for (const auto& box : *doc.GetPageList(static_cast<int32_t>(page - 1))) {
      if (box->ref != name) continue;
      doc.SetBoxData(box.get(), value);
      doc.MarkDirty();
      break;
    }
  }
  // End of file stops the loop with failbit set; only a real read error counts as failure.
  return !in.bad();
}

bool WriteRenameList(const FormDocument& doc, const std::string& path) {
  std::string lines;
  for (int32_t p = 0; p < doc.PageCount(); ++p) {
    for (const auto& box : *doc.GetPageList(p)) {
      if (box->kind == kKindCid || box->ref == kAnchorBoxName || box->origRef.empty()) continue;
      lines += box->origRef + "," + box->ref + "\n";
    }
  }
  // With no renamed box nothing is written, and any earlier list at path stays.
  if (lines.empty()) return true;
  return WriteFileAtomically(path, "OLD,NEW\n" + lines);
}

}  // namespace quadrata
