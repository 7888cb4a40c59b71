#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "model/field.h"
#include "model/form_document.h"

namespace quadrata {

// What an undo entry records; the codes are the editing tools' own.
enum UndoAction : int32_t {
  kUndoDeleted = 0,               // cut or deleted: undo puts the boxes back
  kUndoMoved = 2,                 // undo restores the rectangles
  kUndoResized = 3,               // likewise
  kUndoCreated = 4,               // created, or pasted under new numbers: undo takes the boxes away
  kUndoPastedKeepingNumbers = 5,  // likewise
  kUndoPropertiesChanged = 6,     // undo puts the earlier copies in the boxes' places
};

// The edits of one open form, undoable and redoable. Entries hold copies of the boxes, each under its
// page and ordinal, never a pointer into the form: every undo and redo goes through the document's
// operations. The ordinal recorded is the box's position in its page's list when the entry was made;
// orderIndex values may have gaps after removals, and putting a box back "before the box that now
// has that ordinal" would then misplace it, whereas positions are exact because entries are undone
// in reverse order of the edits.
//
// The document counts as unmodified exactly when the stack stands where the form was last saved
// (MarkSaved), not merely when it is empty: after saving and editing further, undoing everything
// leaves a form that differs from its file.
class UndoStack {
 public:
  // Records an edit of the boxes, which must be in doc: for deletions, moves, resizes and property
  // changes before the edit, for creations and pastes after it. Clears the redo side and marks the
  // document modified. False, nothing recorded, for an unknown action or when no box is in doc.
  bool Push(FormDocument& doc, int32_t action, const std::vector<Field*>& boxes);
  // Reverses the last edit, then renumbers the ordinals of the form. False when there is none.
  bool Undo(FormDocument& doc);
  // Makes the last undone edit again, until a Push forgets it. False when there is none.
  bool Redo(FormDocument& doc);
  bool CanUndo() const { return !undo_.empty(); }
  bool CanRedo() const { return !redo_.empty(); }

  // The form was saved: the current position is the one where it matches its file.
  void MarkSaved() { savedAt_ = undo_.size(); }
  // Forgets every entry (a form opened or closed, or a change the stack cannot reverse, such as a
  // renumbering of names). With matchesFile false the form differs from its file, and no undo or redo
  // from here can bring it back to it before the next save.
  void Clear(bool matchesFile = true);

 private:
  struct Copy {
    int32_t page;
    int32_t ordinal;  // position in the page's list
    std::unique_ptr<Field> box;
  };
  struct Entry {
    int32_t action;
    std::vector<Copy> boxes;  // by page, then ordinal
  };
  enum class Step { PutBack, TakeAway, RestoreRects, Replace };

  static Entry Apply(FormDocument& doc, const Entry& entry, Step step);
  void FollowSavePoint(FormDocument& doc) const;

  std::vector<Entry> undo_;
  std::vector<Entry> redo_;
  // Number of undo entries at the save point; none when the saved state can no longer be reached.
  std::optional<size_t> savedAt_ = 0;
};

}  // namespace quadrata
