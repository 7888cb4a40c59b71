#include "scripts/form_scripts.h"

namespace quadrata {

// Until the script builders land the stored scripts are carried as they were read.
bool NormalizeScriptsOnOpen(FormDocument& /*doc*/) { return false; }

ScriptSaveResult RegenerateScriptsOnSave(FormDocument& /*doc*/) { return {}; }

}  // namespace quadrata
