/*
 * Builds the folder that the calc editor opens for a form. It holds a launch configuration under
 * .vscode and the form's script, and for JavaScript also base.js, profiles.js and a main.js that
 * puts the harness before the lines that load and run the script. WriteCalcWorkspace empties the
 * folder through ClearCalcWorkspace, then writes the files one after another and stops at the
 * first that fails.
 */
#include "runners/calc_workspace.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

#include "base/work_files.h"
#include "scripts/script_resources.h"

namespace quadrata {
namespace {

constexpr std::string_view kRubyLaunch =
    "{\n"
    "\t\"version\": \"0.2.0\",\n"
    "\t\"configurations\": [\n"
    "\t{\n"
    "\t\t\"name\": \"Debug Local File\",\n"
    "\t\t\"type\": \"Ruby\",\n"
    "\t\t\"request\": \"launch\",\n"
    "\t\t\"cwd\": \"${workspaceRoot}\",\n"
    "\t\t\"program\": \"${workspaceRoot}/main.rb\",\n"
    "\t}\n"
    "\t]\n"
    "}\n";

constexpr std::string_view kNodeLaunch =
    "{\n"
    "\t\"version\": \"0.2.0\",\n"
    "\t\"configurations\": [\n"
    "\t{\n"
    "\t\t\"name\": \"Debug Local File\",\n"
    "\t\t\"type\": \"node\",\n"
    "\t\t\"request\": \"launch\",\n"
    "\t\t\"program\": \"${workspaceRoot}/main.js\",\n"
    "\t}\n"
    "\t]\n"
    "}\n";

// Every file is read as latin1 so that the form's single-byte text reaches the script unchanged. The
// eval pass runs inside load(): its declarations stay local, and the global ones of the first pass
// are those that run() uses.
constexpr std::string_view kHarness = R"(var TAMLIB = TAMLIB || (function () {
	var fs = require("fs");
	var vm = require("vm");
	var path = require("path");
	var args;

	function load(file) {
		var code = fs.readFileSync(file, "latin1");
		vm.runInThisContext(code, { filename: file });
		eval(code);
	}

	return {
		init: function (Args) {
			args = Args;
			load(path.join(__dirname, "base.js"));
			// ***** Profile Classes ***** 
			load(path.join(__dirname, "profiles.js"));
			load(args);
		},
		run: function () {
			RIVarad.CalculationModule.refreshCalculations();
			var uid = RIVarad.StorageManager.getCurrentFormInstanceId();
			var fa = RIVarad.CalculationModule.getFieldAttributes();
			RIVarad.StorageManager.DumpData(uid, 2, fa);
			console.log("done");
		}
	};
}());
)";

// An existing entry counts as success, so a workspace used before can be written again.
bool MakeFolder(const std::string& path) { return ::mkdir(path.c_str(), 0700) == 0 || errno == EEXIST; }

// Deletes the files and links that sit directly in folder and leaves subfolders alone. A folder
// that cannot be opened is passed over without a report.
void RemoveFilesIn(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (dir == nullptr) return;
  // Names are gathered first and deleted once the stream is closed. If entries were removed while
  // readdir is walking the folder, it would be unspecified whether later entries are still
  // returned.
  std::vector<std::string> names;
  while (dirent* entry = ::readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(dir);
  for (const std::string& name : names) {
    const std::string path = folder + "/" + name;
    struct stat info;
    // lstat rather than stat: a link is removed itself, and a link to a folder is not taken for a
    // folder.
    if (::lstat(path.c_str(), &info) == 0 && !S_ISDIR(info.st_mode)) ::unlink(path.c_str());
  }
}

}  // namespace

std::string_view RubyLaunchJson() { return kRubyLaunch; }
std::string_view NodeLaunchJson() { return kNodeLaunch; }

// Replaces the four characters "main" of the first "main.rb", so baseName "form1" gives the
// program "${workspaceRoot}/form1.rb".
std::string RubyLaunchJsonFor(const std::string& baseName) {
  std::string text(kRubyLaunch);
  const std::string program = "main.rb";
  size_t at = text.find(program);
  text.replace(at, 4, baseName);
  return text;
}

std::string_view JsHarnessText() { return kHarness; }

// For baseName "form" the harness is followed by TAMLIB.init(__dirname + '/form.js'); and
// TAMLIB.run(); each on its own line, so the script is found next to main.js whatever the working
// folder.
std::string MainJsText(const std::string& baseName) {
  return std::string(kHarness) + "\nTAMLIB.init(__dirname + '/" + baseName + ".js');\nTAMLIB.run();";
}

void ClearCalcWorkspace(const std::string& folder) {
  RemoveFilesIn(folder + "/.vscode");
  ::rmdir((folder + "/.vscode").c_str());
  RemoveFilesIn(folder);
}

bool WriteCalcWorkspace(const std::string& folder, const std::string& baseName, bool ruby,
                        const std::string& script, std::string& scriptPath) {
  // Cleared at the start so that a failed call leaves no earlier path in scriptPath.
  scriptPath.clear();
  // A base name is one file name: a slash would put the script outside the workspace.
  if (baseName.empty() || baseName.find('/') != std::string::npos || baseName == "." || baseName == "..") {
    return false;
  }
  // A JavaScript form named like a support file would overwrite it with its script.
  if (!ruby && (baseName == "base" || baseName == "profiles" || baseName == "main")) return false;
  // Clearing first keeps files of an earlier form, such as a script under another base name, out
  // of the new workspace.
  ClearCalcWorkspace(folder);
  if (!MakeFolder(folder + "/.vscode")) return false;
  if (!WriteWholeFile(folder + "/.vscode/launch.json",
                      ruby ? RubyLaunchJsonFor(baseName) : std::string(kNodeLaunch))) {
    return false;
  }
  // Only JavaScript needs the support files and main.js; a Ruby workspace holds just launch.json
  // and the script.
  if (!ruby) {
    if (!ExtractScriptResource("BASE", folder + "/base.js") ||
        !ExtractScriptResource("PROFILES", folder + "/profiles.js") ||
        !WriteWholeFile(folder + "/main.js", MainJsText(baseName))) {
      return false;
    }
  }
  const std::string path = folder + "/" + baseName + (ruby ? ".rb" : ".js");
  if (!WriteWholeFile(path, script)) return false;
  // Set only after the last write, so a non-empty scriptPath means every file was written.
  scriptPath = path;
  return true;
}

}  // namespace quadrata
