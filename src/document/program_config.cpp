/*
 * Locates config.ini and applies it: [XML] keys go into the shared XML reader settings, the
 * interpreter sections go through the runners, and a non-empty [PATHS] TempRoot sets the work-file
 * root.
 */
#include "document/program_config.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "base/work_files.h"
#include "formats/xml/xml_config.h"
#include "runners/js_harness.h"
#include "runners/ruby_runner.h"

namespace quadrata {

std::string ProgramConfigPath() {
  if (const char* env = std::getenv("QUADRATA_CONFIG"); env && *env) return env;
  char buffer[PATH_MAX];
  // On failure config.ini is looked for in the current folder; readlink adds no terminator, so
  // only n bytes are used. Example: /opt/q/bin/quadrata gives /opt/q/bin/config.ini.
  ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  if (n <= 0) return "config.ini";
  std::string exe(buffer, static_cast<size_t>(n));
  size_t slash = exe.rfind('/');
  return (slash == std::string::npos ? std::string() : exe.substr(0, slash + 1)) + "config.ini";
}

void ApplyXmlConfig(const IniFile& ini) {
  FormXmlConfig& config = XmlConfig();
  if (ini.Has("XML", "DtdHost")) config.dtdHost = ini.Get("XML", "DtdHost");
  if (ini.Has("XML", "FormHost")) config.formHost = ini.Get("XML", "FormHost");
  // Absent keys keep the current values; FetchDtd is true for any nonzero number.
  config.fetchDtd = ini.GetInt("XML", "FetchDtd", config.fetchDtd ? 1 : 0) != 0;
  config.dtdPort = ini.GetInt("XML", "DtdPort", config.dtdPort);
  if (ini.Has("XML", "CaFile")) config.caFile = ini.Get("XML", "CaFile");
}

IniFile LoadProgramConfig() {
  IniFile ini;
  ini.LoadFile(ProgramConfigPath());
  ApplyXmlConfig(ini);
  ApplyRubyConfig(ini);
  ApplyNodeConfig(ini);
  if (ini.Has("PATHS", "TempRoot") && !ini.Get("PATHS", "TempRoot").empty())
    SetTempRoot(ini.Get("PATHS", "TempRoot"));
  return ini;
}

}  // namespace quadrata
