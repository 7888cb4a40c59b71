#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "model/form_document.h"

namespace quadrata {

// Box names of the current form against those of its previous revision: the group ("Added",
// "Deleted") to its names in byte order. A group is present only when it holds a name, so an empty
// result means the two sets agree. The anchor box (kAnchorBoxName) never takes part.
using BoxComparison = std::map<std::string, std::vector<std::string>>;

inline constexpr const char* kAddedGroup = "Added";
inline constexpr const char* kDeletedGroup = "Deleted";

BoxComparison CompareBoxSets(const std::set<std::string>& current, const std::set<std::string>& previous);
BoxComparison CompareBoxSets(const NameIndex& current, const NameIndex& previous);

// The comparison as the Copy button puts it on the clipboard: per group, "Added" first, the group
// name and each name, every line ended by CRLF, and an empty line between the groups.
std::string ComparisonCopyText(const BoxComparison& comparison);

// Whether a side names its boxes in the new scheme: some box other than the company-identifier boxes
// and the anchor has a name containing "box[0-9]*_[0-9]*". An entry whose box is not at hand (the
// previous revision keeps names only) is judged by its name alone.
bool UsesNewBoxScheme(const NameIndex& names);

// Whether the comparison indicator shows differences: some name other than the anchor is on one side
// only. Sides named in the same scheme compare their name indexes. When only one side uses the new
// scheme, its reference index (the names its boxes had before they were renamed) is compared with the
// other side's name index; that needs both sides to hold the same number of boxes, else they differ.
bool BoxSetsDiffer(const NameIndex& currentNames, const ReferenceIndex& currentReferences,
                   const NameIndex& previousNames, const ReferenceIndex& previousReferences);

}  // namespace quadrata
