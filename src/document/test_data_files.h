#pragma once

#include <string>

#include "model/form_document.h"
#include "runners/ruby_runner.h"

namespace quadrata {

// Writes the test-data file: one line per filled box, "I" for input and "O" for output, the name
// without its first three characters, a comma and the data in double quotes. Runs the form's Ruby
// calculations first when it has any. False when the file cannot be written.
bool SaveTestData(FormDocument& doc, const std::string& path, RubyRunReport* report = nullptr);

// Sets box data from "name=value" lines. False when the file cannot be read; lines that name no box
// are passed over.
bool LoadTestData(FormDocument& doc, const std::string& path);

// Writes "OLD,NEW" and one "orig_ref,name" line per renamed box; writes nothing when no box carries
// a previous name. False when the file cannot be written.
bool WriteRenameList(const FormDocument& doc, const std::string& path);

}  // namespace quadrata
