/*
 * Runs a Ruby form script through an outside interpreter and stores the name/value records it
 * prints into the boxes of those names. RunRubyProcess splits the configured command and finds the
 * interpreter on the program's PATH. It puts a private folder holding Win32API.rb on the
 * interpreter's load path and feeds the script on standard input. ParseRubyRecords cuts the
 * combined output into records. RunRubyScript adds a line printing done, runs the script again
 * while the output lacks "done" up to a depth limit, and applies records only from a run whose
 * output has it.
 */
#include "runners/ruby_runner.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "base/child_process.h"
#include "base/trace.h"
#include "base/work_files.h"

namespace quadrata {

extern const std::string_view kWin32ApiRuby;

namespace {

// Added after the script so that a run reaching its end prints done on a line of its own.
constexpr std::string_view kDoneLine = "print \"\\ndone\\n\"";
// A run without done is repeated while depth is below this: from depth 0 that is up to eleven
// runs, from depth 7 up to four.
constexpr int kMaxDepth = 10;
constexpr size_t kMaxNameLength = 4095;

// Splits a command line into words at blanks; double quotes group blanks into a word.
std::vector<std::string> SplitCommand(const std::string& command) {
  std::vector<std::string> words;
  std::string word;
  bool inWord = false, quoted = false;
  // Quote characters are dropped and only switch the grouping: "/opt/my ruby/ruby" -w, with its
  // quotes, gives the words /opt/my ruby/ruby and -w. A run of blanks gives no empty word, but an
  // empty pair of quotes does, because it sets inWord.
  for (char c : command) {
    if (c == '"') {
      quoted = !quoted;
      inWord = true;
    } else if (!quoted && (c == ' ' || c == '\t')) {
      if (inWord) words.push_back(word);
      word.clear();
      inWord = false;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(word);
  return words;
}

// A private folder holding Win32API.rb for the interpreter's load path; removed with the object.
class LoadPathFolder {
 public:
  // If MakeOwnedFolder fails, folder_ and file_ stay empty, so Ok is false and the destructor
  // removes nothing.
  LoadPathFolder() {
    if (!MakeOwnedFolder(TempRoot(), folder_)) return;
    file_ = folder_ + "/Win32API.rb";
    // O_EXCL refuses a file that is already there, O_CLOEXEC keeps the descriptor out of the
    // interpreter, and mode 0600 gives access to the owner only.
    int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return;
    size_t done = 0;
    // write may take fewer bytes than asked or be interrupted, so the loop writes the rest and
    // retries after EINTR. A zero return or any other error ends it.
    while (done < kWin32ApiRuby.size()) {
      ssize_t n = ::write(fd, kWin32ApiRuby.data() + done, kWin32ApiRuby.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    // Ok only when every byte was written and close succeeded, so the interpreter never loads a
    // partial file.
    ok_ = ::close(fd) == 0 && done == kWin32ApiRuby.size();
  }
  // The file goes first because rmdir removes only an empty folder.
  ~LoadPathFolder() {
    if (!file_.empty()) ::unlink(file_.c_str());
    if (!folder_.empty()) ::rmdir(folder_.c_str());
  }
  LoadPathFolder(const LoadPathFolder&) = delete;
  LoadPathFolder& operator=(const LoadPathFolder&) = delete;

  bool Ok() const { return ok_; }
  const std::string& Path() const { return folder_; }

 private:
  std::string folder_, file_;
  bool ok_ = false;
};

}  // namespace

RubyConfig& CurrentRubyConfig() {
  static RubyConfig config;
  return config;
}

void ApplyRubyConfig(const IniFile& ini) {
  RubyConfig& config = CurrentRubyConfig();
  if (ini.Has("RUBY", "Command") && !ini.Get("RUBY", "Command").empty())
    config.command = ini.Get("RUBY", "Command");
  // An absent key gives back the current timeout, and a value below 1 is ignored, so either way
  // the setting stays as it was.
  int timeout = ini.GetInt("RUBY", "TimeoutSeconds", config.timeoutSeconds);
  if (timeout >= 1) config.timeoutSeconds = timeout;
}

RubyProcessResult RunRubyProcess(std::string_view script) {
  RubyProcessResult result;
  // A copy, so this run keeps its settings even if ApplyRubyConfig changes the shared ones
  // meanwhile.
  const RubyConfig config = CurrentRubyConfig();
  std::vector<std::string> words = SplitCommand(config.command);
  // The interpreter is found here, on our own PATH, so the child needs no PATH in its environment.
  std::string executable = words.empty() ? std::string() : FindProgram(words[0]);
  if (executable.empty()) {
    Trace("ruby: no interpreter found for \"" + config.command + "\"\n");
    return result;
  }
  LoadPathFolder loadPath;
  if (!loadPath.Ok()) return result;

  // -Kn reads the script as bytes: box values are ISO-8859-1 and would not parse as UTF-8.
  std::vector<std::string> args = {executable, "-I", loadPath.Path(), "-Kn"};
  // Options from the configured command come after the fixed ones; words is not empty here,
  // because an interpreter was found.
  args.insert(args.end(), words.begin() + 1, words.end());
  ChildOptions options;
  options.environment = {"BHI=VHJGKWMS"};
  options.timeoutSeconds = config.timeoutSeconds;
  options.input = script;
  options.joinErrorToOutput = true;
  ChildResult run = RunChildProcess(args, options);
  result.started = run.started;
  // When both limits are reported, the time limit is the one recorded.
  result.stop = run.timedOut ? RubyStop::TimeLimit : run.outputLimit ? RubyStop::OutputLimit : RubyStop::None;
  result.exitStatus = run.exitStatus;
  result.output = std::move(run.out);
  return result;
}

// Example: "warn\nA" 0x02 "1" 0x03 "\tB" 0x02 "2" gives (A, 1) and (B, 2). The text before the
// last line end is cut from the first name, and a value with no 0x03 runs to the end of the output
// and ends the scan.
std::vector<std::pair<std::string, std::string>> ParseRubyRecords(std::string_view output) {
  std::vector<std::pair<std::string, std::string>> records;
  size_t pos = 0;
  while (pos < output.size()) {
    while (pos < output.size() && (output[pos] == '\t' || output[pos] == '\n' || output[pos] == '\r')) ++pos;
    size_t separator = output.find('\x02', pos);
    // With no separator left, nothing that remains is a record.
    if (separator == std::string_view::npos) break;
    std::string_view name = output.substr(pos, separator - pos);
    // A box name holds no line end: what precedes the last one is other output (a warning written to
    // standard error, a print without a box name) and not part of the record.
    size_t cut = name.find_last_of("\t\r\n\x03");
    if (cut != std::string_view::npos) name.remove_prefix(cut + 1);
    // Longer names are cut to kMaxNameLength bytes.
    if (name.size() > kMaxNameLength) name = name.substr(0, kMaxNameLength);
    size_t end = output.find('\x03', separator + 1);
    std::string_view value = output.substr(
        separator + 1, end == std::string_view::npos ? std::string_view::npos : end - separator - 1);
    records.emplace_back(std::string(name), std::string(value));
    if (end == std::string_view::npos) break;
    pos = end + 1;
  }
  return records;
}

bool RunRubyScript(FormDocument& doc, const std::string& script, int depth, RubyRunReport* report) {
  std::string text;
  // The newline before the done line keeps it off the script's last line, where a trailing comment
  // would swallow it.
  text.reserve(script.size() + kDoneLine.size() + 2);
  text += script;
  text += '\n';
  text += kDoneLine;
  text += '\n';
  for (;; ++depth) {
    RubyProcessResult run = RunRubyProcess(text);
    // Every field except runs is overwritten, so the report describes the last run and counts all
    // of them.
    if (report) {
      ++report->runs;
      report->started = run.started;
      report->stop = run.stop;
      report->done = false;
      report->lastOutput = run.output;
    }
    if (!run.started) return false;
    // A stopped run is not repeated and changes no box, yet the call returns true; false is kept
    // for an interpreter that did not start.
    if (run.stop != RubyStop::None) {
      Trace(run.stop == RubyStop::TimeLimit ? "ruby: run stopped at the time limit\n"
                                            : "ruby: run stopped at the output limit\n");
      return true;
    }
    // Without "done" the same text runs again with depth one higher; once depth reaches kMaxDepth
    // the call returns true with no box changed.
    if (run.output.find("done") == std::string::npos) {
      if (depth < kMaxDepth) continue;
      return true;
    }
    if (report) report->done = true;
    for (auto& [name, value] : ParseRubyRecords(run.output)) {
      // Records whose name is not in the name index, or whose entry has no box, are skipped and
      // left out of the report. A later record for the same name overwrites an earlier one.
      auto entry = doc.Names().find(name);
      if (entry == doc.Names().end() || !entry->second.box) continue;
      doc.SetBoxData(entry->second.box, value);
      if (report) report->values.emplace_back(name, std::move(value));
    }
    return true;
  }
}

}  // namespace quadrata
