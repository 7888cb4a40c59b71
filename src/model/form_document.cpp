#include "model/form_document.h"

#include <algorithm>

namespace quadrata {

void FormDocument::Clear() { *this = FormDocument(); }

void FormDocument::ResetPages(int32_t pageCount) {
  names_.clear();
  references_.clear();
  pages_.clear();
  pages_.resize(static_cast<size_t>(std::max(pageCount, 0)));
}

PageList* FormDocument::GetPageList(int32_t index) {
  if (index < 0 || index >= PageCount()) return nullptr;
  return &pages_[static_cast<size_t>(index)];
}

const PageList* FormDocument::GetPageList(int32_t index) const {
  if (index < 0 || index >= PageCount()) return nullptr;
  return &pages_[static_cast<size_t>(index)];
}

bool FormDocument::HasCidBoxes() const {
  for (const PageList& list : pages_)
    for (const auto& box : list)
      if (box->kind == kKindCid) return true;
  return false;
}

Field* FormDocument::AppendBox(int32_t page, std::unique_ptr<Field> box) {
  PageList* list = GetPageList(page - 1);
  if (!list || !box || box->ref.empty()) return nullptr;
  auto [entry, added] = names_.try_emplace(box->ref);
  if (!added) return nullptr;
  box->orderIndex = static_cast<int32_t>(list->size());
  box->page = page;
  entry->second.box = box.get();
  list->push_back(std::move(box));
  return entry->second.box;
}

std::unique_ptr<Field> FormDocument::RemoveBox(const Field* box) {
  if (!box) return nullptr;
  PageList* list = GetPageList(box->page - 1);
  if (!list) return nullptr;
  auto it = std::find_if(list->begin(), list->end(), [box](const auto& b) { return b.get() == box; });
  if (it == list->end()) return nullptr;
  std::unique_ptr<Field> owned = std::move(*it);
  list->erase(it);
  auto named = names_.find(owned->ref);
  if (named != names_.end() && named->second.box == owned.get()) names_.erase(named);
  return owned;
}

Field* FormDocument::FindBox(const std::string& name) const {
  auto it = names_.find(name);
  return it == names_.end() ? nullptr : it->second.box;
}

Field* FormDocument::FindOnPage1(const std::string& name) const {
  const PageList* first = GetPageList(0);
  if (!first) return nullptr;
  for (const auto& box : *first)
    if (box->ref == name) return box.get();
  return nullptr;
}

bool FormDocument::AddAnchorIfMissing() {
  if (!HasCidBoxes() || FindBox(kAnchorBoxName) || FindOnPage1(kAnchorBoxName)) return false;
  PageList* first = GetPageList(0);
  if (!first) return false;
  auto anchor = std::make_unique<Text>();
  anchor->ref = kAnchorBoxName;
  anchor->data = "0";
  anchor->visible = false;
  // orderIndex follows the last box of page 1, which may be larger than the list length once
  // boxes have been removed.
  int32_t order = first->empty() ? 0 : first->back()->orderIndex + 1;
  Field* added = AppendBox(1, std::move(anchor));
  if (added) added->orderIndex = order;
  return added != nullptr;
}

bool FormDocument::ApplyAnchorRule() {
  if (HasCidBoxes()) return AddAnchorIfMissing();
  Field* anchor = FindOnPage1(kAnchorBoxName);
  if (!anchor) return false;
  RemoveBox(anchor);
  cidCheckSetting.clear();
  return true;
}

}  // namespace quadrata
