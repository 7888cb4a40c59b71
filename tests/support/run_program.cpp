/*
 * Runs an outside program to completion, capturing its stdout and stderr in one string, and checks
 * whether a program is on PATH. RunProgram forks and points the child's fds 1 and 2 at one pipe.
 * It then reads until end of file before waiting, so the child cannot block on a full pipe.
 * HaveProgram walks the PATH entries itself with access(X_OK).
 */
#include "support/run_program.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

namespace quadrata::test {

ProgramResult RunProgram(const std::vector<std::string>& arguments) {
  ProgramResult result;
  // With no program to run, the result keeps exitCode -1 and empty output.
  if (arguments.empty()) {
    return result;
  }
  int pipeFds[2];
  // O_CLOEXEC means the executed program holds the write end only as fds 1 and 2. End of file then
  // comes once those are closed.
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
    return result;
  }
  std::vector<char*> argv;
  for (const std::string& argument : arguments) {
    argv.push_back(const_cast<char*>(argument.c_str()));
  }
  argv.push_back(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int devNull = ::open("/dev/null", O_RDONLY);
    ::dup2(devNull, 0);
    ::dup2(pipeFds[1], 1);
    ::dup2(pipeFds[1], 2);
    ::setsid();  // no controlling terminal: a tool that wants a password fails instead of asking
    ::execvp(argv[0], argv.data());
    ::_exit(127);
  }
  ::close(pipeFds[1]);
  if (pid < 0) {
    ::close(pipeFds[0]);
    return result;
  }
  // The parent has already closed its copy of the write end, so read returns 0 once the child's
  // side is closed. A read error also ends the loop.
  char buffer[4096];
  for (;;) {
    const ssize_t got = ::read(pipeFds[0], buffer, sizeof buffer);
    if (got <= 0) {
      break;
    }
    result.output.append(buffer, static_cast<size_t>(got));
  }
  ::close(pipeFds[0]);
  int status = 0;
  // exitCode stays -1 when the child was killed by a signal or waitpid fails. A value of 127 comes
  // from a failed exec, or from the program itself.
  if (::waitpid(pid, &status, 0) == pid && WIFEXITED(status)) {
    result.exitCode = WEXITSTATUS(status);
  }
  return result;
}

bool HaveProgram(const std::string& name) {
  const char* pathVariable = std::getenv("PATH");
  // Falls back to "/usr/bin:/bin" when PATH is unset.
  std::string paths = pathVariable ? pathVariable : "/usr/bin:/bin";
  size_t start = 0;
  // `<=` lets the last entry be checked. For "/a:/b", "/a" is tried, then "/b" with find giving
  // npos clamped to size; start then becomes size+1, which ends the loop. An empty entry, as in
  // "a::b", yields the bare name, tried relative to the current folder.
  while (start <= paths.size()) {
    const size_t end = std::min(paths.find(':', start), paths.size());
    const std::filesystem::path candidate = std::filesystem::path(paths.substr(start, end - start)) / name;
    if (::access(candidate.c_str(), X_OK) == 0) {
      return true;
    }
    start = end + 1;
  }
  return false;
}

}  // namespace quadrata::test
