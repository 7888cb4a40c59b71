#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ini_file.h"
#include "model/form_document.h"

namespace quadrata {

// How the Ruby interpreter is started: config.ini [RUBY] Command and TimeoutSeconds.
struct RubyConfig {
  // The interpreter and any options of its own, split at blanks (double quotes group a word). A first
  // word without a slash is looked up on the program's PATH.
  std::string command = "ruby";
  int timeoutSeconds = 10;  // a run still going after this long is killed
};

RubyConfig& CurrentRubyConfig();
// Takes [RUBY] Command and [RUBY] TimeoutSeconds when present; a timeout below 1 keeps the current one.
void ApplyRubyConfig(const IniFile& ini);

// Why a run was ended by us rather than by the interpreter.
enum class RubyStop { None, TimeLimit, OutputLimit };

// One run of the interpreter over a script given on its standard input.
struct RubyProcessResult {
  bool started = false;
  RubyStop stop = RubyStop::None;
  int exitStatus = -1;  // the exit code, or -1 when the interpreter was ended by a signal
  std::string output;   // standard output and standard error as they came
};

// Runs the configured interpreter with the script on standard input, standard error joined to the
// output, and an environment holding nothing but BHI=VHJGKWMS. The Win32API stand-in is put on
// the interpreter's load path. The script is written while the output is read, so neither side can
// fill a pipe and wait for the other.
RubyProcessResult RunRubyProcess(std::string_view script);

// The records a script printed: name 0x02 value 0x03, in output order. Text that is not a record
// (warnings, messages on standard error) before a name is passed over.
std::vector<std::pair<std::string, std::string>> ParseRubyRecords(std::string_view output);

// What RunRubyScript did, for callers that report it.
struct RubyRunReport {
  int runs = 0;
  bool started = false;  // the last run's interpreter started
  bool done = false;     // the last run reached the end of the script
  RubyStop stop = RubyStop::None;
  std::vector<std::pair<std::string, std::string>> values;  // records applied to boxes, in order
  std::string lastOutput;
};

// Runs the script and stores the values it prints into the boxes of the same names. A run whose
// output lacks "done" is repeated until depth reaches 10 (eleven runs from depth 0); a run we
// stopped (time or output limit) is not repeated. False only when the interpreter could not be
// started.
bool RunRubyScript(FormDocument& doc, const std::string& script, int depth = 0,
                   RubyRunReport* report = nullptr);

}  // namespace quadrata
