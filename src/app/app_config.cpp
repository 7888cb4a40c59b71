#include "app/app_config.h"

#include <algorithm>

namespace quadrata {

namespace {

// The original read each value into a buffer of this many bytes, terminating zero included; a longer
// value arrived cut, and so it does here.
constexpr size_t kPathSize = 260;
constexpr size_t kUrlSize = 2000;
constexpr size_t kCredentialSize = 1024;

std::string Cut(std::string text, size_t bufferSize) {
  if (text.size() > bufferSize - 1) text.resize(bufferSize - 1);
  return text;
}

std::string Read(const IniFile& ini, const char* section, const char* key, size_t bufferSize) {
  return Cut(ini.Get(section, key), bufferSize);
}

// A path taken apart the way _splitpath takes it apart, with "/" the only separator. There are no
// drives here: an absolute path is what "has a drive" meant, and it always has a folder part too.
struct PathParts {
  std::string folder;  // up to and including the last "/"
  std::string name;
  std::string extension;  // from the last "." of the file name, the "." included
};

PathParts SplitPath(const std::string& path) {
  PathParts parts;
  size_t slash = path.rfind('/');
  size_t fileStart = slash == std::string::npos ? 0 : slash + 1;
  parts.folder = path.substr(0, fileStart);
  std::string file = path.substr(fileStart);
  size_t dot = file.rfind('.');
  parts.name = file.substr(0, dot);
  if (dot != std::string::npos) parts.extension = file.substr(dot);
  return parts;
}

bool IsRelativeToProgram(const std::string& value, const PathParts& parts) {
  return (!parts.folder.empty() && parts.folder[0] == '.') || (!value.empty() && parts.folder.empty());
}

// Tag content files named relatively live in the program's folder and are always ".xml" files.
std::string ResolveTagPath(const std::string& value, const std::string& programFolder) {
  PathParts parts = SplitPath(value);
  if (!IsRelativeToProgram(value, parts)) return value;
  return Cut(programFolder + parts.name + ".xml", kPathSize);
}

// The launcher keeps its own extension and, when written "./sub/name", its sub-folder of the program's
// folder (the first two characters of the folder part are dropped, whatever they are).
std::string ResolveLauncherPath(const std::string& value, const std::string& programFolder) {
  PathParts parts = SplitPath(value);
  if (!IsRelativeToProgram(value, parts)) return value;
  std::string folder = programFolder;
  if (!parts.folder.empty()) folder += parts.folder.substr(std::min<size_t>(2, parts.folder.size()));
  return Cut(folder + parts.name + parts.extension, kPathSize);
}

// The viewer value may be quoted and may name the viewer's folder rather than the program. Windows
// appended "\Acrobat.exe" to any value without ".exe"; a program here has no extension to look for,
// so this platform's rule is to append "/Acrobat.exe" only to a value that names a folder, that is one
// ending with "/".
std::string ResolveViewerPath(std::string value) {
  if (!value.empty() && value.front() == '"') value.erase(0, 1);
  if (!value.empty() && value.back() == '"') value.pop_back();
  if (!value.empty() && value.back() == '/') value += "Acrobat.exe";
  return Cut(value, kPathSize);
}

}  // namespace

AppConfig ReadAppConfig(const IniFile& ini, const std::string& programFolder,
                        const std::function<std::string(const std::string&)>& findOnPath) {
  AppConfig config;
  // The registry keys named here belong to outside products; without a registry the value itself is
  // the path. The parameters only ever went with a runtime that was found.
  config.formsRuntimePath = Read(ini, "OSTRELLO", "RegKey", kPathSize);
  if (!config.formsRuntimePath.empty()) config.formsRuntimeParams = Read(ini, "OSTRELLO", "Param", kPathSize);

  config.validationListPath = Read(ini, "VALIDATIONS", "Path", kPathSize);
  config.tagPath = ResolveTagPath(Read(ini, "TAGGING", "TagPath", kPathSize), programFolder);
  config.autoTagPath = ResolveTagPath(Read(ini, "TAGGING", "AutoTagPath", kPathSize), programFolder);
  config.interactiveFormsUrl = Read(ini, "InteractiveForms", "Url", kUrlSize);
  config.interactiveFormsLauncher =
      ResolveLauncherPath(Read(ini, "InteractiveForms", "LaunchIF", kPathSize), programFolder);
  config.interactiveFormsUsername = Read(ini, "InteractiveForms", "Username", kCredentialSize);
  config.interactiveFormsPassword = Read(ini, "InteractiveForms", "Password", kCredentialSize);
  config.pdfViewerPath = ResolveViewerPath(Read(ini, "ADOBE", "RegKey", kPathSize));
  config.rubyCommand = findOnPath ? Cut(findOnPath("ruby"), kPathSize) : std::string();
  config.sciteVersion = ini.Get("SCITE", "Version");
  config.changeLogHost = Read(ini, "CHANGELOG", "Host", kUrlSize);
  config.changeLogSandboxHost = Read(ini, "CHANGELOG", "SandboxHost", kUrlSize);
  return config;
}

}  // namespace quadrata
