#pragma once

#include <string>

namespace quadrata {

// How the program was started; it picks the work folders the outside tools use.
enum class RunMode { Normal, Debug, Sandbox, Train };

// The folder that stands for every temporary and work folder of the program: [PATHS] TempRoot of
// config.ini, else the system's temporary folder. Always ends with "/".
std::string TempRoot();
void SetTempRoot(const std::string& folder);

RunMode CurrentRunMode();
void SetRunMode(RunMode mode);

// Makes a new empty file named "tam..." in the temporary folder; false when none can be made.
bool MakeWorkFile(std::string& path);

// The work folder of the run mode under the temporary folder ("work/", "workdebug/", ...), and the
// same with "-CON" for the outside tools.
std::string WorkFolder(RunMode mode);
std::string WorkFolderCon(RunMode mode);

// Whole-file helpers that report failure instead of throwing.
bool WriteWholeFile(const std::string& path, const std::string& bytes);
bool ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace quadrata
