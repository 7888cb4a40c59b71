#pragma once

#include <functional>
#include <string>

#include "base/ini_file.h"

namespace quadrata {

// The paths of outside tools and services, read once from config.ini at start and never re-read.
// Each field holds at most what the original's fixed-size buffer held (see ReadAppConfig).
struct AppConfig {
  std::string formsRuntimePath;          // [OSTRELLO] RegKey
  std::string formsRuntimeParams;        // [OSTRELLO] Param
  std::string validationListPath;        // [VALIDATIONS] Path
  std::string tagPath;                   // [TAGGING] TagPath
  std::string autoTagPath;               // [TAGGING] AutoTagPath
  std::string interactiveFormsUrl;       // [InteractiveForms] Url
  std::string interactiveFormsLauncher;  // [InteractiveForms] LaunchIF
  std::string interactiveFormsUsername;  // [InteractiveForms] Username
  std::string interactiveFormsPassword;  // [InteractiveForms] Password
  std::string pdfViewerPath;             // [ADOBE] RegKey
  std::string rubyCommand;               // the Ruby interpreter found on the search path
  std::string sciteVersion;              // [SCITE] Version, the calculation editor's required version
  std::string changeLogHost;             // [CHANGELOG] Host
  std::string changeLogSandboxHost;      // [CHANGELOG] SandboxHost, for the debug, sandbox and train modes
};

// Fills the record from `ini`. `programFolder` is the folder of the running program, ending with "/";
// relative tag and launcher paths are resolved against it. `findOnPath` gives the full path of a
// program found on the executable search path, or "" (FindProgram of base/child_process.h in the
// program, a fake in tests).
AppConfig ReadAppConfig(const IniFile& ini, const std::string& programFolder,
                        const std::function<std::string(const std::string&)>& findOnPath);

}  // namespace quadrata
