/*
 * Reads the tag map file behind the specification export's tag set choice and turns it into a
 * TagMap. TagSetChoices fills the drop-down, and TagMapPathForChoice maps the chosen entry back to
 * a path. LoadTagMap then reads that path through MapFileToCSV into one comma-joined list, which
 * ParseTagMapText splits into entries.
 */
#include "formats/tag_map.h"

#include <cerrno>
#include <cstring>

#include "base/ascii_text.h"
#include "base/script_file_io.h"

namespace quadrata {

std::vector<std::string> TagSetChoices(const std::string& tagMapPath, const std::string& conTagMapPath) {
  std::vector<std::string> choices{kTagSetNone};
  if (!tagMapPath.empty()) choices.emplace_back(kTagSetKivTag);
  if (!conTagMapPath.empty()) choices.emplace_back(kTagSetKivTagCon);
  return choices;
}

std::string TagMapPathForChoice(const std::string& choice, const std::string& tagMapPath,
                                const std::string& conTagMapPath) {
  const std::string lower = AsciiLower(choice);
  // Lowercasing the choice and comparing it with lowercase literals makes "SPEC_KIVTAG" match the
  // same entry as "spec_KivTag".
  if (lower == "spec_kivtag") return tagMapPath;
  if (lower == "spec_kivtag-con") return conTagMapPath;
  return {};
}

Status MapFileToCSV(const std::string& path, std::string& csv) {
  std::string bytes;
  errno = 0;
  if (!ReadScriptFile(path, bytes)) {
    std::string reason = "Cannot read the tag map file " + path;
    if (errno != 0) reason += std::string(": ") + std::strerror(errno);
    return Status::Failure(reason);
  }
  std::string list;
  size_t start = 0;
  while (start < bytes.size()) {
    size_t end = bytes.find('\n', start);
    if (end == std::string::npos) end = bytes.size();
    size_t lineEnd = end;
    // One CR before the LF is dropped, and a line that is then empty adds nothing. Example:
    // "a:1\r\n\r\nb:2" gives "a:1,b:2".
    if (lineEnd > start && bytes[lineEnd - 1] == '\r') --lineEnd;
    if (lineEnd > start) {
      if (!list.empty()) list += ',';
      list.append(bytes, start, lineEnd - start);
    }
    // On the last line end equals the size, so start passes it and the loop ends.
    start = end + 1;
  }
  csv = std::move(list);
  return Status();
}

namespace {

void AddPiece(TagMap& map, const std::string& piece) {
  const size_t colon = piece.find(':');
  // Only the first colon splits the piece: "A:B:C" maps "A" to "B:C", and ":x" maps the empty name
  // to "x".
  if (colon == std::string::npos)
    map.emplace(piece, piece);
  else
    map.emplace(piece.substr(0, colon), piece.substr(colon + 1));
}

}  // namespace

TagMap ParseTagMapText(const std::string& text) {
  TagMap map;
  size_t start = 0;
  // Each piece before a comma is added even when empty, so ",," maps the empty name to itself; the
  // tail after the last comma counts only when non-empty.
  for (size_t comma = text.find(','); comma != std::string::npos; comma = text.find(',', start)) {
    AddPiece(map, text.substr(start, comma - start));
    start = comma + 1;
  }
  if (start < text.size()) AddPiece(map, text.substr(start));
  return map;
}

Status LoadTagMap(const std::string& path, std::optional<TagMap>& map) {
  // The map is reset first, so an empty path or a failed read leaves no map from an earlier call.
  map.reset();
  if (path.empty()) return Status();
  std::string csv;
  if (Status read = MapFileToCSV(path, csv); !read) return read;
  map = ParseTagMapText(csv);
  return Status();
}

}  // namespace quadrata
