#pragma once

#include <string>
#include <string_view>

namespace quadrata {

// The packed script resources the core carries: "BASE" (base.js), "PROFILES" (profiles.js) and
// "TEMPLATE" (template.js), each a password-protected zip holding that one member. Empty for another
// name.
std::string_view ScriptResourceArchive(const std::string& name);
// The member a resource's archive holds ("base.js" for "BASE"), or empty.
std::string ScriptResourceMember(const std::string& name);

// The text of a script resource; empty when it is missing or cannot be read.
std::string LoadScriptResource(const std::string& name);
// Writes a script resource to targetPath; true only when the whole member was written.
bool ExtractScriptResource(const std::string& name, const std::string& targetPath);

// Reads one member of a resource archive given as bytes: through a temporary "tam" file, with the
// form-file password unless the archive's first entry is stored unencrypted. False when the archive
// or the member cannot be read.
bool ReadScriptArchive(std::string_view archive, const std::string& member, std::string& text);

}  // namespace quadrata
