/*
 * Starts a helper program, typically a server, as a child process for the length of a test, and
 * helps tests reach it over loopback TCP. A typical order is: FreeLoopbackPort picks a port, Start
 * forks and execs the program with all three standard streams on /dev/null, and WaitForPort polls
 * until the program accepts connections. Stop, or the destructor, then sends SIGTERM and reaps the
 * child. pid_ is the only state: it is -1 when no child is held.
 */
#include "support/background_process.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

namespace quadrata::test {

namespace {
// Builds the null-terminated pointer array that execvp needs. The pointers borrow from the strings
// in argv, so argv must outlive every use of the result.
std::vector<char*> Argv(const std::vector<std::string>& argv) {
  std::vector<char*> out;
  for (const std::string& a : argv) out.push_back(const_cast<char*>(a.c_str()));
  out.push_back(nullptr);
  return out;
}
}  // namespace

BackgroundProcess::~BackgroundProcess() { Stop(); }

bool BackgroundProcess::Start(const std::vector<std::string>& argv, const std::string& cwd) {
  // Built before fork, so the child only has to redirect its streams and exec.
  std::vector<char*> args = Argv(argv);
  pid_ = fork();
  if (pid_ < 0) return false;
  if (pid_ == 0) {
    int devnull = open("/dev/null", O_RDWR);
    dup2(devnull, 0);
    dup2(devnull, 1);
    dup2(devnull, 2);
    // A bad cwd or program exits the child with 127, but Start has already returned true in the
    // parent. Such a failure shows up only later, for example as WaitForPort timing out.
    if (!cwd.empty() && chdir(cwd.c_str()) != 0) _exit(127);
    execvp(args[0], args.data());
    // _exit rather than exit, so the child does not run the parent's atexit handlers or flush
    // stdio buffers copied at fork.
    _exit(127);
  }
  return true;
}

void BackgroundProcess::Stop() {
  // Repeated calls do nothing once pid_ is -1, so an explicit Stop followed by the destructor is
  // harmless.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  int status = 0;
  // Blocks until the child has exited and reaps it, so no zombie is left.
  waitpid(pid_, &status, 0);
  pid_ = -1;
}

// Binding to port 0 lets the kernel choose an unused port, which getsockname reads back. The port
// is free only as of the close, so another process may take it before the server binds. Returns -1
// if bind or getsockname fails.
int FreeLoopbackPort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = 0;
  socklen_t length = sizeof addr;
  int port = -1;
  if (bind(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&addr), &length) == 0)
    port = ntohs(addr.sin_port);
  close(s);
  return port;
}

// Uses a fresh socket for each attempt and sleeps 50 ms between failures. For example, seconds = 2
// gives at most about 40 attempts.
bool WaitForPort(int port, double seconds) {
  auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (std::chrono::steady_clock::now() < until) {
    int s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port));
    bool up = connect(s, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    close(s);
    if (up) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return false;
}

}  // namespace quadrata::test
