#pragma once

#include <string>

#include "base/result.h"
#include "model/form_document.h"

namespace quadrata::cli {

// A form file opened for one subcommand exactly as the designer opens it (saved at once when
// opening changed it), closed again, work files and all, when the object goes.
class CliForm {
 public:
  CliForm();
  ~CliForm();
  CliForm(const CliForm&) = delete;
  CliForm& operator=(const CliForm&) = delete;

  // Opens the form; on failure the message has gone to stderr and the exit code is returned.
  // Returns kExitOk when the form is open. When opening changed the form but it could not be saved,
  // that is reported on stderr and the form stays open, changed.
  int Open(const std::string& path);

  FormDocument doc;
};

// "Error saving file: PATH" and, on a line of its own, why the save failed; to stderr.
void ReportSaveFailure(const Status& saved, const std::string& path);

// Lower-case letters for a box kind: "text", "barcode", "cid".
const char* KindName(const Field& box);

}  // namespace quadrata::cli
