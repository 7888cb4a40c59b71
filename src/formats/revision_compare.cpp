// Which boxes a form gained and lost against its previous revision.
#include "formats/revision_compare.h"

#include <algorithm>

#include "base/trace.h"
#include "model/box_naming.h"

namespace quadrata {

namespace {

// These overloads let one template walk either a set of names or a map keyed by name: a set
// element is the name itself, and a map entry gives its key.
const std::string& KeyOf(const std::string& name) { return name; }
template <typename Value>
const std::string& KeyOf(const std::pair<const std::string, Value>& entry) {
  return entry.first;
}

bool IsAnchor(const std::string& name) { return name == kAnchorBoxName; }

// The names of `from` that `other` lacks, in byte order; both are ordered containers of names.
template <typename From, typename Other>
std::vector<std::string> Missing(const From& from, const Other& other) {
  std::vector<std::string> names;
  for (const auto& entry : from) {
    const std::string& name = KeyOf(entry);
    if (!IsAnchor(name) && !other.contains(name)) names.push_back(name);
  }
  return names;
}

template <typename Current, typename Previous>
BoxComparison Compare(const Current& current, const Previous& previous) {
  BoxComparison result;
  // Added are the names of current that previous lacks, and Deleted the reverse. Example: current
  // {a, b} and previous {b, c} give Added [a] and Deleted [c]. An empty list is not inserted, so
  // its group stays absent.
  if (std::vector<std::string> added = Missing(current, previous); !added.empty())
    result.emplace(kAddedGroup, std::move(added));
  if (std::vector<std::string> deleted = Missing(previous, current); !deleted.empty())
    result.emplace(kDeletedGroup, std::move(deleted));
  return result;
}

template <typename A, typename B>
bool Differ(const A& a, const B& b) {
  // any_of stops at the first name found on one side only, so Differ answers without building the
  // lists that Compare makes.
  auto onlyIn = [](const auto& from, const auto& other) {
    return std::any_of(from.begin(), from.end(), [&other](const auto& entry) {
      return !IsAnchor(KeyOf(entry)) && !other.contains(KeyOf(entry));
    });
  };
  return onlyIn(a, b) || onlyIn(b, a);
}

// The anchor is left out of both counts so that only real boxes decide whether a renaming kept
// every box.
size_t CountWithoutAnchor(const NameIndex& names) { return names.size() - names.count(kAnchorBoxName); }

}  // namespace

BoxComparison CompareBoxSets(const std::set<std::string>& current, const std::set<std::string>& previous) {
  return Compare(current, previous);
}

BoxComparison CompareBoxSets(const NameIndex& current, const NameIndex& previous) {
  return Compare(current, previous);
}

std::string ComparisonCopyText(const BoxComparison& comparison) {
  std::string text;
  // The fixed list sets the output order and skips any other key. Example: Added [a] and Deleted
  // [c] give "Added\r\na\r\n\r\nDeleted\r\nc\r\n".
  for (const char* group : {kAddedGroup, kDeletedGroup}) {
    auto found = comparison.find(group);
    if (found == comparison.end() || found->second.empty()) continue;
    if (!text.empty()) text += "\r\n";
    text += group;
    text += "\r\n";
    for (const std::string& name : found->second) text += name + "\r\n";
  }
  return text;
}

bool UsesNewBoxScheme(const NameIndex& names) {
  return std::any_of(names.begin(), names.end(), [](const auto& entry) {
    const auto& [name, value] = entry;
    // A null box skips the kind check, so that entry is judged by its name alone.
    if (IsAnchor(name) || (value.box && value.box->kind == kKindCid)) return false;
    return IsNewStyleName(name);
  });
}

bool BoxSetsDiffer(const NameIndex& currentNames, const ReferenceIndex& currentReferences,
                   const NameIndex& previousNames, const ReferenceIndex& previousReferences) {
  Trace("Before CanUseNewBoxNames\n");
  const bool currentNew = UsesNewBoxScheme(currentNames);
  const bool previousNew = UsesNewBoxScheme(previousNames);
  Trace("After CanUseNewBoxNames\n");
  // Both sides are in the same scheme, so their names can be matched directly.
  if (currentNew == previousNew) return Differ(currentNames, previousNames);
  // One side was renamed to the new scheme since the other was made: its boxes are known to the other
  // side by their earlier names, which only a renaming that kept every box can match.
  if (CountWithoutAnchor(currentNames) != CountWithoutAnchor(previousNames)) return true;
  if (currentNew) {
    Trace("bCurrent == true && bPrevVer == false\n");
    // The current side was renamed, so its reference index holds the earlier names that previous
    // still uses.
    return Differ(currentReferences, previousNames);
  }
  Trace("bCurrent == false && bPrevVer == true\n");
  // The previous side was renamed, so its earlier names come from its reference index.
  return Differ(currentNames, previousReferences);
}

}  // namespace quadrata
