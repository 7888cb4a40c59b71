#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace quadrata::test {

// A program left running for the length of a test (a server); killed when the object goes.
class BackgroundProcess {
 public:
  BackgroundProcess() = default;
  ~BackgroundProcess();
  BackgroundProcess(const BackgroundProcess&) = delete;
  BackgroundProcess& operator=(const BackgroundProcess&) = delete;

  bool Start(const std::vector<std::string>& argv, const std::string& cwd = "");
  void Stop();

 private:
  pid_t pid_ = -1;
};

// A TCP port on 127.0.0.1 that nothing listened on a moment ago.
int FreeLoopbackPort();
// Waits until something accepts connections on 127.0.0.1:port; false after `seconds`.
bool WaitForPort(int port, double seconds);

}  // namespace quadrata::test
