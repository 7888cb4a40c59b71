#pragma once

#include <string>

#include "model/form_document.h"

namespace quadrata {

// Writes the calculation editor's workspace for the form into `folder` (which must exist): the full
// script of the form's own language, named after the form, with the launch configuration and, for a
// JavaScript form, the files that run it under node. `scriptPath` receives the script's path. False
// when the workspace cannot be written.
bool WriteCalcEditorWorkspace(FormDocument& doc, const std::string& folder, std::string& scriptPath);

// What became of a script file the editor saved.
enum class EditedScript {
  Taken,       // the form now holds it, and counts as changed
  Unreadable,  // the file could not be read; the form is as it was
  NotAScript,  // neither ".rb" nor ".js"; nothing was done
  Empty        // an empty file, as an editor leaves it for a moment while it writes; nothing was done
};

// Takes a saved script back into the form: a JavaScript file is normalised (the generated regions
// stripped, calculated boxes marked) and stored; a Ruby file is stored and its calculations taken out.
EditedScript TakeBackEditedScript(FormDocument& doc, const std::string& path);

}  // namespace quadrata
