// The calculation-editor client against stand-in editors (small shell scripts) and a stand-in editor
// integration on the local socket: how the editor is started, what its saves and its end report, and
// the socket's commands, questions and limits.
#include "app/calc_editor_client.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "support/background_process.h"
#include "support/run_program.h"
#include "support/temp_folder.h"

namespace quadrata {
namespace {

using test::ReadFile;
using test::TempFolder;
using test::WriteFile;

// Local sockets, signal spies and qWaitFor need one QCoreApplication for the whole test program;
// this environment creates it before the first test and destroys it after the last.
class CoreEnvironment : public testing::Environment {
 public:
  void SetUp() override { app_ = std::make_unique<QCoreApplication>(argc_, argv_); }
  void TearDown() override { app_.reset(); }

 private:
  // QCoreApplication needs argc and argv to stay valid for its whole life, so they are members
  // rather than locals.
  int argc_ = 1;
  // 24 bytes hold the 23-character name and its terminator.
  char name_[24] = "calc_editor_client_test";
  char* argv_[2] = {name_, nullptr};
  std::unique_ptr<QCoreApplication> app_;
};

// Registering during static initialisation lets gtest own and run the environment without a custom
// main.
[[maybe_unused]] testing::Environment* const kCoreEnvironment =
    testing::AddGlobalTestEnvironment(new CoreEnvironment);

// Generous: the machine running the tests may be busy with builds.
bool Eventually(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, 20000); }
// Long enough for a change that should not be reported to have been reported if it were.
void Settle() { QTest::qWait(1200); }

// Argument 0 of each CommandReceived emission, in arrival order.
std::vector<std::string> Commands(const QSignalSpy& spy) {
  std::vector<std::string> commands;
  for (const QList<QVariant>& call : spy) commands.push_back(call.at(0).toByteArray().toStdString());
  return commands;
}

long Count(const QSignalSpy& spy, const std::string& command) {
  const std::vector<std::string> all = Commands(spy);
  return std::count(all.begin(), all.end(), command);
}

// Signal 0 only checks that the process exists; ESRCH means there is no such process, while any
// other failure such as EPERM does not count as gone.
bool ProcessGone(int pid) { return ::kill(pid, 0) != 0 && errno == ESRCH; }

// Runs a shell command line as another process would.
void Shell(const std::string& command) {
  // On a non-zero exit the current test fails with the command and its output; the ASSERT returns
  // only from this helper.
  const test::ProgramResult result = test::RunProgram({"sh", "-c", command});
  ASSERT_EQ(result.exitCode, 0) << command << ": " << result.output;
}

// A stand-in integration: connects to the client's server, records the lines it gets and answers
// them through `respond`.
class Integration {
 public:
  // Lines may arrive split over reads or several in one read, so bytes collect in input and each
  // complete line up to '\n' is taken out; a trailing partial line waits for more data, and a '\r'
  // before the newline stays in the line.
  explicit Integration(const QString& serverName) {
    QObject::connect(&socket, &QLocalSocket::readyRead, [this] {
      input += socket.readAll();
      for (qsizetype end = input.indexOf('\n'); end >= 0; end = input.indexOf('\n')) {
        const std::string line = input.left(end).toStdString();
        input.remove(0, end + 1);
        received.push_back(line);
        // respond runs as each line arrives, so a test can answer a question while the client is
        // still waiting for it.
        if (respond) respond(line);
      }
    });
    socket.connectToServer(serverName);
    // Waits up to ten seconds; connected stays false when nothing listens under that name, which
    // StopServerDropsTheIntegration relies on.
    connected = socket.waitForConnected(10000);
  }
  void Send(const QByteArray& bytes) {
    // flush hands the bytes to the socket now instead of leaving them buffered until the event
    // loop runs.
    socket.write(bytes);
    socket.flush();
  }
  bool Has(const std::string& line) const {
    return std::find(received.begin(), received.end(), line) != received.end();
  }

  QLocalSocket socket;
  bool connected = false;
  QByteArray input;
  std::vector<std::string> received;
  std::function<void(const std::string&)> respond;
};

// The views over the longer buffer check that parsing stops at the given length: nine bytes are
// just "save_file", eleven end at "save_file:m". zeroCounted has a NUL as its seventeenth byte,
// and the command still compares equal to the sixteen-character name. A trailing colon gives an
// argument that is present but empty.
TEST(ParseEditorCommand, SplitsAtTheFirstColonWithinTheLength) {
  struct Case {
    std::string_view data;
    std::string command;
    std::string argument;
    bool hasArgument;
  };
  const std::string buffer = "save_file:more";
  const std::string zeroCounted("editor_connected\0", 17);
  const Case cases[] = {
      {"editor_connected", "editor_connected", "", false},
      {"AutoTag:Done", "AutoTag", "Done", true},
      {"AutoTag", "AutoTag", "", false},
      {"a:b:c", "a", "b:c", true},
      {"", "", "", false},
      {":x", "", "x", true},
      {"a:", "a", "", true},
      {std::string_view(buffer.data(), 9), "save_file", "", false},
      {std::string_view(buffer.data(), 11), "save_file", "m", true},
      {zeroCounted, "editor_connected", "", false},
  };
  for (const Case& c : cases) {
    const EditorCommand parsed = ParseEditorCommand(c.data);
    EXPECT_EQ(parsed.command, c.command) << c.data;
    EXPECT_EQ(parsed.argument, c.argument) << c.data;
    EXPECT_EQ(parsed.hasArgument, c.hasArgument) << c.data;
  }
}

// A configured command is used as one argument even with blanks; otherwise VISUAL, then EDITOR, is
// split on blanks and skipped when empty or only blanks; otherwise a name from the built-in list
// that find resolves is used, and with geany and mousepad both on the path mousepad is chosen.
TEST(DefaultEditorCommand, ChoosesSettingThenEnvironmentThenPath) {
  struct Case {
    const char* what;
    std::string configured;
    std::string visual;
    std::string editor;
    std::set<std::string> onPath;
    std::vector<std::string> expected;
  };
  const Case cases[] = {
      {"setting wins, kept whole",
       "/opt/My Editor/ed",
       "code --wait",
       "vi",
       {"gedit"},
       {"/opt/My Editor/ed"}},
      {"VISUAL split on blanks", "", "  code  --wait\t-n ", "vi", {"gedit"}, {"code", "--wait", "-n"}},
      {"EDITOR when VISUAL empty", "", "", "kate -n", {"gedit"}, {"kate", "-n"}},
      {"EDITOR when VISUAL blank", "", " \t", "mousepad", {}, {"mousepad"}},
      {"first editor of the list on PATH", "", "", "", {"geany", "mousepad"}, {"/found/mousepad"}},
      {"nothing", "", "", "", {"some-other-program"}, {}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> asked;
    const auto getEnv = [&](const char* name) {
      asked.push_back(name);
      return std::string(name) == "VISUAL" ? c.visual : std::string(name) == "EDITOR" ? c.editor : "";
    };
    const auto find = [&](const std::string& name) {
      // Names on the path resolve to a path under /found/ and others to empty text, so the
      // expected result shows that the resolved path, not the bare name, is used.
      return c.onPath.count(name) != 0 ? "/found/" + name : std::string();
    };
    EXPECT_EQ(DefaultEditorCommand(c.configured, getEnv, find), c.expected) << c.what;
  }
}

// A workspace folder with its script, a folder of stand-in editors, and a client whose commands
// are recorded.
class CalcEditorClientTest : public testing::Test {
 protected:
  // The script lives in the workspace, while the editor scripts and their record live in the tools
  // folder, which keeps the record's writes out of the workspace the client watches.
  void SetUp() override {
    ASSERT_FALSE(workspace_.Path().empty());
    ASSERT_FALSE(tools_.Path().empty());
    script_ = workspace_.File("form.rb");
    ASSERT_TRUE(WriteFile(script_, "x = 1\n"));
    client_ = std::make_unique<CCalcEditorClient>();
    // The spy records every CommandReceived emission, which is how the tests see saves, closes and
    // lines from an integration.
    spy_ = std::make_unique<QSignalSpy>(client_.get(), &CCalcEditorClient::CommandReceived);
  }

  // Writes a stand-in editor: a shell script that first records its pid, working folder, arguments
  // and the two environment values into `record`, then runs `rest`.
  std::string StandIn(const std::string& name, const std::string& rest) {
    const std::string path = tools_.File(name);
    const std::string record = tools_.File("record");
    // The record is written to a .tmp file and then renamed, so once Record sees the file it is
    // complete. $$ is the shell's pid, which the editor keeps when rest starts with exec.
    const std::string text =
        "#!/bin/sh\n{ printf 'pid=%s\\ncwd=%s\\nserver=%s\\nmode=%s\\n' \"$$\" \"$(pwd)\" "
        "\"$QUADRATA_EDITOR_SERVER\" \"$QDEnvironmentType\"; for a in \"$@\"; do printf "
        "'arg=%s\\n' \"$a\"; done; } > '" +
        record + ".tmp' && mv '" + record + ".tmp' '" + record + "'\n" + rest + "\n";
    EXPECT_TRUE(WriteFile(path, text));
    EXPECT_EQ(::chmod(path.c_str(), 0755), 0);
    return path;
  }

  // What the stand-in recorded, once it has: key -> values in order.
  std::map<std::string, std::vector<std::string>> Record() {
    const std::string path = tools_.File("record");
    EXPECT_TRUE(Eventually([&] { return std::filesystem::exists(path); })) << "the stand-in never ran";
    std::map<std::string, std::vector<std::string>> values;
    std::istringstream lines(ReadFile(path));
    for (std::string line; std::getline(lines, line);) {
      const size_t equals = line.find('=');
      // Lines without '=' are skipped; a repeated key such as arg keeps its values in order.
      if (equals != std::string::npos) values[line.substr(0, equals)].push_back(line.substr(equals + 1));
    }
    return values;
  }

  int RecordedPid() {
    const auto record = Record();
    const auto pid = record.find("pid");
    // -1 when no pid was recorded, so callers assert a positive pid.
    return pid == record.end() ? -1 : std::stoi(pid->second.at(0));
  }

  bool Launch(const std::string& standIn) {
    client_->SetEditorCommand({standIn});
    // The script is named relative to the workspace, and the run mode is 0.
    return client_->LaunchEditor(workspace_.Path(), "form.rb", 0);
  }

  // A stand-in integration that said "editor_connected" and is known as connected.
  std::unique_ptr<Integration> Connect() {
    // StartServer must have been called. The count is taken before sending, so a second Connect
    // waits for its own announcement, not the first one's.
    auto integration = std::make_unique<Integration>(client_->ServerName());
    EXPECT_TRUE(integration->connected);
    const long before = Count(*spy_, "editor_connected");
    integration->Send("editor_connected\n");
    EXPECT_TRUE(Eventually([&] { return Count(*spy_, "editor_connected") > before; }));
    EXPECT_TRUE(client_->IsConnected());
    return integration;
  }

  TempFolder workspace_;
  TempFolder tools_;
  std::string script_;
  std::unique_ptr<CCalcEditorClient> client_;
  std::unique_ptr<QSignalSpy> spy_;
};

// The editor gets the configured arguments followed by the full script path, runs in the
// workspace, and finds the server name in QUADRATA_EDITOR_SERVER and the run mode in
// QDEnvironmentType. canonical lets a temporary folder reached through a symbolic link compare
// equal. A launch alone emits no command.
TEST_F(CalcEditorClientTest, LaunchGivesTheEditorTheScriptFolderServerAndRunMode) {
  ASSERT_TRUE(client_->StartServer());
  ASSERT_FALSE(client_->ServerName().isEmpty());
  client_->SetEditorCommand({StandIn("editor", "exec sleep 30"), "--wait"});
  ASSERT_TRUE(client_->LaunchEditor(workspace_.Path(), "form.rb", 2));
  EXPECT_TRUE(client_->IsEditorOpen());
  const auto record = Record();
  const std::vector<std::string> expectedArguments = {"--wait", script_};
  EXPECT_EQ(record.at("arg"), expectedArguments);
  EXPECT_EQ(std::filesystem::canonical(record.at("cwd").at(0)),
            std::filesystem::canonical(workspace_.Path()));
  EXPECT_EQ(record.at("server").at(0), client_->ServerName().toStdString());
  EXPECT_EQ(record.at("mode").at(0), "2");
  EXPECT_TRUE(spy_->isEmpty());
}

TEST_F(CalcEditorClientTest, EachServerHasItsOwnName) {
  CCalcEditorClient other;
  ASSERT_TRUE(client_->StartServer());
  ASSERT_TRUE(other.StartServer());
  EXPECT_NE(client_->ServerName(), other.ServerName());
}

// An empty command and a missing program both fail to launch; afterwards a change to the script
// brings no save and no close report.
TEST_F(CalcEditorClientTest, AnEditorThatCannotStartIsNotOpen) {
  const std::vector<std::vector<std::string>> commands = {{}, {tools_.File("no-such-editor")}};
  for (const auto& command : commands) {
    client_->SetEditorCommand(command);
    EXPECT_FALSE(client_->LaunchEditor(workspace_.Path(), "form.rb", 0)) << command.size();
    EXPECT_FALSE(client_->IsEditorOpen());
  }
  WriteFile(script_, "x = 2\n");
  Settle();
  EXPECT_TRUE(spy_->isEmpty()) << "nothing watched, nothing closed";
}

TEST_F(CalcEditorClientTest, EachSaveOfTheScriptIsReportedOnce) {
  ASSERT_TRUE(Launch(StandIn("editor", "exec sleep 30")));
  // A reader that keeps the first file open (an editor, an indexer) keeps it alive after it is
  // replaced, so its watch never learns that it went.
  test::BackgroundProcess holder;
  const std::string ready = tools_.File("holding");
  // The holder opens the script on descriptor 3 and only then creates the ready file, so the first
  // rename-save happens while the old file is still held open.
  ASSERT_TRUE(holder.Start({"sh", "-c", "exec 3< '" + script_ + "'; : > '" + ready + "'; exec sleep 60"}));
  ASSERT_TRUE(Eventually([&] { return std::filesystem::exists(ready); }));
  const std::string temp = workspace_.File("form.rb.tmp");
  // Saves by a new file renamed over the script, and in place, each after the other kind.
  const std::vector<std::string> saves = {
      "printf 'x = 2\\n' > '" + temp + "' && mv '" + temp + "' '" + script_ + "'",
      "printf 'x = 3\\n' > '" + script_ + "'",
      "printf 'x = 4\\n' > '" + temp + "' && mv '" + temp + "' '" + script_ + "'",
      "printf 'x = 5\\n' >> '" + script_ + "'",
  };
  // Each save waits for its own report before the next, so two saves are never merged into one
  // report.
  long expected = 0;
  for (const std::string& save : saves) {
    Shell(save);
    ++expected;
    EXPECT_TRUE(Eventually([&] { return spy_->size() >= expected; })) << save;
  }
  // Neither another file of the folder nor the same content written again is a save.
  Shell("printf 'other' > '" + workspace_.File("notes.txt") + "'");
  // The same content the last append left, "x = 4" then "x = 5", is written again; only a change
  // of content counts as a save.
  Shell("printf 'x = 4\\nx = 5\\n' > '" + script_ + "'");
  Settle();
  EXPECT_EQ(Commands(*spy_), std::vector<std::string>(saves.size(), "save_file"));
  EXPECT_TRUE(client_->IsEditorOpen());
}

// "AutoTag:Done" arrives over two writes and ends in \r\n; the client joins the parts, drops the
// '\r' and skips the empty line. editor_connected is passed on as a command and also marks the
// client as connected.
TEST_F(CalcEditorClientTest, EditorConnectedMarksTheIntegrationAndLinesArriveAsCommands) {
  ASSERT_TRUE(client_->StartServer());
  Integration integration(client_->ServerName());
  ASSERT_TRUE(integration.connected);
  integration.Send("AutoTag:Do");
  integration.Send("ne\r\n\neditor_connected\nsave_file\n");
  ASSERT_TRUE(Eventually([&] { return spy_->size() >= 3; }));
  EXPECT_TRUE(client_->IsConnected());
  const std::vector<std::string> expected = {"AutoTag:Done", "editor_connected", "save_file"};
  EXPECT_EQ(Commands(*spy_), expected);

  // Each call reaches the integration as one line named after it, in call order.
  client_->RevertChanges();
  client_->FoldAllRegions();
  ASSERT_TRUE(Eventually([&] { return integration.received.size() >= 2; }));
  const std::vector<std::string> sent = {"revert_changes", "fold_all_regions"};
  EXPECT_EQ(integration.received, sent);
}

// Only the integration that announced itself last gets commands, and a socket that never announced
// itself gets nothing. Once the last one leaves, the client counts as not connected although the
// first is still there, and QueryAnyDocDirty then answers false.
TEST_F(CalcEditorClientTest, CommandsGoToTheLastIntegrationThatConnected) {
  ASSERT_TRUE(client_->StartServer());
  auto first = Connect();
  auto second = Connect();
  auto silent = std::make_unique<Integration>(client_->ServerName());
  client_->RevertChanges();
  ASSERT_TRUE(Eventually([&] { return second->Has("revert_changes"); }));
  EXPECT_TRUE(first->received.empty());
  EXPECT_TRUE(silent->received.empty());

  second->socket.disconnectFromServer();
  EXPECT_TRUE(Eventually([&] { return !client_->IsConnected(); }));
  EXPECT_FALSE(client_->QueryAnyDocDirty());
}

// Without an integration the query answers false at once; with one it sends query_dirty and reads
// dirty:yes as true, dirty:no as false, and no answer as false once its time limit passes.
TEST_F(CalcEditorClientTest, QueryAnyDocDirtyTakesTheIntegrationsAnswer) {
  ASSERT_TRUE(client_->StartServer());
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(client_->QueryAnyDocDirty()) << "not connected";
  EXPECT_LT(clock.elapsed(), 1000) << "no wait without an integration";

  auto integration = Connect();
  struct Case {
    const char* answer;  // nullptr: no answer
    bool dirty;
  };
  for (const Case& c : {Case{"dirty:yes\n", true}, Case{"dirty:no\n", false}, Case{nullptr, false}}) {
    // respond is replaced each round, so it only ever answers with the current case.
    integration->respond = [&](const std::string& line) {
      if (line == "query_dirty" && c.answer != nullptr) integration->Send(c.answer);
    };
    EXPECT_EQ(client_->QueryAnyDocDirty(), c.dirty) << (c.answer ? c.answer : "silence");
  }
  // The answers are the client's own business, never commands.
  EXPECT_EQ(Commands(*spy_), std::vector<std::string>{"editor_connected"});
}

// The integration writes the script before answering save_all:done; SaveAll returns on that
// answer, well before its time limit, with the change already reported as one save_file that the
// watch does not report again.
TEST_F(CalcEditorClientTest, SaveAllReportsTheSaveBeforeItReturns) {
  ASSERT_TRUE(client_->StartServer());
  ASSERT_TRUE(Launch(StandIn("editor", "exec sleep 30")));
  auto integration = Connect();
  integration->respond = [&](const std::string& line) {
    if (line != "save_all") return;
    WriteFile(script_, "x = 9\n");
    integration->Send("save_all:done\n");
  };
  QElapsedTimer clock;
  clock.start();
  client_->SaveAll();
  EXPECT_LT(clock.elapsed(), 4500) << "returned on the answer, not at the time limit";
  EXPECT_EQ(Count(*spy_, "save_file"), 1);
  Settle();
  EXPECT_EQ(Count(*spy_, "save_file"), 1) << "the watch does not report it again";
}

// Whether the editor fails at once, is killed with SIGKILL, or exits normally after a while, its
// last save is reported before close_editor, each once, and the script is no longer watched
// afterwards.
TEST_F(CalcEditorClientTest, TheEditorEndingIsReportedOnceAfterItsLastSave) {
  const std::string temp = workspace_.File("form.rb.tmp");
  const std::string save = "printf 'x = 7\\n' > '" + temp + "' && mv '" + temp + "' '" + script_ + "'; ";
  struct Case {
    const char* what;
    std::string rest;
  };
  const Case cases[] = {
      {"fails at once", save + "exit 3"},
      {"crashes at once", save + "kill -KILL $$"},
      {"closed by the user later", "sleep 4; " + save + "exit 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case restores the script and clears the spy, so the case's own save of "x = 7" is a
    // change of content again.
    WriteFile(script_, "x = 1\n");
    spy_->clear();
    ASSERT_TRUE(Launch(StandIn("editor", c.rest)));
    ASSERT_TRUE(Eventually([&] { return Count(*spy_, "close_editor") > 0; }));
    EXPECT_FALSE(client_->IsEditorOpen());
    const std::vector<std::string> expected = {"save_file", "close_editor"};
    EXPECT_EQ(Commands(*spy_), expected);
    // No longer watched.
    WriteFile(script_, "x = 8\n");
    Settle();
    EXPECT_EQ(Commands(*spy_), expected);
  }
}

// An exit with status 0 right after launch, unlike a failure at once or an exit after a while,
// leaves the editor counted open and the script watched; only CloseEditor then ends it, reporting
// close_editor before it returns.
TEST_F(CalcEditorClientTest, ALauncherThatHandsTheFileOnLeavesTheEditorOpen) {
  ASSERT_TRUE(Launch(StandIn("launcher", "exit 0")));
  const int pid = RecordedPid();
  ASSERT_GT(pid, 0);
  ASSERT_TRUE(Eventually([&] { return ProcessGone(pid); }));
  WriteFile(script_, "x = 2\n");
  ASSERT_TRUE(Eventually([&] { return spy_->size() >= 1; }));
  EXPECT_EQ(Commands(*spy_), std::vector<std::string>{"save_file"});
  EXPECT_TRUE(client_->IsEditorOpen());

  client_->CloseEditor();
  EXPECT_FALSE(client_->IsEditorOpen());
  const std::vector<std::string> expected = {"save_file", "close_editor"};
  EXPECT_EQ(Commands(*spy_), expected);
}

// CloseEditor ends the process and reports close_editor before returning, and also sends
// close_editor to the integration; the second call reports nothing more.
TEST_F(CalcEditorClientTest, CloseEditorEndsTheEditorAndReportsItOnce) {
  ASSERT_TRUE(client_->StartServer());
  ASSERT_TRUE(Launch(StandIn("editor", "exec sleep 30")));
  const int pid = RecordedPid();
  ASSERT_GT(pid, 0);
  auto integration = Connect();
  spy_->clear();

  client_->CloseEditor();
  EXPECT_TRUE(ProcessGone(pid));
  EXPECT_FALSE(client_->IsEditorOpen());
  client_->CloseEditor();
  EXPECT_TRUE(Eventually([&] { return integration->Has("close_editor"); }));
  Settle();
  EXPECT_EQ(Commands(*spy_), std::vector<std::string>{"close_editor"});
}

// Destroying the client ends a running editor before the reset returns.
TEST_F(CalcEditorClientTest, ARunningEditorEndsWithTheClient) {
  ASSERT_TRUE(Launch(StandIn("editor", "exec sleep 30")));
  const int pid = RecordedPid();
  ASSERT_GT(pid, 0);
  ASSERT_FALSE(ProcessGone(pid));
  client_.reset();
  EXPECT_TRUE(ProcessGone(pid));
}

// The record is removed so RecordedPid waits for the second editor's own record. The second launch
// ends the first editor and reports close_editor for it, and the new editor then counts as open.
TEST_F(CalcEditorClientTest, LaunchingAgainClosesTheEditorFirst) {
  ASSERT_TRUE(Launch(StandIn("editor", "exec sleep 30")));
  const int first = RecordedPid();
  ASSERT_GT(first, 0);
  std::filesystem::remove(tools_.File("record"));
  ASSERT_TRUE(Launch(StandIn("editor", "exec sleep 30")));
  EXPECT_TRUE(ProcessGone(first));
  EXPECT_EQ(Commands(*spy_), std::vector<std::string>{"close_editor"});
  EXPECT_TRUE(client_->IsEditorOpen());
  const int second = RecordedPid();
  EXPECT_GT(second, 0);
  EXPECT_NE(second, first);
}

// 70 KiB in one line, with or without its newline, goes over the client's line limit: the client
// drops that socket and emits nothing for it, and a later integration still connects normally.
TEST_F(CalcEditorClientTest, AnOverlongLineDropsOnlyThatClient) {
  ASSERT_TRUE(client_->StartServer());
  const QByteArray flood(70 * 1024, 'a');
  for (const QByteArray& sent : {flood, flood + "\n"}) {
    Integration hostile(client_->ServerName());
    ASSERT_TRUE(hostile.connected);
    hostile.Send(sent);
    EXPECT_TRUE(Eventually([&] { return hostile.socket.state() == QLocalSocket::UnconnectedState; }));
  }
  auto integration = Connect();
  EXPECT_EQ(Commands(*spy_), std::vector<std::string>{"editor_connected"});
}

// StopServer drops the integration, clears the name and stops listening, so a new connection to
// the old name fails.
TEST_F(CalcEditorClientTest, StopServerDropsTheIntegration) {
  ASSERT_TRUE(client_->StartServer());
  const QString name = client_->ServerName();
  auto integration = Connect();
  client_->StopServer();
  EXPECT_FALSE(client_->IsConnected());
  EXPECT_TRUE(client_->ServerName().isEmpty());
  EXPECT_TRUE(Eventually([&] { return integration->socket.state() == QLocalSocket::UnconnectedState; }));
  Integration late(name);
  EXPECT_FALSE(late.connected);
}

}  // namespace
}  // namespace quadrata
