/*
 * Names, numbers and inserts boxes in a form under two naming schemes: "boxN", numbered across the
 * form, and "boxP_N" or "cidP_N", numbered within page P. UsesNewNames decides from the form's
 * text and barcode boxes which scheme applies, and CreateBox, AddPastedBox and AddCidBox choose a
 * free name in that scheme before appending through AddAtEnd. RenumberBoxes gathers boxes whose
 * names are wholly numbered into groups and plans targets that avoid names held by other boxes. It
 * then applies them in an order that never gives two boxes one name, opening rings through a
 * temporary name. RenumberOrdinals separately resets each page's orderIndex values to 0, 1, 2 in
 * list order.
 */
#include "model/box_naming.h"

#include <regex.h>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "model/box_edits.h"
#include "model/prompter.h"

namespace quadrata {

namespace {

// A POSIX pattern compiled once for the life of the program; regexec on it is safe from any thread.
class CompiledPattern {
 public:
  // Whether compiling worked is kept, so a pattern that failed to compile matches nothing and is
  // never freed.
  CompiledPattern(const char* pattern, int flags) : ok_(regcomp(&regex_, pattern, flags) == 0) {}
  ~CompiledPattern() {
    if (ok_) regfree(&regex_);
  }
  CompiledPattern(const CompiledPattern&) = delete;
  CompiledPattern& operator=(const CompiledPattern&) = delete;

  bool Found(const std::string& text) const {
    // No match positions are asked for; only whether some match exists.
    return ok_ && regexec(&regex_, text.c_str(), 0, nullptr, 0) == 0;
  }

 private:
  regex_t regex_;
  bool ok_;
};

const CompiledPattern& NewStylePattern() {
  // Compiled without flags, as the names have always been recognised: a basic expression, unanchored.
  static const CompiledPattern pattern("box[0-9]*_[0-9]*", 0);
  return pattern;
}

// Only names that are wholly of a numbered form take part in renumbering.
const CompiledPattern& WholeNewStylePattern() {
  static const CompiledPattern pattern("^box[0-9]+_[0-9]+$", REG_EXTENDED | REG_NOSUB);
  return pattern;
}

const CompiledPattern& WholeOldStylePattern() {
  static const CompiledPattern pattern("^box[0-9]+$", REG_EXTENDED | REG_NOSUB);
  return pattern;
}

const CompiledPattern& WholeCidPattern() {
  static const CompiledPattern pattern("^cid[0-9]+_[0-9]+$", REG_EXTENDED | REG_NOSUB);
  return pattern;
}

// A name with this number is left out when finding a page's largest box number.
constexpr int64_t kCounterNumber = 65535;

// atol's reading (blanks, sign, digits), without its undefined behaviour on overflow.
int64_t ReadNumber(const char* text) { return std::strtoll(text, nullptr, 10); }

// The box named kAnchorBoxName is left out of naming decisions and renumbering.
bool IsCounterBox(const Field& box) { return box.ref == kAnchorBoxName; }
bool IsTextOrBarcode(const Field& box) { return box.kind == kKindText || box.kind == kKindBarcode; }
bool HasUnderscore(const std::string& name) { return name.find('_') != std::string::npos; }
// Compares only three characters, so the prefix must be three long, as "box" and "cid" are.
bool StartsWith(const std::string& name, const char* prefix) { return name.compare(0, 3, prefix) == 0; }

std::string NewName(const char* prefix, int32_t page, int64_t number) {
  return prefix + std::to_string(page) + "_" + std::to_string(number);
}
std::string OldName(int64_t number) { return "box" + std::to_string(number); }

// A box appended to a page follows the page's last box, whose ordinal may exceed the list length
// once boxes have been removed.
int32_t NextOrdinal(const PageList& list) { return list.empty() ? 0 : list.back()->orderIndex + 1; }

Field* AddAtEnd(FormDocument& doc, int32_t page, std::unique_ptr<Field> box) {
  // Pages are 1-based here but 0-based in GetPageList. For a missing page nothing is inserted and
  // the box, owned by this call, is destroyed.
  const PageList* list = doc.GetPageList(page - 1);
  if (!list) return nullptr;
  box->orderIndex = NextOrdinal(*list);
  // The box goes at the end of the page's list.
  return doc.InsertBox(page, list->size(), std::move(box));
}

std::string FreeNewName(const FormDocument& doc, const char* prefix, int32_t page, int64_t number) {
  while (doc.FindBox(NewName(prefix, page, number))) ++number;
  return NewName(prefix, page, number);
}

// Rounds half away from zero, as the platform's integer multiply-divide does.
int32_t MulDiv(int64_t a, int64_t b, int64_t c) {
  // A zero divisor gives -1 instead of dividing.
  if (c == 0) return -1;
  const int64_t product = a * b;
  const bool negative = (product < 0) != (c < 0);
  // Adding half the divisor before dividing the magnitudes rounds halves away from zero: 15 * 72 /
  // 100 = 10.8 gives 11, and -15 * 72 / 100 gives -11.
  const int64_t magnitude = (std::llabs(product) + std::llabs(c) / 2) / std::llabs(c);
  return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

}  // namespace

// The pattern is unanchored and its digits are optional, so any name containing "box" followed by
// "_" counts, such as "mybox_a".
bool IsNewStyleName(const std::string& name) { return NewStylePattern().Found(name); }

int64_t NameNumber(const std::string& name) {
  const size_t underscore = name.find('_');
  // strtoll stops at the first non-digit and gives 0 when none follow, so "box3_12a" gives 12 and
  // a name without "_" gives 0.
  return underscore == std::string::npos ? 0 : ReadNumber(name.c_str() + underscore + 1);
}

// Skips a three-character prefix: "box17" gives 17. A new-style "box3_12" reads as 3, and a name
// shorter than three characters gives 0.
int64_t OldNameNumber(const std::string& name) { return name.size() < 3 ? 0 : ReadNumber(name.c_str() + 3); }

bool UsesNewNames(const FormDocument& doc, bool* hasBoxes) {
  bool any = false;
  bool newNames = false;
  // The scan stops at the first new-style name, so hasBoxes is true once any counted box has been
  // seen.
  for (int32_t index = 0; index < doc.PageCount() && !newNames; ++index) {
    for (const auto& box : *doc.GetPageList(index)) {
      if (!IsTextOrBarcode(*box) || IsCounterBox(*box)) continue;
      any = true;
      if (IsNewStyleName(box->ref)) {
        newNames = true;
        break;
      }
    }
  }
  // hasBoxes tells a form of only old names apart from one with no text or barcode boxes at all.
  if (hasBoxes) *hasBoxes = any;
  return newNames;
}

int64_t NextBoxNumber(const FormDocument& doc, int32_t page) {
  const PageList* list = doc.GetPageList(page - 1);
  int64_t largest = 0;
  if (list) {
    for (const auto& box : *list) {
      // Only underscored names count, and the page part of the name is not checked, only the
      // number after the underscore.
      if (!IsTextOrBarcode(*box) || !HasUnderscore(box->ref)) continue;
      const int64_t number = NameNumber(box->ref);
      // box3_2 and box3_7 on page 3 give 8; a page with no such boxes gives 1.
      if (number != kCounterNumber) largest = std::max(largest, number);
    }
  }
  return largest + 1;
}

int64_t NextCidNumber(const FormDocument& doc, int32_t page) {
  const PageList* list = doc.GetPageList(page - 1);
  int64_t largest = 0;
  if (list) {
    for (const auto& box : *list)
      if (box->kind == kKindCid && HasUnderscore(box->ref)) largest = std::max(largest, NameNumber(box->ref));
  }
  return largest + 1;
}

int64_t NextOldNumber(const FormDocument& doc) {
  int64_t largest = 0;
  for (int32_t index = 0; index < doc.PageCount(); ++index)
    for (const auto& box : *doc.GetPageList(index))
      if (IsTextOrBarcode(*box) && !IsCounterBox(*box)) largest = std::max(largest, OldNameNumber(box->ref));
  return largest + 1;
}

NewBoxFont NewBoxFontFrom(std::string face, int32_t height, int32_t weight, bool italic, bool locked,
                          int32_t pixelsPerInch) {
  NewBoxFont font;
  font.fontName = std::move(face);
  // MulDiv scales the height by 72 over pixelsPerInch, and the minus gives a positive point size
  // for a negative height: -16 at 96 per inch gives 12.
  font.fontSize = -MulDiv(height, 72, pixelsPerInch);
  // Weights above 699 count as bold, so 700 is bold and 600 is not.
  font.bold = weight > 699;
  font.italic = italic;
  font.fontLocked = locked;
  return font;
}

Field* CreateBox(FormDocument& doc, int32_t page, BoxPoint anchor, BoxPoint last, int32_t kindCode,
                 const NewBoxFont& font) {
  // A missing page or a kind code outside kNewLeftText..kNewQrCode creates nothing.
  if (!doc.GetPageList(page - 1) || kindCode < kNewLeftText || kindCode > kNewQrCode) return nullptr;
  Rect rect{anchor.x, anchor.y, last.x, last.y};
  std::unique_ptr<Field> box;
  if (kindCode <= kNewDecimalNoPointText) {
    auto text = std::make_unique<Text>();
    // For text kinds the kind code itself is stored as the justification.
    text->justification = kindCode;
    // Plain left and centred boxes usually hold words, which must not gain separators or brackets.
    if (kindCode == kNewLeftText || kindCode == kNewCenteredText) {
      text->insertCommas = false;
      text->commasLocked = true;
      text->negativesInParenthesis = false;
      text->negativesLocked = true;
    }
    text->fontName = font.fontName;
    text->fontSize = font.fontSize;
    text->bold = font.bold;
    text->italic = font.italic;
    text->fontLocked = font.fontLocked;
    // The lower of the two y values stays, and the other is set one line above it.
    const int32_t lineHeight = font.fontSize * 10;
    if (rect.top < rect.bottom)
      rect.bottom = rect.top + lineHeight;
    else
      rect.top = rect.bottom + lineHeight;
    // A width of 71 or less becomes 72 in the direction of the drag, keeping the anchor's x.
    if (std::llabs(int64_t{rect.right} - rect.left) <= 71)
      rect.right = rect.right < rect.left ? rect.left - 72 : rect.left + 72;
    box = std::move(text);
  } else {
    auto barcode = std::make_unique<Barcode>();
    // Barcode kinds map to barcode types by their offset from kNewCode39.
    barcode->barcodeType = kindCode - kNewCode39;
    box = std::move(barcode);
  }
  box->rect = NormalizedRect(rect);
  // New names use the page's next number, moved past taken names; old names use the next form-wide
  // number, also moved past taken ones.
  if (UsesNewNames(doc)) {
    box->ref = FreeNewName(doc, "box", page, NextBoxNumber(doc, page));
  } else {
    int64_t number = NextOldNumber(doc);
    while (doc.FindBox(OldName(number))) ++number;
    box->ref = OldName(number);
  }
  return AddAtEnd(doc, page, std::move(box));
}

Field* AddPastedBox(FormDocument& doc, int32_t currentPage, std::unique_ptr<Field> box, bool keepPage,
                    bool keepNumber) {
  if (!box) return nullptr;
  bool hasBoxes = false;
  bool newNaming = UsesNewNames(doc, &hasBoxes);
  if (IsTextOrBarcode(*box)) {
    const bool underscore = HasUnderscore(box->ref);
    // Refuses a pasted text or barcode box that would mix schemes: an underscored name into a form
    // of old names, or a plain one into a form of new names. A form with no such boxes accepts
    // either.
    if ((!newNaming && hasBoxes && underscore) || (newNaming && !underscore)) {
      CurrentPrompter().Show("You cannot mix old box names with new box names.", "Error");
      return nullptr;
    }
    // The first text or barcode box of a form decides its naming.
    if (!hasBoxes) newNaming = underscore;
  }
  // keepPage keeps the page the box came from; either way box->page is set to the page used.
  const int32_t page = keepPage ? box->page : currentPage;
  box->page = page;
  if (!doc.GetPageList(page - 1)) return nullptr;

  const std::string name = box->ref;
  if (StartsWith(name, "cid")) {
    // cid boxes always get page-scoped names; when the wanted name is taken, the page's next cid
    // number is used instead.
    const std::string wanted = NewName("cid", page, keepNumber ? NameNumber(name) : NextCidNumber(doc, page));
    box->ref = doc.FindBox(wanted) ? NewName("cid", page, NextCidNumber(doc, page)) : wanted;
  } else if (StartsWith(name, "box") && newNaming) {
    // An old name has no underscore, and NameNumber would give 0, so the page's next number is
    // used.
    const bool ownNumber = keepNumber && HasUnderscore(name);
    const std::string wanted = NewName("box", page, ownNumber ? NameNumber(name) : NextBoxNumber(doc, page));
    box->ref = doc.FindBox(wanted) ? NewName("box", page, NextBoxNumber(doc, page)) : wanted;
  } else if (StartsWith(name, "box")) {
    // Boxes of any other prefix keep their names as they are.
    const std::string wanted = OldName(keepNumber ? OldNameNumber(name) : NextOldNumber(doc));
    box->ref = doc.FindBox(wanted) ? OldName(NextOldNumber(doc)) : wanted;
  }
  // A name still taken, such as an unchanged name of another prefix that already exists, rejects
  // the box.
  if (doc.FindBox(box->ref)) return nullptr;
  return AddAtEnd(doc, page, std::move(box));
}

Field* AddCidBox(FormDocument& doc, int32_t page, const CID& values) {
  if (!doc.GetPageList(page - 1)) return nullptr;
  auto box = std::make_unique<CID>(values);
  Rect rect = values.rect;
  // Without a page size (no PDF read yet) there is no edge to keep the box inside.
  if (doc.pageWidth > 0 && rect.right > doc.pageWidth) {
    // Shifted left just far enough for the right edge to meet the page edge, with the width kept;
    // the top is moved down the same way below.
    const int32_t shift = rect.right - doc.pageWidth;
    rect.left -= shift;
    rect.right -= shift;
  }
  if (doc.pageHeight > 0 && rect.top > doc.pageHeight) {
    const int32_t shift = rect.top - doc.pageHeight;
    rect.top -= shift;
    rect.bottom -= shift;
  }
  box->rect = NormalizedRect(rect);
  // A new cid takes the page's next cid number, moved past taken names.
  box->ref = FreeNewName(doc, "cid", page, NextCidNumber(doc, page));
  return AddAtEnd(doc, page, std::move(box));
}

// Returns how many boxes had their orderIndex changed.
int32_t RenumberOrdinals(FormDocument& doc) {
  int32_t changed = 0;
  for (int32_t index = 0; index < doc.PageCount(); ++index) {
    int32_t position = 0;
    for (const auto& box : *doc.GetPageList(index)) {
      if (box->orderIndex != position) {
        doc.SetBoxOrder(box.get(), position);
        ++changed;
      }
      ++position;
    }
  }
  return changed;
}

namespace {

// Boxes renumbered together: their names become prefix + number, numbers rising in member order.
struct NumberGroup {
  // Names are made by appending the number to this prefix.
  std::string prefix;
  std::vector<Field*> members;
  bool keepOwnNumbers = false;  // start from the members' own numbers, sorted, instead of from 1
};

// One planned rename: the box and the name it must end with.
struct Rename {
  Field* box;
  std::string target;
};

std::vector<NumberGroup> GroupsToRenumber(FormDocument& doc, int32_t firstPage, int32_t lastPage,
                                          bool allPages) {
  std::vector<NumberGroup> groups;
  const bool newNames = UsesNewNames(doc);
  // Old names form one group for the whole form. When a single page is renumbered, its old names
  // start from their own numbers rather than from 1.
  NumberGroup old{"box", {}, !allPages};
  for (int32_t page = firstPage; page <= lastPage; ++page) {
    NumberGroup boxes{"box" + std::to_string(page) + "_", {}, false};
    NumberGroup cids{"cid" + std::to_string(page) + "_", {}, false};
    // Only names wholly of a numbered form join a group; every other box is left alone.
    for (const auto& box : *doc.GetPageList(page - 1)) {
      if (box->kind == kKindCid) {
        if (WholeCidPattern().Found(box->ref)) cids.members.push_back(box.get());
      } else if (!IsCounterBox(*box)) {
        if (newNames && WholeNewStylePattern().Found(box->ref)) boxes.members.push_back(box.get());
        if (!newNames && WholeOldStylePattern().Found(box->ref)) old.members.push_back(box.get());
      }
    }
    groups.push_back(std::move(boxes));
    groups.push_back(std::move(cids));
  }
  // The old-name group comes after every page's groups.
  groups.push_back(std::move(old));
  return groups;
}

std::vector<Rename> PlanRenames(const FormDocument& doc, const std::vector<NumberGroup>& groups) {
  // Every box in any group, used to tell boxes that will move apart from boxes whose names must be
  // avoided.
  std::unordered_set<const Field*> renumbered;
  for (const NumberGroup& group : groups) renumbered.insert(group.members.begin(), group.members.end());
  std::vector<Rename> plan;
  for (const NumberGroup& group : groups) {
    // A number is blocked only when its name belongs to a box outside every group; names held by
    // group members will be given up.
    auto heldByAnother = [&](int64_t number) {
      const Field* holder = doc.FindBox(group.prefix + std::to_string(number));
      return holder && !renumbered.count(holder);
    };
    std::vector<int64_t> own;
    if (group.keepOwnNumbers) {
      for (const Field* box : group.members) own.push_back(OldNameNumber(box->ref));
      std::sort(own.begin(), own.end());
    }
    int64_t previous = 0;
    for (size_t i = 0; i < group.members.size(); ++i) {
      // Numbers rise strictly in member order. With own numbers sorted to [3, 3, 9], the members
      // get 3, 4 and 9; without them, 1, 2, 3, skipping blocked numbers.
      int64_t number = std::max(previous + 1, own.empty() ? 0 : own[i]);
      while (heldByAnother(number)) ++number;
      previous = number;
      std::string target = group.prefix + std::to_string(number);
      // Boxes already at their target are left out of the plan.
      if (target != group.members[i]->ref) plan.push_back({group.members[i], std::move(target)});
    }
  }
  return plan;
}

// Tries numbered candidates until one is unused.
std::string FreeTemporaryName(const FormDocument& doc) {
  for (int64_t n = 1;; ++n) {
    std::string name = "\x01renumbering" + std::to_string(n);
    if (!doc.FindBox(name)) return name;
  }
}

// Applies renames whose targets may be held by other boxes of the plan: a box whose target is taken
// waits for the holder to move first, and a ring of boxes taking each other's names is opened by
// parking one of them under a temporary name. Each box is renamed once (twice when parked).
void ApplyRenames(FormDocument& doc, const std::vector<Rename>& plan) {
  // Maps each planned box to its plan entry, so the box holding a target can be looked up.
  std::unordered_map<const Field*, size_t> planned;
  for (size_t i = 0; i < plan.size(); ++i) planned[plan[i].box] = i;
  enum State : uint8_t { kPending, kOnPath, kDone };
  std::vector<State> state(plan.size(), kPending);
  std::vector<size_t> path;
  for (size_t start = 0; start < plan.size(); ++start) {
    if (state[start] != kPending) continue;
    path.clear();
    // Follows the chain: this box's target is held by another planned box, whose target may be
    // held by a third, and so on.
    for (size_t at = start;;) {
      state[at] = kOnPath;
      path.push_back(at);
      const Field* holder = doc.FindBox(plan[at].target);
      auto next = holder ? planned.find(holder) : planned.end();
      // A target that is free, or held by no planned box, ends the chain.
      if (next == planned.end()) break;
      if (state[next->second] == kPending) {
        at = next->second;
        continue;
      }
      // Reaching a box already on the path closes a ring. That box is parked under a temporary
      // name, which frees its name for the box before it, and it gets its real name when the
      // reverse walk reaches it.
      if (state[next->second] == kOnPath) doc.RenameBox(plan[next->second].box, FreeTemporaryName(doc));
      break;
    }
    // Renaming from the end of the chain backwards frees each name before the box that wants it is
    // renamed.
    for (auto it = path.rbegin(); it != path.rend(); ++it) {
      doc.RenameBox(plan[*it].box, plan[*it].target);
      state[*it] = kDone;
    }
  }
}

}  // namespace

BoxRenames RenumberBoxes(FormDocument& doc, int32_t page, bool allPages) {
  const int32_t first = allPages ? 1 : page;
  const int32_t last = allPages ? doc.PageCount() : page;
  // A missing single page gives no renames; with allPages every page from 1 to PageCount is
  // visited.
  if (!allPages && !doc.GetPageList(page - 1)) return {};
  const std::vector<Rename> plan = PlanRenames(doc, GroupsToRenumber(doc, first, last, allPages));
  BoxRenames renames;
  // Old-to-new names are recorded before anything is applied, because renaming changes each box's
  // ref.
  for (const Rename& rename : plan) renames[rename.box->ref] = rename.target;
  ApplyRenames(doc, plan);
  // The form is marked as changed only when some box was renamed.
  if (!plan.empty()) doc.MarkDirty();
  return renames;
}

}  // namespace quadrata
