#pragma once

#include <map>
#include <string>

#include "base/result.h"
#include "model/form_document.h"
#include "model/pdf_engine.h"

namespace quadrata {

// Result codes of UpdateSchema.
enum SchemaUpdateResult : int {
  kSchemaUpdated = 0,
  kSchemaOpenFailed = 1,  // the form file could not be opened as a form
  kSchemaSaveFailed = 2,  // the converted form could not be written; the file is as it was
};

// Converts the form file at path in place from old box names ("box%i") to new ones ("box%i_%i",
// numbered per page in list order). The counter box and company-identifier boxes keep their names.
// Each renamed box records its old name as its previous name, and the stored scripts follow the
// new names. The file is replaced only by a whole new archive. Shows no message.
// When the converted form cannot be saved, saved (if given) says why.
int UpdateSchema(const std::string& path, PdfEngine& pdf, Status* saved = nullptr);

// The renames UpdateSchema makes in doc (old name -> new name), applied to the boxes and the
// name index. Exposed for the tests.
std::map<std::string, std::string> RenameOldStyleBoxes(FormDocument& doc);

// The stored scripts and the designer's calculations follow renamed boxes (old name -> new name).
void RenameInScripts(FormDocument& doc, const std::map<std::string, std::string>& names);

// Rewrites every whole identifier of script that the map names (also behind "_override_").
std::string RenameScriptIdentifiers(const std::string& script,
                                    const std::map<std::string, std::string>& names);

// The schema-update command: saves the open form, converts its file, opens it again and writes the
// rename list "<form reference>_map.csv" beside it. With a path, converts that file only. Shows
// "An error occurred during the schema conversion." when the conversion fails. True on success;
// writtenList, when given, receives the rename list's path when one was written; saved, when given,
// the outcome of the save that failed (the open form's, or the converted file's).
bool UpdateFormSchema(FormDocument& doc, PdfEngine& pdf, const std::string& path = "",
                      std::string* writtenList = nullptr, Status* saved = nullptr);

}  // namespace quadrata
