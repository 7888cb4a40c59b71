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

// Every scratch file this program makes, in the temporary folder or beside a form being saved, is
// named "tam<process id>-XXXXXX" (optionally with an extension), so that it is known as ours and as
// belonging to one process. A process killed in the middle of a save leaves such files behind.

// Creates a new file so named in `folder` (with or without a trailing "/") and gives its descriptor,
// open for reading and writing, or -1 with errno set.
int MakeOwnedFile(const std::string& folder, std::string& path);

// Creates a new private folder so named under `parent`; false when none can be made.
bool MakeOwnedFolder(const std::string& parent, std::string& path);

// True when `fileName` is a scratch file name of this program; `pid` is then the process it belongs to.
bool IsOwnedFileName(const std::string& fileName, long& pid);

// Deletes the scratch files and folders in `folder` whose process is no longer running, and gives how
// many went. Those of a running process, this one included, are never touched.
int RemoveOrphanedFiles(const std::string& folder);

// The work folder of the run mode under the temporary folder ("work/", "workdebug/", ...), and the
// same with "-CON" for the outside tools.
std::string WorkFolder(RunMode mode);
std::string WorkFolderCon(RunMode mode);
// The run mode's own folder under the temporary folder ("quadrata/", "quadratadebug/", ...), where the
// designer looks for override PDFs.
std::string RunModeWorkFolder(RunMode mode);
// What the run mode adds to a folder name: "", "debug", "sandbox" or "train".
std::string RunModeSuffix(RunMode mode);

// True when `name` can be used as one file name inside a folder: not empty, not "." or "..", no "/" or
// "\\", no control characters, at most 200 bytes. Names taken from a form's content must pass this
// before a path is built from them, so that no form can make us write outside the folder meant.
bool IsPlainFileName(const std::string& name);

// Whole-file helpers that report failure instead of throwing.
bool WriteWholeFile(const std::string& path, const std::string& bytes);
bool ReadWholeFile(const std::string& path, std::string& bytes);

}  // namespace quadrata
