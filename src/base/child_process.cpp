#include "base/child_process.h"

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

#include "base/unique_fd.h"

namespace quadrata {
namespace {

// A program printing without end is stopped here rather than left to fill the memory.
constexpr size_t kOutputLimit = 64u << 20;

bool IsExecutableFile(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// Both ends of a new pipe, closed on exec; false (both invalid) when none could be made.
bool MakePipe(UniqueFd& readEnd, UniqueFd& writeEnd) {
  int ends[2] = {-1, -1};
  if (::pipe2(ends, O_CLOEXEC) != 0) return false;
  readEnd.Reset(ends[0]);
  writeEnd.Reset(ends[1]);
  return true;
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
    return n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  }
}

// Writing to a program that has already ended must fail with EPIPE, not end this program.
class SigPipeBlock {
 public:
  SigPipeBlock() {
    sigemptyset(&set_);
    sigaddset(&set_, SIGPIPE);
    sigset_t pending;
    sigpending(&pending);
    wasPending_ = sigismember(&pending, SIGPIPE) == 1;
    pthread_sigmask(SIG_BLOCK, &set_, &previous_);
  }
  ~SigPipeBlock() {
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

// Kills the program's group and reaps the program.
void KillGroup(pid_t pid, int& status) {
  ::kill(-pid, SIGKILL);
  ::kill(pid, SIGKILL);
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

std::string FindProgram(const std::string& name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return IsExecutableFile(name) ? name : std::string();
  const char* env = std::getenv("PATH");
  std::string path = env && *env ? env : "/usr/local/bin:/usr/bin:/bin";
  size_t start = 0;
  for (;;) {
    size_t colon = path.find(':', start);
    std::string folder = path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    std::string candidate = (folder.empty() ? std::string(".") : folder) + "/" + name;
    if (IsExecutableFile(candidate)) return candidate;
    if (colon == std::string::npos) return {};
    start = colon + 1;
  }
}

ChildResult RunChildProcess(const std::vector<std::string>& arguments, const ChildOptions& options) {
  ChildResult result;
  if (arguments.empty()) return result;
  const std::string program = FindProgram(arguments[0]);
  if (program.empty()) return result;
  std::vector<std::string> args = arguments;
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<std::string> env = options.environment;
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  // The child's ends are closed here once it has its copies; ours go on every way out.
  UniqueFd childIn, toChild, fromOut, childOut, fromErr, childErr;
  const bool piped = MakePipe(childIn, toChild) && MakePipe(fromOut, childOut) &&
                     (options.joinErrorToOutput || MakePipe(fromErr, childErr));
  if (!piped) return result;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, childIn.Get(), 0);
  posix_spawn_file_actions_adddup2(&actions, childOut.Get(), 1);
  posix_spawn_file_actions_adddup2(&actions, options.joinErrorToOutput ? childOut.Get() : childErr.Get(), 2);
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (!options.folder.empty()) posix_spawn_file_actions_addchdir_np(&actions, options.folder.c_str());
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  sigset_t noSignals, defaults;
  sigemptyset(&noSignals);
  sigemptyset(&defaults);
  for (int s : {SIGPIPE, SIGINT, SIGQUIT, SIGTERM, SIGHUP, SIGCHLD, SIGALRM, SIGUSR1, SIGUSR2})
    sigaddset(&defaults, s);
  posix_spawnattr_setsigmask(&attributes, &noSignals);
  posix_spawnattr_setsigdefault(&attributes, &defaults);
  // Its own process group, so that a time-out also ends whatever the program started.
  posix_spawnattr_setpgroup(&attributes, 0);
  posix_spawnattr_setflags(&attributes,
                           POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETPGROUP);
  pid_t pid = -1;
  const int spawned = posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attributes);
  childIn.Reset();
  childOut.Reset();
  childErr.Reset();
  if (spawned != 0) return result;
  result.started = true;
  for (const UniqueFd* fd : {&toChild, &fromOut, &fromErr})
    if (fd->IsValid()) SetNonBlocking(fd->Get());

  SigPipeBlock sigPipe;
  const std::string_view input = options.input;
  size_t written = 0;
  if (input.empty()) toChild.Reset();
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::seconds(std::max(options.timeoutSeconds, 1));
  int status = 0;
  for (;;) {
    if (result.out.size() + result.err.size() > kOutputLimit) result.outputLimit = true;
    if (Clock::now() >= deadline) result.timedOut = true;
    if (result.timedOut || result.outputLimit) {
      KillGroup(pid, status);
      break;
    }
    pollfd fds[3];
    nfds_t count = 0;
    if (fromOut.IsValid()) fds[count++] = {fromOut.Get(), POLLIN, 0};
    if (fromErr.IsValid()) fds[count++] = {fromErr.Get(), POLLIN, 0};
    if (toChild.IsValid()) fds[count++] = {toChild.Get(), POLLOUT, 0};
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    int wait = static_cast<int>(std::min<long long>(std::max<long long>(left, 0), 50));
    if (::poll(count ? fds : nullptr, count, wait) < 0) continue;  // the deadline still bounds the loop
    for (nfds_t i = 0; i < count; ++i) {
      if (!fds[i].revents) continue;
      if (fds[i].fd == toChild.Get()) {
        ssize_t n = ::write(toChild.Get(), input.data() + written, input.size() - written);
        if (n > 0) written += static_cast<size_t>(n);
        if (n < 0 && errno == EPIPE) sigPipe.Raised();
        if ((n < 0 && errno != EAGAIN && errno != EINTR) || written == input.size()) toChild.Reset();
      } else {
        const bool isOut = fds[i].fd == fromOut.Get();
        UniqueFd& fd = isOut ? fromOut : fromErr;
        if (!DrainAvailable(fd.Get(), isOut ? result.out : result.err)) fd.Reset();
      }
    }
    // The program has ended once it can be waited for; its output may still be in the pipes.
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid) {
      if (fromOut.IsValid()) DrainAvailable(fromOut.Get(), result.out);
      if (fromErr.IsValid()) DrainAvailable(fromErr.Get(), result.err);
      KillGroup(pid, status);  // whatever the program left running in its group, before its id is freed
      break;
    }
  }
  if (!result.timedOut && !result.outputLimit && WIFEXITED(status)) result.exitStatus = WEXITSTATUS(status);
  return result;
}

}  // namespace quadrata
