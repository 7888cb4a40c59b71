#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"

namespace quadrata {

// Box name to the name a tag set gives it. Lookups compare the bytes exactly, case included.
using TagMap = std::map<std::string, std::string>;

// The entries of the tag set drop-down beside the specification export.
inline constexpr const char* kTagSetNone = "None";
inline constexpr const char* kTagSetKivTag = "spec_KivTag";
inline constexpr const char* kTagSetKivTagCon = "spec_KivTag-CON";

// "None" always, then "spec_KivTag" when the form has a tag map file and "spec_KivTag-CON" when it has
// a CON tag map file (an empty path is no file).
std::vector<std::string> TagSetChoices(const std::string& tagMapPath, const std::string& conTagMapPath);

// The tag map file the chosen entry stands for, compared without regard to case; empty (no tag map)
// for "None" and for anything the drop-down does not offer.
std::string TagMapPathForChoice(const std::string& choice, const std::string& tagMapPath,
                                const std::string& conTagMapPath);

// The tag map file as the comma-separated "box name:mapped name" list that the map is built from.
//
// A tag map file is plain text with one "box name:mapped name" entry per line (LF or CR LF); blank
// lines are skipped, and a line may also hold several entries separated by commas, so a file that is
// already in the list form reads unchanged. On failure the reason is the text to show the user.
Status MapFileToCSV(const std::string& path, std::string& csv);

// Builds the map from the list text: pieces between commas, each split at its first colon into box
// name and mapped name (a piece without a colon maps to itself). The first mapping of a name wins.
TagMap ParseTagMapText(const std::string& text);

// The tag map of a file: nothing (and success) for an empty path, else the file read and parsed.
Status LoadTagMap(const std::string& path, std::optional<TagMap>& map);

}  // namespace quadrata
