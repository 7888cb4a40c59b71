#pragma once

#include <string>

#include "base/ini_file.h"

namespace quadrata {

// The path of config.ini: $QUADRATA_CONFIG when set, else config.ini beside the running program.
std::string ProgramConfigPath();

// Reads config.ini (a missing file leaves every default) and applies the sections the core uses:
// [XML] for the DTD, [RUBY] and [NODE] for the interpreters, [PATHS] for the temporary folder. Returns the
// parsed file for the callers that read further sections.
IniFile LoadProgramConfig();
void ApplyXmlConfig(const IniFile& ini);

}  // namespace quadrata
