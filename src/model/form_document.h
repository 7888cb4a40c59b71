#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/opened_file.h"
#include "base/scratch_files.h"
#include "model/auto_fill.h"
#include "model/document_properties.h"
#include "model/field.h"
#include "model/form_observer.h"
#include "model/pdf_handle.h"
#include "model/script_state.h"

namespace quadrata {

// The boxes of one page, in the order they were added. The list owns its boxes.
using PageList = std::vector<std::unique_ptr<Field>>;

// One entry of the name index: the box and the flags the script layer sets for its name.
struct NameEntry {
  Field* box = nullptr;
  bool calculated = false;
  bool overridden = false;
};

using NameIndex = std::map<std::string, NameEntry>;
// Previous names (or own names) of boxes; the box may be absent for kinds the comparison only counts.
using ReferenceIndex = std::map<std::string, Field*>;

inline constexpr const char* kAnchorBoxName = "box1_65535";

// The boxes of a form's previous revision, for the revision comparison.
struct PreviousVersion {
  NameIndex names;
  ReferenceIndex references;
  bool loaded = false;
};

// Everything one open form file holds in memory. Every change to the boxes and the name index goes
// through its operations, which keep the page lists and the name index in step and announce the
// change to the observers.
class FormDocument {
 public:
  FormDocument() = default;
  FormDocument(const FormDocument&) = delete;
  FormDocument& operator=(const FormDocument&) = delete;
  FormDocument(FormDocument&&) = default;
  FormDocument& operator=(FormDocument&&) = default;

  // Observers are not owned and must be removed before they go; they stay attached across Clear.
  void AddObserver(FormObserver* observer);
  void RemoveObserver(FormObserver* observer);

  // Drops every box and all the form's data: the closed state.
  void Clear();
  // Sizes the page lists to the page count (empty lists) and remembers the page count.
  void ResetPages(int32_t pageCount);
  // Gives the form pageCount pages, keeping every box: pages are added empty or taken away only
  // while they hold no box. False, nothing changed, when a page that would go holds a box.
  bool ResizePages(int32_t pageCount);

  // The list of the 0-based page index, or nullptr outside the page count.
  PageList* GetPageList(int32_t index);
  const PageList* GetPageList(int32_t index) const;
  int32_t PageCount() const { return static_cast<int32_t>(pages_.size()); }

  bool HasCidBoxes() const;

  // Appends the box to the 1-based page, setting orderIndex and page, and enters it in the name
  // index. Refused (nullptr, box dropped) when the page does not exist, the name is empty or the
  // name is taken.
  Field* AppendBox(int32_t page, std::unique_ptr<Field> box);
  // Puts the box at the 0-based position of the page's list (at the end when the list is shorter),
  // keeping the orderIndex the caller gave it, and enters it in the name index. Refused like AppendBox.
  Field* InsertBox(int32_t page, size_t position, std::unique_ptr<Field> box);
  // Takes the box out of its page list and the name index and hands it back to the caller.
  std::unique_ptr<Field> RemoveBox(const Field* box);
  // Puts `edited` in the place of `box` (same page and position in the list, the name index following
  // a new name) and gives it back; nullptr, nothing changed, when box is not in the form or the new
  // name is empty or another box's. The replaced box is destroyed.
  Field* ReplaceBox(const Field* box, std::unique_ptr<Field> edited);
  Field* FindBox(const std::string& name) const;

  // Renames a box of the form; false when the new name is empty or another box's. With
  // keepPrevious the old name becomes the box's previous name (orig_ref).
  bool RenameBox(Field* box, const std::string& name, bool keepPrevious = false);
  void SetBoxRect(Field* box, const Rect& rect);
  // The box's ordinal, which the view shows as its number.
  void SetBoxOrder(Field* box, int32_t orderIndex);
  void SetBoxData(Field* box, const std::string& data);

  const NameIndex& Names() const { return names_; }
  // The script layer's flags for a name; a name that is not in the form is ignored.
  void SetNameFlags(const std::string& name, bool calculated, bool overridden);
  void ClearNameFlags(bool keepOverridden = false);
  ReferenceIndex& References() { return references_; }
  const ReferenceIndex& References() const { return references_; }

  // Anchor rule: with a company-identifier box in the form, page 1 ends with the hidden
  // "box1_65535" text box; without one it is gone and the check setting is cleared.
  // Returns true when a box was added or removed.
  bool ApplyAnchorRule();
  // Adds the anchor box when a company-identifier box exists and no box carries its name.
  bool AddAnchorIfMissing();

  // Whether the form holds changes its file does not have.
  bool IsDirty() const { return dirty_; }
  void MarkDirty();
  // The form is as its file holds it: after a save, or an opening that changed nothing.
  void MarkSaved();

  // The stored calculation scripts (doc.rb and doc.js). Setting one announces ScriptsChanged when
  // its text changes.
  const std::string& RubyScript() const { return rubyScript_; }
  const std::string& JsScript() const { return jsScript_; }
  void SetRubyScript(std::string script);
  void SetJsScript(std::string script);
  void SetScripts(std::string ruby, std::string js);

  std::string path;
  PdfHandle pdfHandle;    // closed with the document
  int32_t pageWidth = 0;  // page 1, tenths of a point
  int32_t pageHeight = 0;
  std::string formRef;
  std::string formRefRead;
  std::string formVersion;
  std::string efileUrl;
  std::string cidCheckSetting;
  ScriptState scripts;
  DocumentProperties properties;
  std::string propsText;
  std::string linkText;
  // How sample content is made for text boxes, as the auto-fill dialog edits it.
  AutoFillSettings autoFill;
  int32_t taxTables = 0;
  bool pdfReplaced = false;
  PreviousVersion previous;

  // Container state: the archive as it was opened (held open, so a save keeps members from exactly
  // it), scratch copies of the members, and whether the archive was encrypted.
  OpenedFile archive;
  ScratchFiles workFiles;  // deleted with the document
  bool archiveEncrypted = false;

  // Where the form lies, and the folders handed to the outside tools.
  std::string folder;    // with a trailing "/"
  std::string fileName;  // with its extension
  std::string workFolder;
  std::string workFolderCon;

 private:
  Field* FindOnPage1(const std::string& name) const;
  template <typename Call>
  void Announce(Call call) const {
    for (FormObserver* observer : observers_) call(*observer);
  }

  std::string rubyScript_;
  std::string jsScript_;
  bool dirty_ = false;
  std::vector<PageList> pages_;
  NameIndex names_;
  ReferenceIndex references_;
  std::vector<FormObserver*> observers_;
};

}  // namespace quadrata
