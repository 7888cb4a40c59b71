#include "model/undo_stack.h"

#include <algorithm>
#include <map>
#include <tuple>
#include <unordered_map>

#include "model/box_naming.h"

namespace quadrata {

namespace {

bool IsKnownAction(int32_t action) {
  switch (action) {
    case kUndoDeleted:
    case kUndoMoved:
    case kUndoResized:
    case kUndoCreated:
    case kUndoPastedKeepingNumbers:
    case kUndoPropertiesChanged:
      return true;
  }
  return false;
}

// Where each box stands in its page's list (-1 when it is not in the form), reading every page
// concerned once, so that a large selection costs no more than a pass over its pages.
std::vector<int32_t> PositionsOf(const FormDocument& doc, const std::vector<const Field*>& boxes) {
  std::map<int32_t, std::unordered_map<const Field*, int32_t>> byPage;
  for (const Field* box : boxes) {
    if (!box || byPage.count(box->page)) continue;
    auto& positions = byPage[box->page];
    if (const PageList* list = doc.GetPageList(box->page - 1))
      for (size_t i = 0; i < list->size(); ++i) positions[(*list)[i].get()] = static_cast<int32_t>(i);
  }
  std::vector<int32_t> result;
  result.reserve(boxes.size());
  for (const Field* box : boxes) {
    if (!box) {
      result.push_back(-1);
      continue;
    }
    const auto& positions = byPage[box->page];
    auto found = positions.find(box);
    result.push_back(found == positions.end() ? -1 : found->second);
  }
  return result;
}

Field* BoxAt(FormDocument& doc, int32_t page, int32_t ordinal) {
  PageList* list = doc.GetPageList(page - 1);
  if (!list || ordinal < 0 || static_cast<size_t>(ordinal) >= list->size()) return nullptr;
  return (*list)[static_cast<size_t>(ordinal)].get();
}

}  // namespace

bool UndoStack::Push(FormDocument& doc, int32_t action, const std::vector<Field*>& boxes) {
  if (!IsKnownAction(action)) return false;
  std::vector<const Field*> unique(boxes.begin(), boxes.end());
  std::sort(unique.begin(), unique.end());
  unique.erase(std::unique(unique.begin(), unique.end()), unique.end());
  const std::vector<int32_t> positions = PositionsOf(doc, unique);
  Entry entry{action, {}};
  for (size_t i = 0; i < unique.size(); ++i)
    if (positions[i] >= 0) entry.boxes.push_back({unique[i]->page, positions[i], unique[i]->Clone()});
  if (entry.boxes.empty()) return false;
  std::sort(entry.boxes.begin(), entry.boxes.end(), [](const Copy& a, const Copy& b) {
    return std::tie(a.page, a.ordinal) < std::tie(b.page, b.ordinal);
  });
  // The save point on the redo side is lost with it.
  if (savedAt_ && *savedAt_ > undo_.size()) savedAt_.reset();
  redo_.clear();
  undo_.push_back(std::move(entry));
  FollowSavePoint(doc);
  return true;
}

bool UndoStack::Undo(FormDocument& doc) {
  if (undo_.empty()) return false;
  Entry entry = std::move(undo_.back());
  undo_.pop_back();
  Step step = Step::RestoreRects;
  if (entry.action == kUndoDeleted) step = Step::PutBack;
  if (entry.action == kUndoCreated || entry.action == kUndoPastedKeepingNumbers) step = Step::TakeAway;
  if (entry.action == kUndoPropertiesChanged) step = Step::Replace;
  redo_.push_back(Apply(doc, entry, step));
  RenumberOrdinals(doc);
  FollowSavePoint(doc);
  return true;
}

bool UndoStack::Redo(FormDocument& doc) {
  if (redo_.empty()) return false;
  Entry entry = std::move(redo_.back());
  redo_.pop_back();
  Step step = Step::RestoreRects;
  if (entry.action == kUndoDeleted) step = Step::TakeAway;
  if (entry.action == kUndoCreated || entry.action == kUndoPastedKeepingNumbers) step = Step::PutBack;
  if (entry.action == kUndoPropertiesChanged) step = Step::Replace;
  // No renumbering here: the copies put back carry the ordinals they had when the edit was made.
  undo_.push_back(Apply(doc, entry, step));
  FollowSavePoint(doc);
  return true;
}

void UndoStack::Clear(bool matchesFile) {
  undo_.clear();
  redo_.clear();
  savedAt_ = matchesFile ? std::optional<size_t>(0) : std::nullopt;
}

// Carries out one side of an entry and returns the entry that goes the other way, with the same action.
UndoStack::Entry UndoStack::Apply(FormDocument& doc, const Entry& entry, Step step) {
  Entry reverse{entry.action, {}};
  if (step == Step::PutBack) {
    // In rising order, so that each copy lands where it stood before the boxes after it were removed.
    std::vector<const Field*> added;
    for (const Copy& copy : entry.boxes)
      if (Field* box = doc.InsertBox(copy.page, static_cast<size_t>(copy.ordinal), copy.box->Clone()))
        added.push_back(box);
    const std::vector<int32_t> positions = PositionsOf(doc, added);
    for (size_t i = 0; i < added.size(); ++i)
      reverse.boxes.push_back({added[i]->page, positions[i], added[i]->Clone()});
    return reverse;
  }
  // Every box is found before any changes, so that removing one does not shift the others' positions.
  std::vector<std::pair<const Copy*, Field*>> found;
  for (const Copy& copy : entry.boxes)
    if (Field* box = BoxAt(doc, copy.page, copy.ordinal)) found.emplace_back(&copy, box);
  for (const auto& [copy, box] : found) reverse.boxes.push_back({copy->page, copy->ordinal, box->Clone()});
  for (const auto& [copy, box] : found) {
    switch (step) {
      case Step::TakeAway:
        doc.RemoveBox(box);
        break;
      case Step::RestoreRects:
        doc.SetBoxRect(box, copy->box->rect);
        break;
      case Step::Replace:
        doc.ReplaceBox(box, copy->box->Clone());
        break;
      case Step::PutBack:
        break;
    }
  }
  return reverse;
}

void UndoStack::FollowSavePoint(FormDocument& doc) const {
  if (savedAt_ == undo_.size())
    doc.MarkSaved();
  else
    doc.MarkDirty();
}

}  // namespace quadrata
