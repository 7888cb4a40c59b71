/*
 * Runs a Ruby calculation script in a child interpreter and copies the values it prints into the
 * form's boxes. RunRubyScript appends a final print of "done" and passes the text to
 * RunRubyProcess. That resolves the configured command on PATH, puts a folder holding Win32API.rb
 * on the load path, feeds the script to standard input and collects standard output until the
 * child ends or a time or output limit stops it. ParseRubyRecords then splits the output into name
 * and value records. Every run copies the configuration that ApplyRubyConfig sets.
 */
#include "scripts/ruby_runner.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "formats/work_files.h"
#include "model/trace.h"

namespace quadrata {

// The text of Win32API.rb that LoadPathFolder writes for each run.
extern const std::string_view kWin32ApiRuby;

namespace {

// Appended after the script; RunRubyScript treats the run as complete when "done" occurs anywhere
// in the output.
constexpr std::string_view kDoneLine = "print \"\\ndone\\n\"";
// Bounds the reruns when "done" is missing: starting at depth 0, the script runs at depths 0
// through 10, so at most 11 times.
constexpr int kMaxDepth = 10;
constexpr size_t kMaxNameLength = 4095;
// A script printing without end is stopped here rather than left to fill the memory.
constexpr size_t kOutputLimit = 64u << 20;

// Splits a command line into words at blanks; double quotes group blanks into a word.
std::vector<std::string> SplitCommand(const std::string& command) {
  std::vector<std::string> words;
  std::string word;
  // A quote toggles grouping and is dropped, so ruby "-e x" -w gives ruby, -e x and -w.
  bool inWord = false, quoted = false;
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

bool IsExecutableFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The interpreter is found here, on our own PATH, so the child needs no PATH in its environment.
std::string ResolveExecutable(const std::string& name) {
  if (name.empty()) return {};
  // A name holding a slash is checked as given and never searched on PATH.
  if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : std::string();
  const char* env = std::getenv("PATH");
  std::string path = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  for (;;) {
    size_t colon = path.find(':', start);
    std::string folder = path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    // An empty PATH entry stands for the current folder: with /usr/bin::/bin, ./ruby is tried
    // second.
    std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
    if (colon == std::string::npos) return {};
    start = colon + 1;
  }
}

// A private folder holding Win32API.rb for the interpreter's load path; removed with the object.
class LoadPathFolder {
 public:
  // mkdtemp replaces the six X's and creates the folder; on any failure ok_ stays false and the
  // destructor removes whatever was made.
  LoadPathFolder() {
    std::string pattern = TempRoot() + "tamXXXXXX";
    if (!::mkdtemp(pattern.data())) return;
    folder_ = pattern;
    file_ = folder_ + "/Win32API.rb";
    int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return;
    size_t done = 0;
    while (done < kWin32ApiRuby.size()) {
      ssize_t n = ::write(fd, kWin32ApiRuby.data() + done, kWin32ApiRuby.size() - done);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    ok_ = ::close(fd) == 0 && done == kWin32ApiRuby.size();
  }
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

// Writing to an interpreter that has already ended must fail with EPIPE, not end this program.
class SigPipeBlock {
 public:
  SigPipeBlock() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    // Whether SIGPIPE was already pending before blocking, so the destructor consumes only a
    // signal raised by this object's writes.
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &set_, &previous_);
  }
  ~SigPipeBlock() {
    // A SIGPIPE raised while blocked stays pending; taking it with a zero wait before the mask is
    // restored keeps it from being delivered then.
    if (raised_ && !wasPending_) {
      timespec zero{};
      sigtimedwait(&set_, nullptr, &zero);
    }
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }
  SigPipeBlock(const SigPipeBlock&) = delete;
  SigPipeBlock& operator=(const SigPipeBlock&) = delete;
  void Raised() { raised_ = true; }

 private:
  sigset_t set_, previous_;
  bool wasPending_ = false;
  bool raised_ = false;
};

void CloseFd(int& fd) {
  if (fd >= 0) ::close(fd);
  fd = -1;
}

void SetNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

// Reads what the pipe holds now. False at end of file or on an error.
bool DrainAvailable(int fd, std::string& out) {
  char buffer[65536];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      out.append(buffer, static_cast<size_t>(n));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    // True only when the pipe is empty for now (EAGAIN), which needs a non-blocking descriptor;
    // end of file (read returns 0) or any other error gives false.
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

int ExitStatus(int status) { return WIFEXITED(status) ? WEXITSTATUS(status) : -1; }

}  // namespace

RubyConfig& CurrentRubyConfig() {
  static RubyConfig config;
  return config;
}

void ApplyRubyConfig(const IniFile& ini) {
  RubyConfig& config = CurrentRubyConfig();
  // An absent or empty Command keeps the current one, and a time-out below 1 second, such as 0,
  // keeps the current time-out.
  if (ini.Has("RUBY", "Command") && !ini.Get("RUBY", "Command").empty())
    config.command = ini.Get("RUBY", "Command");
  int timeout = ini.GetInt("RUBY", "TimeoutSeconds", config.timeoutSeconds);
  if (timeout >= 1) config.timeoutSeconds = timeout;
}

RubyProcessResult RunRubyProcess(std::string_view script) {
  RubyProcessResult result;
  const RubyConfig config = CurrentRubyConfig();
  std::vector<std::string> words = SplitCommand(config.command);
  // Only the first word is resolved; the rest follow -I, the folder and -Kn. words.begin() + 1 is
  // valid because a non-empty executable implies non-empty words.
  std::string executable = words.empty() ? std::string() : ResolveExecutable(words[0]);
  if (executable.empty()) {
    Trace("ruby: no interpreter found for \"" + config.command + "\"\n");
    return result;
  }
  LoadPathFolder loadPath;
  if (!loadPath.Ok()) return result;

  // -Kn reads the script as bytes: box values are ISO-8859-1 and would not parse as UTF-8.
  std::vector<std::string> args = {executable, "-I", loadPath.Path(), "-Kn"};
  args.insert(args.end(), words.begin() + 1, words.end());
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  char environment[] = "BHI=VHJGKWMS";
  // This single variable is the child's whole environment; nothing from this program's environment
  // is passed.
  char* envp[] = {environment, nullptr};

  int input[2], output[2];
  // O_CLOEXEC keeps these ends out of other children; the dup2 actions give the child copies as
  // descriptors 0, 1 and 2, and every descriptor from 3 up is closed in it.
  if (::pipe2(input, O_CLOEXEC) != 0) return result;
  if (::pipe2(output, O_CLOEXEC) != 0) {
    ::close(input[0]);
    ::close(input[1]);
    return result;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, input[0], 0);
  posix_spawn_file_actions_adddup2(&actions, output[1], 1);
  posix_spawn_file_actions_adddup2(&actions, output[1], 2);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t noSignals, defaults;
  sigemptyset(&noSignals);
  sigemptyset(&defaults);
  // The child starts with no blocked signals and these at their default action, so the SIGPIPE
  // block below and any signal ignored here do not carry over.
  for (int s : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGALRM, SIGUSR1, SIGUSR2})
    sigaddset(&defaults, s);
  posix_spawnattr_setsigmask(&attributes, &noSignals);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // Its own process group, so that a time-out also ends whatever the script started.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  pid_t pid = -1;
  int spawned = posix_spawn(&pid, executable.c_str(), &actions, &attributes, argv.data(), envp);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  ::close(input[0]);
  ::close(output[1]);
  int toChild = input[1], fromChild = output[0];
  if (spawned != 0) {
    CloseFd(toChild);
    CloseFd(fromChild);
    return result;
  }
  result.started = true;
  SetNonBlocking(toChild);
  SetNonBlocking(fromChild);

  SigPipeBlock sigPipe;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(config.timeoutSeconds);
  size_t written = 0;
  if (script.empty()) CloseFd(toChild);
  bool exited = false;
  int status = 0;
  while (!exited) {
    // The limit is checked once per turn, so the output may exceed it by what one turn drained.
    if (result.output.size() > kOutputLimit) result.stop = RubyStop::OutputLimit;
    if (Clock::now() >= deadline) result.stop = RubyStop::TimeLimit;
    // A stop kills the group and the process, then reaps the process so no zombie is left; its
    // exit status is discarded.
    if (result.stop != RubyStop::None) {
      ::kill(-pid, SIGKILL);
      ::kill(pid, SIGKILL);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      break;
    }
    pollfd fds[2];
    nfds_t count = 0;
    if (fromChild >= 0) fds[count++] = {fromChild, POLLIN, 0};
    if (toChild >= 0) fds[count++] = {toChild, POLLOUT, 0};
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    // Each poll waits at most 50 ms and never past the deadline: with 20 ms left it waits 20, with
    // the deadline passed 0.
    int wait = static_cast<int>(std::min<long long>(std::max<long long>(left, 0), 50));
    // A failed poll is simply tried again: the deadline still bounds the loop.
    if (::poll(count ? fds : nullptr, count, wait) < 0) continue;
    for (nfds_t i = 0; i < count; ++i) {
      // POLLERR and POLLHUP also lead to a write, so its failure is seen and the end closed;
      // closing after the last byte gives the interpreter end of file.
      if (fds[i].fd == toChild && (fds[i].revents & (POLLOUT | POLLERR | POLLHUP))) {
        ssize_t n = ::write(toChild, script.data() + written, script.size() - written);
        if (n > 0) written += static_cast<size_t>(n);
        if (n < 0 && errno == EPIPE) sigPipe.Raised();
        if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == script.size()) CloseFd(toChild);
      } else if (fds[i].fd == fromChild && fds[i].revents) {
        // End of file or a read error closes the read end, which leaves it out of later polls.
        if (!DrainAvailable(fromChild, result.output)) CloseFd(fromChild);
      }
    }
    // The interpreter has ended once it can be waited for; its output may still be in the pipe.
    siginfo_t info{};
    // WNOWAIT leaves the child unreaped, so its pid still names the group when the group is killed
    // below.
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid) {
      if (fromChild >= 0) DrainAvailable(fromChild, result.output);
      // Anything the script left running in its group goes too, before the group's id is freed.
      ::kill(-pid, SIGKILL);
      while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
      }
      exited = true;
    }
  }
  CloseFd(toChild);
  CloseFd(fromChild);
  result.exitStatus = result.stop == RubyStop::None ? ExitStatus(status) : -1;
  return result;
}

std::vector<std::pair<std::string, std::string>> ParseRubyRecords(std::string_view output) {
  std::vector<std::pair<std::string, std::string>> records;
  size_t pos = 0;
  // Records follow the script's separators: name, \x02, value, \x03, with tabs and line ends
  // between records skipped. For example, "x\x0212\x03\ny\x02\x03\n" gives (x, 12) and (y, empty).
  while (pos < output.size()) {
    while (pos < output.size() && (output[pos] == '\t' || output[pos] == '\n' || output[pos] == '\r')) ++pos;
    size_t separator = output.find('\x02', pos);
    if (separator == std::string_view::npos) break;
    std::string_view name = output.substr(pos, separator - pos);
    // A box name holds no line end: what precedes the last one is other output (a warning written to
    // standard error, a print without a box name) and not part of the record.
    size_t cut = name.find_last_of("\t\r\n\x03");
    if (cut != std::string_view::npos) name.remove_prefix(cut + 1);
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

// Returns false only when no interpreter could be started; a stopped run or one never printing
// done returns true with no box changed. Report fields other than runs describe the last run.
bool RunRubyScript(FormDocument& doc, const std::string& script, int depth, RubyRunReport* report) {
  std::string text;
  text.reserve(script.size() + kDoneLine.size() + 2);
  text += script;
  text += '\n';
  text += kDoneLine;
  text += '\n';
  for (;; ++depth) {
    RubyProcessResult run = RunRubyProcess(text);
    if (report) {
      ++report->runs;
      report->started = run.started;
      report->stop = run.stop;
      report->done = false;
      report->lastOutput = run.output;
    }
    if (!run.started) return false;
    if (run.stop != RubyStop::None) {
      Trace(run.stop == RubyStop::TimeLimit ? "ruby: run stopped at the time limit\n"
                                            : "ruby: run stopped at the output limit\n");
      return true;
    }
    // Without done the whole script runs again in a fresh process, up to the kMaxDepth bound.
    if (run.output.find("done") == std::string::npos) {
      if (depth < kMaxDepth) continue;
      return true;
    }
    if (report) report->done = true;
    for (auto& [name, value] : ParseRubyRecords(run.output)) {
      auto entry = doc.Names().find(name);
      // Names unknown to the form or without a box are skipped and not reported.
      if (entry == doc.Names().end() || !entry->second.box) continue;
      entry->second.box->data = value;
      if (report) report->values.emplace_back(name, std::move(value));
    }
    return true;
  }
}

}  // namespace quadrata
