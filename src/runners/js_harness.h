#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/ini_file.h"
#include "model/form_document.h"

namespace quadrata {

// How node is started for the harness: config.ini [NODE] Command and TimeoutSeconds.
struct NodeConfig {
  std::string command = "node";  // the program; without a slash it is looked up on PATH
  int timeoutSeconds = 10;       // a run still going after this long is killed
};

NodeConfig& CurrentNodeConfig();
// Takes [NODE] Command and [NODE] TimeoutSeconds when present; a timeout below 1 keeps the current one.
void ApplyNodeConfig(const IniFile& ini);

// What one harness run did.
struct JsRunReport {
  bool started = false;   // node started
  bool timedOut = false;  // stopped at the time limit (or for printing too much)
  bool dumped = false;    // a complete DumpData block was read
  bool done = false;      // the harness reached its end ("done")
  int exitStatus = -1;
  std::vector<std::pair<std::string, std::string>> values;  // the block's records, in order
  int unrepresentable = 0;  // characters outside ISO-8859-1 in the values, each stored as "?"
  std::string out;
  std::string err;
};

// Reads the last DumpData block of the harness's output (the format is described in base.js):
// the records in order, names and values turned back into ISO-8859-1 bytes. False when there is no
// complete, well-formed block. unrepresentable counts characters above 0xFF, each given as "?".
bool ParseDumpData(std::string_view output, std::vector<std::pair<std::string, std::string>>& values,
                   int* unrepresentable = nullptr);

// Runs "node main.js" in a workspace folder written by WriteCalcWorkspace and reads the values back.
// True when the harness ran to its end and its values were read.
bool RunJsWorkspace(const std::string& folder, JsRunReport& report);

// Runs a full JavaScript script (BuildJsScript with full data) in a temporary workspace and stores
// the values it reports into the boxes of the same names; names without a box are passed over. True
// when the values were read; the boxes are untouched otherwise.
bool RunJsScript(FormDocument& doc, const std::string& script, JsRunReport* report = nullptr);

}  // namespace quadrata
