/*
 * Holds the form's pages as lists of owned boxes, an index from box name to box with per-name
 * flags, the scripts and a dirty flag, and announces each change to the registered observers.
 * Boxes enter only through AppendBox or InsertBox, which refuse a name the index already holds;
 * RemoveBox, ReplaceBox and RenameBox keep index and lists in step. Box methods and box->page
 * count pages from 1, GetPageList from 0.
 */
#include "model/form_document.h"

#include <algorithm>
#include <cstddef>

namespace quadrata {

void FormDocument::AddObserver(FormObserver* observer) {
  // Null and already registered observers are ignored, so an observer is never registered twice.
  if (observer && std::find(observers_.begin(), observers_.end(), observer) == observers_.end())
    observers_.push_back(observer);
}

void FormDocument::RemoveObserver(FormObserver* observer) { std::erase(observers_, observer); }

void FormDocument::Clear() {
  // Taken out before the swap and put back after it, so registrations survive the reset.
  std::vector<FormObserver*> observers = std::move(observers_);
  const bool wasDirty = dirty_;
  // Member by member through a fresh object, so that nothing added to the document later is forgotten.
  FormDocument fresh;
  // The old contents end up in fresh and are destroyed only when Clear returns, after both
  // announcements.
  std::swap(*this, fresh);
  observers_ = std::move(observers);
  Announce([](FormObserver& o) { o.DocumentReset(); });
  if (wasDirty) Announce([](FormObserver& o) { o.ModifiedChanged(false); });
}

void FormDocument::ResetPages(int32_t pageCount) {
  // The index goes with the pages because it points into boxes the page lists own. A negative
  // count gives no pages.
  names_.clear();
  references_.clear();
  pages_.clear();
  pages_.resize(static_cast<size_t>(std::max(pageCount, 0)));
  Announce([](FormObserver& o) { o.DocumentReset(); });
}

bool FormDocument::ResizePages(int32_t pageCount) {
  const size_t count = static_cast<size_t>(std::max(pageCount, 0));
  // Refuses, changing nothing, when a page that would be dropped holds a box, so no indexed box is
  // destroyed; growing adds empty pages.
  for (size_t page = count; page < pages_.size(); ++page)
    if (!pages_[page].empty()) return false;
  pages_.resize(count);
  Announce([](FormObserver& o) { o.DocumentReset(); });
  return true;
}

void FormDocument::MarkDirty() {
  const bool was = dirty_;
  dirty_ = true;
  // Announces only on the change from clean to dirty; repeated calls are silent.
  if (!was) Announce([](FormObserver& o) { o.ModifiedChanged(true); });
}

void FormDocument::MarkSaved() {
  const bool was = dirty_;
  dirty_ = false;
  if (was) Announce([](FormObserver& o) { o.ModifiedChanged(false); });
}

void FormDocument::SetRubyScript(std::string script) {
  if (script == rubyScript_) return;
  rubyScript_ = std::move(script);
  Announce([](FormObserver& o) { o.ScriptsChanged(); });
}

void FormDocument::SetJsScript(std::string script) {
  if (script == jsScript_) return;
  jsScript_ = std::move(script);
  Announce([](FormObserver& o) { o.ScriptsChanged(); });
}

void FormDocument::SetScripts(std::string ruby, std::string js) {
  if (ruby == rubyScript_ && js == jsScript_) return;
  rubyScript_ = std::move(ruby);
  jsScript_ = std::move(js);
  Announce([](FormObserver& o) { o.ScriptsChanged(); });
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
  // A refused box is destroyed with its unique_ptr.
  if (!list || !box || box->ref.empty()) return nullptr;
  auto [entry, added] = names_.try_emplace(box->ref);
  if (!added) return nullptr;
  // Example: appending to a page of three boxes gives ordinal 3, whatever ordinal the box held.
  box->orderIndex = static_cast<int32_t>(list->size());
  box->page = page;
  entry->second.box = box.get();
  list->push_back(std::move(box));
  Field* appended = entry->second.box;
  Announce([appended](FormObserver& o) { o.BoxAdded(*appended); });
  return appended;
}

Field* FormDocument::InsertBox(int32_t page, size_t position, std::unique_ptr<Field> box) {
  PageList* list = GetPageList(page - 1);
  if (!list || !box || box->ref.empty()) return nullptr;
  auto [entry, added] = names_.try_emplace(box->ref);
  if (!added) return nullptr;
  // Unlike AppendBox, the box keeps its own ordinal and the boxes after it keep theirs; a position
  // past the end appends.
  box->page = page;
  entry->second.box = box.get();
  list->insert(list->begin() + static_cast<std::ptrdiff_t>(std::min(position, list->size())), std::move(box));
  Field* inserted = entry->second.box;
  Announce([inserted](FormObserver& o) { o.BoxAdded(*inserted); });
  return inserted;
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
  // Dropped only when the entry points at this box, so another box indexed under that name keeps
  // its entry.
  if (named != names_.end() && named->second.box == owned.get()) names_.erase(named);
  // The box is still alive while observers hear of it; afterwards the caller owns it.
  Announce([&owned](FormObserver& o) {
    o.BoxGone(owned.get());
    o.BoxRemoved(owned->page, owned->ref);
  });
  return owned;
}

Field* FormDocument::ReplaceBox(const Field* box, std::unique_ptr<Field> edited) {
  if (!box || !edited || edited->ref.empty()) return nullptr;
  PageList* list = GetPageList(box->page - 1);
  if (!list) return nullptr;
  auto it = std::find_if(list->begin(), list->end(), [box](const auto& b) { return b.get() == box; });
  if (it == list->end()) return nullptr;
  const bool renamed = edited->ref != box->ref;
  // A rename onto a name in use is refused before anything changes; otherwise the entry's
  // calculated and overridden flags move to the new name.
  if (renamed && names_.count(edited->ref)) return nullptr;
  NameEntry entry;
  auto old = names_.find(box->ref);
  if (old != names_.end() && old->second.box == box) {
    entry = old->second;
    names_.erase(old);
  }
  edited->page = box->page;
  edited->orderIndex = box->orderIndex;
  entry.box = edited.get();
  names_[edited->ref] = entry;
  *it = std::move(edited);
  Field* now = it->get();
  Announce([former = box, now, renamed](FormObserver& o) {
    o.BoxGone(former);
    o.BoxChanged(*now, BoxChange::Properties);
    if (renamed) o.BoxChanged(*now, BoxChange::Name);
  });
  return now;
}

bool FormDocument::RenameBox(Field* box, const std::string& name, bool keepPrevious) {
  if (!box || name.empty()) return false;
  if (name == box->ref) return true;
  if (names_.count(name)) return false;
  NameEntry entry;
  auto old = names_.find(box->ref);
  if (old != names_.end() && old->second.box == box) {
    entry = old->second;
    names_.erase(old);
  }
  entry.box = box;
  if (keepPrevious) box->origRef = box->ref;
  box->ref = name;
  names_[name] = entry;
  Announce([box](FormObserver& o) { o.BoxChanged(*box, BoxChange::Name); });
  return true;
}

void FormDocument::SetBoxRect(Field* box, const Rect& rect) {
  if (!box) return;
  box->rect = rect;
  // None of these setters marks the document dirty.
  Announce([box](FormObserver& o) { o.BoxChanged(*box, BoxChange::Geometry); });
}

void FormDocument::SetBoxOrder(Field* box, int32_t orderIndex) {
  if (!box || box->orderIndex == orderIndex) return;
  box->orderIndex = orderIndex;
  Announce([box](FormObserver& o) { o.BoxChanged(*box, BoxChange::Properties); });
}

void FormDocument::SetBoxData(Field* box, const std::string& data) {
  if (!box) return;
  box->data = data;
  Announce([box](FormObserver& o) { o.BoxChanged(*box, BoxChange::Data); });
}

void FormDocument::ClearNameFlags(bool keepOverridden) {
  for (auto& [name, entry] : names_) {
    entry.calculated = false;
    if (!keepOverridden) entry.overridden = false;
  }
}

void FormDocument::SetNameFlags(const std::string& name, bool calculated, bool overridden) {
  auto entry = names_.find(name);
  if (entry == names_.end()) return;
  entry->second.calculated = calculated;
  entry->second.overridden = overridden;
}

Field* FormDocument::FindBox(const std::string& name) const {
  auto it = names_.find(name);
  return it == names_.end() ? nullptr : it->second.box;
}

Field* FormDocument::FindOnPage1(const std::string& name) const {
  const PageList* first = GetPageList(0);
  if (!first) return nullptr;
  // Scans page 1 itself, so it finds a box there even when the name index does not point at it.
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
  // Set after AppendBox, which gives the list length: with page-1 ordinals 0, 1 and 5 the anchor
  // gets 6, not 3. This setting sends no announcement.
  if (added) added->orderIndex = order;
  return added != nullptr;
}

bool FormDocument::ApplyAnchorRule() {
  // True when the anchor was added or removed; without identifier boxes the page-1 anchor is
  // destroyed and cidCheckSetting cleared with it.
  if (HasCidBoxes()) return AddAnchorIfMissing();
  Field* anchor = FindOnPage1(kAnchorBoxName);
  if (!anchor) return false;
  RemoveBox(anchor);
  cidCheckSetting.clear();
  return true;
}

}  // namespace quadrata
