#include "app/calc_editor_client.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTimer>
#include <QUuid>

#include "base/trace.h"

namespace quadrata {
namespace {

// A line this long is no command of any integration; the limit keeps a hostile client from making
// us buffer without end.
constexpr qsizetype kMaxLineLength = 64 * 1024;
constexpr int kDirtyReplyMs = 3000;
constexpr int kSaveAllReplyMs = 5000;
constexpr int kTerminateMs = 2000;
constexpr int kKillMs = 2000;
// A launcher hands the file to an editor that already runs and exits 0 at once; an editor of its own
// lives longer than this.
constexpr qint64 kLauncherExitMs = 3000;
// Editors save in steps (truncate, write, rename); a short pause after the last change lets the file
// be read once, whole, rather than half written.
constexpr int kSettleMs = 150;

std::vector<std::string> SplitOnBlanks(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  for (char c : text) {
    if (c == ' ' || c == '\t') {
      if (!word.empty()) words.push_back(std::move(word));
      word.clear();
    } else {
      word += c;
    }
  }
  if (!word.empty()) words.push_back(std::move(word));
  return words;
}

QString PathText(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }

}  // namespace

EditorCommand ParseEditorCommand(std::string_view data) {
  data = data.substr(0, data.find('\0'));
  EditorCommand parsed;
  const size_t colon = data.find(':');
  parsed.command = std::string(data.substr(0, colon));
  if (colon != std::string_view::npos) {
    parsed.argument = std::string(data.substr(colon + 1));
    parsed.hasArgument = true;
  }
  return parsed;
}

std::vector<std::string> DefaultEditorCommand(
    const std::string& configuredPath, const std::function<std::string(const char*)>& getEnv,
    const std::function<std::string(const std::string&)>& findOnPath) {
  if (!configuredPath.empty()) return {configuredPath};
  for (const char* name : {"VISUAL", "EDITOR"}) {
    std::vector<std::string> command = SplitOnBlanks(getEnv(name));
    if (!command.empty()) return command;
  }
  for (const char* editor : {"gedit", "kate", "mousepad", "pluma", "xed", "geany", "featherpad", "leafpad"}) {
    std::string path = findOnPath(editor);
    if (!path.empty()) return {path};
  }
  return {};
}

CCalcEditorClient::CCalcEditorClient(QObject* parent) : QObject(parent) {
  settleTimer_ = new QTimer(this);
  settleTimer_->setSingleShot(true);
  settleTimer_->setInterval(kSettleMs);
  connect(settleTimer_, &QTimer::timeout, this, &CCalcEditorClient::CheckScriptFile);
}

CCalcEditorClient::~CCalcEditorClient() {
  EndProcess();
  StopWatching();
  StopServer();
}

void CCalcEditorClient::SetEditorCommand(std::vector<std::string> command) {
  editorCommand_ = std::move(command);
}

bool CCalcEditorClient::StartServer() {
  if (server_ != nullptr && server_->isListening()) return true;
  if (server_ == nullptr) {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &CCalcEditorClient::OnNewConnection);
  }
  const QString name = QStringLiteral("quadrata-calc-%1-%2")
                           .arg(QCoreApplication::applicationPid())
                           .arg(QUuid::createUuid().toString(QUuid::WithoutBraces));
  if (!server_->listen(name)) {
    Trace("calc editor: cannot listen: " + server_->errorString().toStdString() + "\n");
    return false;
  }
  Trace("calc editor: listening on " + server_->fullServerName().toStdString() + "\n");
  return true;
}

void CCalcEditorClient::StopServer() {
  if (server_ != nullptr) server_->close();
  std::map<QLocalSocket*, QByteArray> sockets;
  sockets.swap(pendingInput_);
  for (auto& [socket, input] : sockets) {
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
  }
  connected_ = nullptr;
  if (waitLoop_ != nullptr) waitLoop_->quit();
}

QString CCalcEditorClient::ServerName() const {
  return server_ != nullptr && server_->isListening() ? server_->fullServerName() : QString();
}

bool CCalcEditorClient::IsConnected() const {
  return connected_ != nullptr && connected_->state() == QLocalSocket::ConnectedState;
}

void CCalcEditorClient::OnNewConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    pendingInput_[socket];
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { OnReadyRead(socket); });
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { OnSocketGone(socket); });
    // Data may have come with the connection, before readyRead was connected.
    if (socket->bytesAvailable() > 0) OnReadyRead(socket);
  }
}

void CCalcEditorClient::OnReadyRead(QLocalSocket* socket) {
  const auto entry = pendingInput_.find(socket);
  if (entry == pendingInput_.end()) return;
  QByteArray& input = entry->second;
  // What was kept from before holds no line end: only the new bytes are searched.
  const qsizetype searched = input.size();
  input += socket->readAll();
  qsizetype start = 0;
  for (qsizetype end = input.indexOf('\n', searched); end >= 0; end = input.indexOf('\n', start)) {
    if (end - start > kMaxLineLength) {
      DropSocket(socket);
      return;
    }
    QByteArray line = input.mid(start, end - start);
    start = end + 1;
    if (line.endsWith('\r')) line.chop(1);
    HandleLine(socket, line);
  }
  input.remove(0, start);
  if (input.size() > kMaxLineLength) DropSocket(socket);
}

void CCalcEditorClient::HandleLine(QLocalSocket* socket, const QByteArray& line) {
  if (line.isEmpty()) return;
  const EditorCommand parsed = ParseEditorCommand(std::string_view(line.constData(), line.size()));
  // Replies answer our own questions; they are never commands for the designer, even late ones.
  if (parsed.command == "dirty" || line == "save_all:done") {
    const QByteArray command = QByteArray::fromStdString(parsed.command);
    if (waitLoop_ != nullptr && socket == connected_ && command == awaitedReply_) {
      replyArgument_ = QByteArray::fromStdString(parsed.argument);
      replied_ = true;
      waitLoop_->quit();
    }
    return;
  }
  if (parsed.command == "editor_connected") connected_ = socket;
  // Emitted from the event loop rather than from inside the socket's readyRead: a receiver that asks
  // the integration something (QueryAnyDocDirty) must be able to read that socket's answer.
  QMetaObject::invokeMethod(
      this, [this, line] { emit CommandReceived(line); }, Qt::QueuedConnection);
}

void CCalcEditorClient::DropSocket(QLocalSocket* socket) {
  Trace("calc editor: dropped a client that sent a line longer than 64 KiB\n");
  socket->disconnect(this);
  pendingInput_.erase(socket);
  socket->abort();
  socket->deleteLater();
  OnSocketGone(nullptr);
}

void CCalcEditorClient::OnSocketGone(QLocalSocket* socket) {
  if (socket != nullptr) {
    socket->disconnect(this);
    pendingInput_.erase(socket);
    socket->deleteLater();
  }
  if (connected_ != nullptr && pendingInput_.count(connected_) == 0) {
    connected_ = nullptr;
    if (waitLoop_ != nullptr) waitLoop_->quit();
  }
}

void CCalcEditorClient::Send(const QByteArray& command) {
  if (!IsConnected()) return;
  connected_->write(command + '\n');
  connected_->flush();
}

bool CCalcEditorClient::AwaitReply(const QByteArray& command, int timeoutMs, QByteArray& argument) {
  // One question at a time: an answer could not be told apart from that of a nested question.
  if (!IsConnected() || waitLoop_ != nullptr) return false;
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  waitLoop_ = &loop;
  awaitedReply_ = command;
  replied_ = false;
  timer.start(timeoutMs);
  // The user's clicks wait until the answer is in, so no command of the designer runs halfway.
  loop.exec(QEventLoop::ExcludeUserInputEvents);
  waitLoop_ = nullptr;
  awaitedReply_.clear();
  argument = replyArgument_;
  if (!replied_) Trace("calc editor: no answer to " + command.toStdString() + "\n");
  return replied_;
}

bool CCalcEditorClient::QueryAnyDocDirty() {
  if (!IsConnected()) return false;
  Send("query_dirty");
  QByteArray answer;
  return AwaitReply("dirty", kDirtyReplyMs, answer) && answer == "yes";
}

void CCalcEditorClient::SaveAll() {
  if (IsConnected()) {
    Send("save_all");
    QByteArray ignored;
    AwaitReply("save_all", kSaveAllReplyMs, ignored);
  }
  CheckScriptFile();
}

void CCalcEditorClient::RevertChanges() { Send("revert_changes"); }

void CCalcEditorClient::FoldAllRegions() { Send("fold_all_regions"); }

void CCalcEditorClient::CloseEditor() {
  Send("close_editor");
  EndProcess();
  if (editorOpen_) ReportClosed();
}

bool CCalcEditorClient::LaunchEditor(const std::string& folder, const std::string& scriptFileName,
                                     int runMode) {
  if (editorOpen_ || process_ != nullptr) CloseEditor();
  if (editorCommand_.empty()) return false;

  const QString workFolder = PathText(folder);
  const QString scriptPath = QDir::cleanPath(QDir(workFolder).absoluteFilePath(PathText(scriptFileName)));
  QStringList arguments;
  for (size_t i = 1; i < editorCommand_.size(); ++i) arguments << PathText(editorCommand_[i]);
  arguments << scriptPath;

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QUADRATA_EDITOR_SERVER"), ServerName());
  environment.insert(QStringLiteral("QDEnvironmentType"), QString::number(runMode));

  // The content at launch is the baseline, taken before the editor can write anything.
  StartWatching(scriptPath);

  process_ = new QProcess(this);
  process_->setProgram(PathText(editorCommand_[0]));
  process_->setArguments(arguments);
  process_->setWorkingDirectory(workFolder);
  process_->setProcessEnvironment(environment);
  process_->setStandardInputFile(QProcess::nullDevice());
  // Its messages go where ours go; kept in a pipe nobody reads, they would pile up in memory.
  process_->setProcessChannelMode(QProcess::ForwardedChannels);
  connect(process_, &QProcess::finished, this, [this](int exitCode, QProcess::ExitStatus status) {
    OnProcessFinished(exitCode, status == QProcess::CrashExit);
  });
  processClock_.start();
  process_->start();
  if (!process_->waitForStarted()) {
    Trace("calc editor: cannot start " + editorCommand_[0] + ": " + process_->errorString().toStdString() +
          "\n");
    process_->disconnect(this);
    delete process_;
    process_ = nullptr;
    StopWatching();
    return false;
  }
  editorOpen_ = true;
  Trace("calc editor: started " + editorCommand_[0] + " on " + scriptPath.toStdString() + "\n");
  return true;
}

void CCalcEditorClient::OnProcessFinished(int exitCode, bool crashed) {
  if (process_ == nullptr) return;
  process_->disconnect(this);
  process_->deleteLater();
  process_ = nullptr;
  if (!crashed && exitCode == 0 && processClock_.elapsed() < kLauncherExitMs) {
    Trace("calc editor: the launcher handed the file on; the editor stays open elsewhere\n");
    return;
  }
  Trace("calc editor: the editor ended with " + std::to_string(exitCode) + (crashed ? " (crash)" : "") +
        "\n");
  if (editorOpen_) ReportClosed();
}

void CCalcEditorClient::EndProcess() {
  if (process_ == nullptr) return;
  QProcess* process = process_;
  process_ = nullptr;
  process->disconnect(this);
  if (process->state() != QProcess::NotRunning) {
    process->terminate();
    if (!process->waitForFinished(kTerminateMs)) {
      process->kill();
      process->waitForFinished(kKillMs);
    }
  }
  process->deleteLater();
}

void CCalcEditorClient::ReportClosed() {
  // Closed before anything is emitted, so that a receiver closing the editor again reports nothing.
  editorOpen_ = false;
  // A save made just before the editor ended may still wait for its settle pause: it comes first.
  CheckScriptFile();
  StopWatching();
  emit CommandReceived(QByteArrayLiteral("close_editor"));
}

void CCalcEditorClient::StartWatching(const QString& scriptPath) {
  StopWatching();
  scriptPath_ = scriptPath;
  scriptFolder_ = QFileInfo(scriptPath).absolutePath();
  watcher_ = new QFileSystemWatcher(this);
  connect(watcher_, &QFileSystemWatcher::fileChanged, this, [this] { OnWatchedChange(false); });
  // A change in the folder may be a new file renamed over the script, while the file's watch still
  // holds the old one.
  connect(watcher_, &QFileSystemWatcher::directoryChanged, this, [this] { OnWatchedChange(true); });
  watcher_->addPath(scriptFolder_);
  WatchScriptFile(false);
  knowContent_ = false;
  QFile file(scriptPath_);
  if (file.open(QIODevice::ReadOnly)) {
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (hash.addData(&file) && file.error() == QFileDevice::NoError) {
      contentDigest_ = hash.result();
      knowContent_ = true;
    }
  }
}

void CCalcEditorClient::StopWatching() {
  settleTimer_->stop();
  if (watcher_ != nullptr) {
    watcher_->disconnect(this);
    watcher_->deleteLater();
    watcher_ = nullptr;
  }
  scriptPath_.clear();
  scriptFolder_.clear();
  knowContent_ = false;
  contentDigest_.clear();
}

void CCalcEditorClient::OnWatchedChange(bool folder) {
  if (watcher_ == nullptr) return;
  WatchScriptFile(folder);
  settleTimer_->start();
}

void CCalcEditorClient::WatchScriptFile(bool renew) {
  // A file replaced by a rename drops out of the watch; it is taken up again under its name.
  const bool watched = watcher_->files().contains(scriptPath_);
  if (renew && watched) watcher_->removePath(scriptPath_);
  if ((renew || !watched) && QFileInfo::exists(scriptPath_)) watcher_->addPath(scriptPath_);
}

void CCalcEditorClient::CheckScriptFile() {
  settleTimer_->stop();
  if (scriptPath_.isEmpty()) return;
  QFile file(scriptPath_);
  if (!file.open(QIODevice::ReadOnly)) return;
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&file) || file.error() != QFileDevice::NoError) return;
  const QByteArray digest = hash.result();
  if (knowContent_ && digest == contentDigest_) return;
  contentDigest_ = digest;
  knowContent_ = true;
  emit CommandReceived(QByteArrayLiteral("save_file"));
}

}  // namespace quadrata
