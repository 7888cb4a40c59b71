#pragma once

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

class QEventLoop;
class QFileSystemWatcher;
class QLocalServer;
class QLocalSocket;
class QProcess;
class QTimer;

namespace quadrata {

// One command text from the editor side: the part before the first colon is the command, the part
// after it the argument. Data may hold no colon (no argument) and is not zero-terminated.
struct EditorCommand {
  std::string command;
  std::string argument;
  bool hasArgument = false;
};
// Senders that count the terminating zero byte in the length are common, so the text ends at the
// first zero byte within `data`, if any.
EditorCommand ParseEditorCommand(std::string_view data);

// The program and leading arguments that start the editor: `configuredPath` when not empty; else
// $VISUAL, else $EDITOR (split on blanks, no shell, so "code --wait" works); else the first of a short
// list of plain graphical editors that `findOnPath` finds. Empty when nothing is found.
std::vector<std::string> DefaultEditorCommand(
    const std::string& configuredPath, const std::function<std::string(const char*)>& getEnv,
    const std::function<std::string(const std::string&)>& findOnPath);

// Runs the outside calculation editor on a workspace's script file and reports what it did as command
// texts: lines from an editor integration over a local socket, "save_file" when the script file's
// content changes on disk, "close_editor" when the editor ends.
class CCalcEditorClient : public QObject {
  Q_OBJECT

 public:
  explicit CCalcEditorClient(QObject* parent = nullptr);
  ~CCalcEditorClient() override;

  void SetEditorCommand(std::vector<std::string> command);
  // Listens under a name unique to this process, for this user only; false when it cannot listen.
  bool StartServer();
  void StopServer();
  // What an integration connects to; empty while not listening.
  QString ServerName() const;

  // Starts the editor on folder/scriptFileName in `folder`, telling it the server name and the run
  // mode (0 normal, 1 debug, 2 sandbox, 3 train) through its environment, and watches the script file.
  // An editor already open is closed first. False when no editor command is set or it fails to start.
  bool LaunchEditor(const std::string& folder, const std::string& scriptFileName, int runMode);
  bool IsEditorOpen() const { return editorOpen_; }
  bool IsConnected() const;

  // Whether the integration holds unsaved documents; false when not connected or it does not answer
  // within about 3 seconds.
  bool QueryAnyDocDirty();
  // Asks the integration to save everything, waits up to about 5 seconds for it, then checks the
  // script file, so that the save is reported before this returns.
  void SaveAll();
  void RevertChanges();
  // Ends the editor (politely first) and stops watching; "close_editor" is reported once if it was open.
  void CloseEditor();
  void FoldAllRegions();
  // Reports "save_file" when the script file's content differs from the last content seen.
  void CheckScriptFile();

 signals:
  // A command text from the editor side, in the form ParseEditorCommand reads.
  void CommandReceived(const QByteArray& data);

 private:
  void OnNewConnection();
  void OnReadyRead(QLocalSocket* socket);
  void OnSocketGone(QLocalSocket* socket);
  void HandleLine(QLocalSocket* socket, const QByteArray& line);
  void DropSocket(QLocalSocket* socket);
  void Send(const QByteArray& command);
  // The argument of the reply `command` from the connected integration, or false after timeoutMs.
  bool AwaitReply(const QByteArray& command, int timeoutMs, QByteArray& argument);

  void OnProcessFinished(int exitCode, bool crashed);
  // Ends the editor process without reporting it; the process object is gone afterwards.
  void EndProcess();
  void StartWatching(const QString& scriptPath);
  void StopWatching();
  void OnWatchedChange(bool folder);
  void WatchScriptFile(bool renew);
  void ReportClosed();

  std::vector<std::string> editorCommand_;
  QLocalServer* server_ = nullptr;
  std::map<QLocalSocket*, QByteArray> pendingInput_;
  QPointer<QLocalSocket> connected_;

  QEventLoop* waitLoop_ = nullptr;
  QByteArray awaitedReply_;
  QByteArray replyArgument_;
  bool replied_ = false;

  QProcess* process_ = nullptr;
  QElapsedTimer processClock_;
  bool editorOpen_ = false;

  QFileSystemWatcher* watcher_ = nullptr;
  QTimer* settleTimer_ = nullptr;
  QString scriptPath_;
  QString scriptFolder_;
  bool knowContent_ = false;
  QByteArray contentDigest_;
};

}  // namespace quadrata
