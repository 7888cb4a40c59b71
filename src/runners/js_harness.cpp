/*
 * Runs a JavaScript form script under node and stores the values it reports back into the form's
 * boxes. RunJsScript writes a temporary workspace through WriteCalcWorkspace, and RunJsWorkspace
 * starts node on its main.js with a copy of the shared NodeConfig. ParseDumpData then reads the
 * last DumpData block of standard output and turns each escaped name and value back into single
 * bytes. Boxes change only when node started, a block was read, "done" came after it, the run was
 * not stopped and the exit code was 0. The temporary folder is removed when RunJsScript returns.
 */
#include "runners/js_harness.h"

#include <dirent.h>
#include <stdlib.h>
#include <unistd.h>

#include "base/child_process.h"
#include "base/trace.h"
#include "base/work_files.h"
#include "runners/calc_workspace.h"

namespace quadrata {
namespace {

constexpr std::string_view kDumpStart = "#DumpData ";
constexpr std::string_view kDumpEnd = "#EndDumpData";
// The harness's script file; a fixed name that cannot meet base.js, profiles.js or main.js.
constexpr char kHarnessBaseName[] = "form";

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Undoes the escapes: a doubled backslash gives one, and backslash-x with two hex digits or
// backslash-u with four gives that code as one byte. Backslash-u00e9 gives byte 0xE9, while
// backslash-u20ac gives "?" and adds one to unrepresentable, which is only ever added to here.
// False for a backslash at the end, another escape letter, too few digits or a digit that is not
// hex.
bool Unescape(std::string_view text, std::string& out, int& unrepresentable) {
  out.clear();
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c != '\\') {
      out += c;
      continue;
    }
    if (i + 1 >= text.size()) return false;
    const char kind = text[++i];
    if (kind == '\\') {
      out += '\\';
      continue;
    }
    const size_t width = kind == 'x' ? 2 : kind == 'u' ? 4 : 0;
    // The digits sit at i+1 through i+width, so i+width must still lie inside the text.
    if (width == 0 || i + width >= text.size()) return false;
    unsigned code = 0;
    for (size_t k = 1; k <= width; ++k) {
      const int d = HexDigit(text[i + k]);
      if (d < 0) return false;
      code = code * 16 + static_cast<unsigned>(d);
    }
    i += width;
    if (code > 0xFF) {
      ++unrepresentable;
      out += '?';
    } else {
      out += static_cast<char>(code);
    }
  }
  return true;
}

// Removes a temporary workspace with everything the harness wrote into it.
class TempWorkspace {
 public:
  // On failure folder_ is emptied, so the destructor does nothing and RunJsScript gives up.
  TempWorkspace() {
    if (!MakeOwnedFolder(TempRoot(), folder_)) folder_.clear();
  }
  // The files go first because rmdir removes only an empty folder.
  ~TempWorkspace() {
    if (folder_.empty()) return;
    ClearCalcWorkspace(folder_);
    ::rmdir(folder_.c_str());
  }
  // Not copyable, because two owners would each remove the same folder.
  TempWorkspace(const TempWorkspace&) = delete;
  TempWorkspace& operator=(const TempWorkspace&) = delete;
  const std::string& Folder() const { return folder_; }

 private:
  std::string folder_;
};

// Example: "#DumpData 2\nA=1\nB=\x41\n#EndDumpData" (the last escape written with its backslash)
// gives the records (A, 1) and (B, A). The count has at most nine digits, so it cannot overflow.
// Each record splits at its first "=", which may not come first on the line, and the line after
// the records must be exactly #EndDumpData. On failure unrepresentable is left as it was.
bool ReadDumpBlock(std::string_view output, std::vector<std::pair<std::string, std::string>>& values,
                   int* unrepresentable) {
  values.clear();
  int lost = 0;
  // The last block at the start of a line: anything the calculations printed before it is not data.
  size_t start = std::string_view::npos;
  for (size_t at = output.find(kDumpStart); at != std::string_view::npos;
       at = output.find(kDumpStart, at + 1)) {
    if (at == 0 || output[at - 1] == '\n') start = at;
  }
  if (start == std::string_view::npos) return false;
  size_t lineEnd = output.find('\n', start);
  if (lineEnd == std::string_view::npos) return false;
  const std::string_view countText =
      output.substr(start + kDumpStart.size(), lineEnd - start - kDumpStart.size());
  if (countText.empty() || countText.size() > 9) return false;
  size_t count = 0;
  for (char c : countText) {
    if (c < '0' || c > '9') return false;
    count = count * 10 + static_cast<size_t>(c - '0');
  }
  size_t pos = lineEnd + 1;
  for (size_t n = 0; n < count; ++n) {
    lineEnd = output.find('\n', pos);
    if (lineEnd == std::string_view::npos) return false;
    const std::string_view line = output.substr(pos, lineEnd - pos);
    pos = lineEnd + 1;
    const size_t equals = line.find('=');
    if (equals == std::string_view::npos || equals == 0) return false;
    std::pair<std::string, std::string> record;
    if (!Unescape(line.substr(0, equals), record.first, lost) ||
        !Unescape(line.substr(equals + 1), record.second, lost)) {
      return false;
    }
    values.push_back(std::move(record));
  }
  lineEnd = output.find('\n', pos);
  if (output.substr(pos, lineEnd == std::string_view::npos ? std::string_view::npos : lineEnd - pos) !=
      kDumpEnd) {
    return false;
  }
  if (unrepresentable) *unrepresentable = lost;
  return true;
}

}  // namespace

// One configuration for the whole program: ApplyNodeConfig changes it, and each run takes a copy
// when it starts.
NodeConfig& CurrentNodeConfig() {
  static NodeConfig config;
  return config;
}

void ApplyNodeConfig(const IniFile& ini) {
  NodeConfig& config = CurrentNodeConfig();
  if (ini.Has("NODE", "Command") && !ini.Get("NODE", "Command").empty())
    config.command = ini.Get("NODE", "Command");
  // The current timeout is the default, so a missing key keeps it; a value below 1 is ignored.
  const int timeout = ini.GetInt("NODE", "TimeoutSeconds", config.timeoutSeconds);
  if (timeout >= 1) config.timeoutSeconds = timeout;
}

bool ParseDumpData(std::string_view output, std::vector<std::pair<std::string, std::string>>& values,
                   int* unrepresentable) {
  if (ReadDumpBlock(output, values, unrepresentable)) return true;
  // ReadDumpBlock may fail after pushing some records, so they are dropped here to keep values
  // empty on failure.
  values.clear();
  return false;
}

bool RunJsWorkspace(const std::string& folder, JsRunReport& report) {
  report = JsRunReport();
  const NodeConfig config = CurrentNodeConfig();
  ChildOptions options;
  options.folder = folder;
  options.timeoutSeconds = config.timeoutSeconds;
  ChildResult run = RunChildProcess({config.command, folder + "/main.js"}, options);
  report.started = run.started;
  // Hitting the output limit is reported as a timeout too; the output collected until then is
  // still parsed.
  report.timedOut = run.timedOut || run.outputLimit;
  report.exitStatus = run.exitStatus;
  report.out = std::move(run.out);
  report.err = std::move(run.err);
  if (!report.started) {
    Trace("node: \"" + config.command + "\" could not be started\n");
    return false;
  }
  report.dumped = ParseDumpData(report.out, report.values, &report.unrepresentable);
  const size_t doneAt = report.out.rfind("\ndone\n");
  // The done line must come after the last #EndDumpData, so a "done" printed before the values
  // does not count.
  report.done = report.dumped && doneAt != std::string::npos && report.out.rfind(kDumpEnd) < doneAt;
  return report.dumped && report.done && !report.timedOut && report.exitStatus == 0;
}

bool RunJsScript(FormDocument& doc, const std::string& script, JsRunReport* report) {
  JsRunReport local;
  // Without a report from the caller a local one is filled, so the code below uses r in both
  // cases.
  JsRunReport& r = report ? *report : local;
  r = JsRunReport();
  TempWorkspace workspace;
  std::string scriptPath;
  if (workspace.Folder().empty() ||
      !WriteCalcWorkspace(workspace.Folder(), kHarnessBaseName, false, script, scriptPath)) {
    return false;
  }
  if (!RunJsWorkspace(workspace.Folder(), r)) return false;
  // Records are applied in order, so a name dumped twice leaves its later value in the box.
  for (const auto& [name, value] : r.values) {
    if (Field* box = doc.FindBox(name)) doc.SetBoxData(box, value);
  }
  return true;
}

}  // namespace quadrata
