#pragma once

#include "model/form_document.h"

namespace quadrata {

// The script layer's two meeting points with the form file container.

// After a form's boxes are read: takes the designer's calculations out of the stored scripts,
// marks calculated boxes, and brings the stored scripts to what the next save would write.
// True when a stored script changed (the opener then saves at once).
bool NormalizeScriptsOnOpen(FormDocument& doc);

// What saving does to each stored script. "Changed": the stored script differs from the one before
// the save (store it). "Empty": it changed to the empty text (delete the member).
struct ScriptSaveResult {
  bool rubyChanged = false;
  bool rubyEmpty = false;
  bool jsChanged = false;
  bool jsEmpty = false;
};

// Before a save: rebuilds the stored script of the form's own language from the boxes and the
// calculations, and reports which stored scripts changed or became empty.
ScriptSaveResult RegenerateScriptsOnSave(FormDocument& doc);

// After a save went through: the form file now holds the stored scripts as they are.
void MarkScriptsStored(FormDocument& doc);

// A JavaScript form is one whose stored JavaScript script is not empty; every other form is a Ruby form.
inline bool IsJavaScriptForm(const FormDocument& doc) { return !doc.JsScript().empty(); }

}  // namespace quadrata
