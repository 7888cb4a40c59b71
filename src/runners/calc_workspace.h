#pragma once

#include <string>
#include <string_view>

namespace quadrata {

// The editor launch configurations of a calc-editor workspace (.vscode/launch.json).
std::string_view RubyLaunchJson();  // for the program "main.rb"
std::string_view NodeLaunchJson();
// The Ruby configuration for a form: "main" in "main.rb" replaced by the form's base name.
std::string RubyLaunchJsonFor(const std::string& baseName);

// The fixed text of the node harness: TAMLIB with init(Args) and run().
std::string_view JsHarnessText();
// main.js for a form: the harness, then the lines that load <baseName>.js and run it.
std::string MainJsText(const std::string& baseName);

// Writes a calculation workspace into folder (which must exist): .vscode/launch.json, and for a
// JavaScript form base.js, profiles.js and main.js; then <baseName>.rb or .js holding script. Any
// earlier contents of the folder are removed first. scriptPath receives the script file's path.
// False when a file cannot be written or a resource cannot be read, and for a base name that is not
// one file name or, for JavaScript, is that of a support file (base, profiles, main).
bool WriteCalcWorkspace(const std::string& folder, const std::string& baseName, bool ruby,
                        const std::string& script, std::string& scriptPath);

// Deletes the files of a workspace folder and its .vscode subfolder; the folder itself stays.
void ClearCalcWorkspace(const std::string& folder);

}  // namespace quadrata
