// RunChildProcess with real small programs: what each kind of ending reports and how the streams flow.
#include "base/child_process.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "support/temp_folder.h"

namespace quadrata {
namespace {

// The children's whole environment: enough for sh to find the tools.
ChildOptions Options() {
  ChildOptions options;
  options.environment = {"PATH=/usr/bin:/bin"};
  return options;
}

ChildResult Shell(const std::string& command, ChildOptions options = Options()) {
  return RunChildProcess({"sh", "-c", command}, options);
}

TEST(ChildProcess, ExitCodesAreReported) {
  for (int code : {0, 1, 2, 7, 255}) {
    ChildResult r = Shell("exit " + std::to_string(code));
    EXPECT_TRUE(r.started);
    EXPECT_FALSE(r.timedOut);
    EXPECT_FALSE(r.outputLimit);
    EXPECT_EQ(r.exitStatus, code);
  }
}

TEST(ChildProcess, AProgramEndedByASignalHasNoExitCode) {
  ChildResult r = Shell("kill -TERM $$; sleep 5");
  EXPECT_TRUE(r.started);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitStatus, -1);
}

TEST(ChildProcess, ArgumentsReachTheProgramWithoutAShell) {
  ChildResult r = RunChildProcess({"printf", "[%s]", "a b", "$HOME", "*", "'q'", ""}, Options());
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.out, "[a b][$HOME][*]['q'][]");
}

TEST(ChildProcess, OutputAndErrorAreKeptApartOrJoined) {
  const std::string command = "echo one; echo two >&2; echo three";
  ChildResult apart = Shell(command);
  EXPECT_EQ(apart.out, "one\nthree\n");
  EXPECT_EQ(apart.err, "two\n");

  ChildOptions joined = Options();
  joined.joinErrorToOutput = true;
  ChildResult together = Shell(command, joined);
  EXPECT_EQ(together.out, "one\ntwo\nthree\n");
  EXPECT_EQ(together.err, "");
}

// More than a pipe holds, on both streams at once: neither may block the other.
TEST(ChildProcess, OutputLargerThanAPipeBufferArrivesWhole) {
  ChildResult r = Shell("head -c 1000000 /dev/zero; yes err | head -c 300000 >&2");
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_FALSE(r.outputLimit);
  EXPECT_EQ(r.out, std::string(1000000, '\0'));
  ASSERT_EQ(r.err.size(), 300000u);
  EXPECT_EQ(r.err.substr(0, 8), "err\nerr\n");
}

TEST(ChildProcess, InputIsWrittenWhileOutputIsRead) {
  std::string input;
  for (int i = 0; input.size() < 2000000; ++i) input += "line " + std::to_string(i) + "\n";
  ChildOptions options = Options();
  options.input = input;
  ChildResult r = RunChildProcess({"cat"}, options);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_TRUE(r.out == input) << "got " << r.out.size() << " of " << input.size() << " bytes";
}

TEST(ChildProcess, WithoutInputTheProgramReadsEndOfFile) {
  ChildResult r = Shell("cat; echo end");
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.out, "end\n");
}

// A program that ends without reading leaves us writing into a closed pipe: that must not end the
// test program (SIGPIPE), and what the program did is still reported.
TEST(ChildProcess, InputTheProgramNeverReadsIsDropped) {
  ChildOptions options = Options();
  const std::string input(4000000, 'x');
  options.input = input;
  ChildResult r = Shell("echo ignored; exit 3", options);
  EXPECT_TRUE(r.started);
  EXPECT_EQ(r.exitStatus, 3);
  EXPECT_EQ(r.out, "ignored\n");
}

TEST(ChildProcess, TheTimeLimitStopsARunawayProgram) {
  ChildOptions options = Options();
  options.timeoutSeconds = 1;
  ChildResult r = Shell("echo started; sleep 30; echo never", options);
  EXPECT_TRUE(r.started);
  EXPECT_TRUE(r.timedOut);
  EXPECT_FALSE(r.outputLimit);
  EXPECT_EQ(r.exitStatus, -1);
  EXPECT_EQ(r.out, "started\n");
}

// Whether the process is gone: absent, or ended and waiting to be reaped by whoever adopted it.
bool Ended(const std::string& pid) {
  const std::string stat = test::ReadFile("/proc/" + pid + "/stat");
  size_t close = stat.rfind(')');
  return close == std::string::npos || stat.compare(close, 3, ") Z") == 0;
}

// A program that leaves a child behind holding its output open is done when it ends itself; the
// child is stopped with its group rather than waited for.
TEST(ChildProcess, ALeftoverChildDoesNotHoldTheRunOpen) {
  test::TempFolder folder;
  ChildOptions options = Options();
  options.timeoutSeconds = 20;
  const std::string pidFile = folder.File("pid");
  ChildResult r = Shell("sleep 30 & echo $! > '" + pidFile + "'; echo parent done", options);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitStatus, 0);
  EXPECT_EQ(r.out, "parent done\n");
  std::string pid = test::ReadFile(pidFile);
  ASSERT_FALSE(pid.empty());
  pid.pop_back();
  // SIGKILL is delivered when the leftover is next scheduled, so give it a moment before judging.
  for (int i = 0; i < 1000 && !Ended(pid); ++i) ::usleep(10000);
  EXPECT_TRUE(Ended(pid)) << "the leftover sleep " << pid << " is still running";
}

TEST(ChildProcess, AProgramPrintingWithoutEndIsStopped) {
  ChildOptions options = Options();
  options.timeoutSeconds = 60;
  ChildResult r = RunChildProcess({"yes"}, options);
  EXPECT_TRUE(r.started);
  EXPECT_TRUE(r.outputLimit);
  EXPECT_FALSE(r.timedOut);
  EXPECT_EQ(r.exitStatus, -1);
  EXPECT_GE(r.out.size(), size_t{64} << 20);
}

TEST(ChildProcess, RunsInTheGivenFolderWithOnlyTheGivenEnvironment) {
  test::TempFolder folder;
  ChildOptions options;
  options.folder = folder.Path();
  options.environment = {"BHI=VHJGKWMS"};
  ChildResult env = RunChildProcess({"env"}, options);
  EXPECT_EQ(env.out, "BHI=VHJGKWMS\n");
  ChildResult pwd = RunChildProcess({"pwd"}, options);
  char* real = ::realpath(folder.Path().c_str(), nullptr);
  ASSERT_NE(real, nullptr);
  EXPECT_EQ(pwd.out, std::string(real) + "\n");
  ::free(real);
}

TEST(ChildProcess, NoFileOfOursIsInheritedButTheStandardStreams) {
  test::TempFolder folder;
  ASSERT_TRUE(test::WriteFile(folder.File("open"), "x"));
  const int fd = ::open(folder.File("open").c_str(), O_RDONLY);  // deliberately without O_CLOEXEC
  ASSERT_GE(fd, 3);
  ChildResult r = Shell("for fd in 0 1 2 " + std::to_string(fd) +
                        "; do if [ -e /proc/$$/fd/$fd ]; then echo $fd; fi; done");
  ::close(fd);
  EXPECT_EQ(r.out, "0\n1\n2\n");
}

TEST(ChildProcess, AProgramThatCannotStartIsReportedSo) {
  test::TempFolder folder;
  ASSERT_TRUE(test::WriteFile(folder.File("not-executable"), "#!/bin/sh\nexit 0\n"));
  const std::vector<std::vector<std::string>> refused = {
      {},
      {"quadrata-no-such-program-here"},
      {folder.File("absent")},
      {folder.File("not-executable")},
      {folder.Path()},
  };
  for (const auto& arguments : refused) {
    ChildResult r = RunChildProcess(arguments, Options());
    EXPECT_FALSE(r.started) << (arguments.empty() ? "(none)" : arguments[0]);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitStatus, -1);
  }
}

TEST(ChildProcess, FindProgramLooksOnThePathOnlyForBareNames) {
  const std::string sh = FindProgram("sh");
  ASSERT_FALSE(sh.empty());
  EXPECT_EQ(sh.substr(sh.size() - 3), "/sh");
  EXPECT_EQ(::access(sh.c_str(), X_OK), 0);
  EXPECT_EQ(FindProgram(""), "");
  EXPECT_EQ(FindProgram("quadrata-no-such-program-here"), "");
  EXPECT_EQ(FindProgram("/bin/sh"), "/bin/sh");
  EXPECT_EQ(FindProgram("/bin"), "") << "a folder is no program";
  EXPECT_EQ(FindProgram("/no/such/sh"), "");
}

}  // namespace
}  // namespace quadrata
