/*
 * Runs outside programs for the designer and connects them to the open form. The PDF round trips
 * (viewer editing, flattening, CID font mapping) work on a temporary copy of the working PDF. They
 * run the tool through RunToolAndWait, which spins a local event loop behind a modal wait dialog,
 * and then offer or apply the result through the view's ReplacePdf. TemporaryFiles deletes the
 * copies on every return path. The forms runtime and the help viewer are long-lived QProcess
 * members that start on first use and are ended by the destructor; the runtime is fed file paths
 * over its standard input. Other tools are started detached, and the change log and HTML guide
 * open in the desktop browser.
 */
#include "app/outside_tools.h"

#include <QApplication>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QProgressDialog>
#include <QUrl>
#include <cerrno>
#include <cstdio>

#include "base/child_process.h"
#include "base/trace.h"
#include "base/work_files.h"
#include "document/form_copies.h"
#include "document/form_file.h"
#include "exchange/pdf_form_fields.h"
#include "exchange/runtime_pdf.h"
#include "formats/tag_map.h"
#include "model/prompter.h"
#include "view/pdf_view.h"

namespace quadrata {

namespace {

// These are the caption and question titles shown to users; ReportNotStarted shows the first, with
// the command line as the text.
constexpr const char* kFailedToStart = "Failed to create new process!";
constexpr const char* kKeepChanges = "Keep Changes?";

// The overloads convert paths through the local 8-bit file encoding, in each direction.
QString Local(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string Local(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The first element is the program and the rest are arguments, so command must not be empty. An
// empty folder leaves the working directory as inherited.
void Configure(QProcess& process, const std::vector<std::string>& command, const std::string& folder) {
  process.setProgram(Local(command.front()));
  QStringList arguments;
  for (size_t i = 1; i < command.size(); ++i) arguments << Local(command[i]);
  process.setArguments(arguments);
  if (!folder.empty()) process.setWorkingDirectory(Local(folder));
}

// Copies `from` over `to`; on failure says so in the words the designers know.
bool CopyOver(const std::string& from, const std::string& to) {
  // The old target is removed first because QFile::copy does not overwrite an existing file.
  QFile::remove(Local(to));
  if (QFile::copy(Local(from), Local(to))) return true;
  char text[96];
  std::snprintf(text, sizeof text, "CopyFile failed: GetLastError returned %u\n",
                static_cast<unsigned>(errno));
  CurrentPrompter().Show(text, "Error");
  return false;
}

// Deletes the files it names when it goes, whatever way the command ends.
struct TemporaryFiles {
  std::vector<std::string> paths;
  // The destructor deletes every listed path, so early returns and failed tools still clean up.
  ~TemporaryFiles() {
    for (const std::string& path : paths) QFile::remove(Local(path));
  }
};

}  // namespace

bool ReportNotStarted(const std::vector<std::string>& command) {
  // This always returns false so callers can return it directly.
  CurrentPrompter().Show(kFailedToStart, command.empty() ? std::string() : CommandLineText(command));
  return false;
}

std::string CommandLineText(const std::vector<std::string>& command) {
  std::string text;
  for (const std::string& part : command) {
    if (!text.empty()) text += ' ';
    // An empty part or one with a blank, tab or quote is wrapped in double quotes. For example,
    // {"tool", "my file.pdf", ""} gives: tool "my file.pdf" "".
    const bool quote = part.empty() || part.find_first_of(" \t\"'") != std::string::npos;
    text += quote ? '"' + part + '"' : part;
  }
  return text;
}

// The digest is SHA-256 as hex text. An unopenable or unreadable file gives empty text.
std::string FileDigest(const std::string& path) {
  QFile file(Local(path));
  if (!file.open(QIODevice::ReadOnly)) return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&file)) return {};
  return hash.result().toHex().toStdString();
}

// The first name that findOnPath resolves wins; if none resolves, the result is empty, as it is
// from findOnPath.
std::string DefaultPdfViewer(const std::function<std::string(const std::string&)>& findOnPath) {
  // Viewers that can change and save a PDF come first: the round trip is for editing it.
  for (const char* name : {"okular", "xournalpp", "evince", "atril", "xreader", "qpdfview", "mupdf"}) {
    const std::string found = findOnPath(name);
    if (!found.empty()) return found;
  }
  return {};
}

std::string ChangeLogAddress(const AppConfig& config, RunMode mode) {
  // The sandbox host is used for every mode other than Normal.
  const std::string& host = mode == RunMode::Normal ? config.changeLogHost : config.changeLogSandboxHost;
  if (host.empty()) return {};
  // A host without "://" is given the https scheme; ChangeLogTool is then appended as the path.
  return (host.find("://") == std::string::npos ? "https://" + host : host) + "/ChangeLogTool";
}

ToolRun RunToolAndWait(QWidget* parent, const std::vector<std::string>& command, const std::string& folder,
                       const QString& waitingFor) {
  // An empty command or program name is reported without starting anything.
  if (command.empty() || command.front().empty()) {
    ReportNotStarted(command);
    return ToolRun::NotStarted;
  }
  // Owned by the application, not by this call: a tool the user stopped waiting for goes on running
  // and is let go when it ends.
  auto* process = new QProcess(QCoreApplication::instance());
  Configure(*process, command, folder);
  process->start();
  // The tool gets ten seconds to start. On failure the process is deleted here, since nothing else
  // will.
  if (!process->waitForStarted(10000)) {
    delete process;
    ReportNotStarted(command);
    return ToolRun::NotStarted;
  }
  Trace("Started " + CommandLineText(command) + "\n");
  // A 0..0 range makes the dialog a busy indicator. Auto reset and auto close are off so it stays
  // up until the loop ends.
  QProgressDialog waiting(
      QCoreApplication::translate("OutsideTools", "Waiting for %1 to close...").arg(waitingFor),
      QCoreApplication::translate("OutsideTools", "Stop Waiting"), 0, 0, parent);
  waiting.setWindowTitle(QCoreApplication::translate("OutsideTools", "Outside Tool"));
  waiting.setWindowModality(Qt::WindowModal);
  waiting.setMinimumDuration(0);
  waiting.setAutoReset(false);
  waiting.setAutoClose(false);
  QEventLoop loop;
  // The state is checked first, so a tool that has already ended does not wait for a finished
  // signal.
  bool ended = process->state() == QProcess::NotRunning;
  // The loop ends either when the tool finishes or when the user presses Stop Waiting; ended tells
  // these two apart.
  QObject::connect(process, &QProcess::finished, &loop, [&] {
    ended = true;
    loop.quit();
  });
  QObject::connect(&waiting, &QProgressDialog::canceled, &loop, &QEventLoop::quit);
  if (!ended) {
    waiting.show();
    loop.exec();
  }
  // A tool that ended is deleted now; one still running is left to delete itself when it finishes.
  if (ended) {
    delete process;
    return ToolRun::Ended;
  }
  QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
  return ToolRun::StoppedWaiting;
}

bool StartTool(const std::vector<std::string>& command, const std::string& folder) {
  if (command.empty() || command.front().empty()) return ReportNotStarted(command);
  QProcess process;
  Configure(process, command, folder);
  // A detached start is neither waited for nor owned, so the tool outlives the designer.
  if (!process.startDetached()) return ReportNotStarted(command);
  Trace("Started " + CommandLineText(command) + "\n");
  return true;
}

// The window is the parent, so the tools object ends with it. programFolder_ ends in a slash so
// tool names can be appended directly.
COutsideTools::COutsideTools(QWidget* window, CPDFView& view, const AppConfig& config, RunMode mode)
    : QObject(window),
      window_(window),
      view_(view),
      config_(config),
      mode_(mode),
      programFolder_(Local(QCoreApplication::applicationDirPath()) + "/") {}

COutsideTools::~COutsideTools() {
  // The help viewer and the runtime are ours (the runtime reads our pipe), so they end with the
  // designer: asked politely first, so that they can close their windows themselves.
  for (QProcess* process : {&help_, &runtime_}) {
    if (process->state() == QProcess::NotRunning) continue;
    // Closing the write channel lets the runtime see the end of its input before the terminate
    // request. A process that ignores that request for two seconds is killed.
    process->closeWriteChannel();
    process->terminate();
    if (!process->waitForFinished(2000)) process->kill();
    process->waitForFinished(1000);
  }
}

std::string COutsideTools::WorkingPdf() const { return WorkingPdfPath(view_.Document()); }

std::string COutsideTools::PdfViewer() const {
  return config_.pdfViewerPath.empty() ? DefaultPdfViewer(FindProgram) : config_.pdfViewerPath;
}

void COutsideTools::OfferReplacement(const std::string& pdf, const std::string& question) {
  // Only a Yes replaces the PDF, and a failed replacement shows its reason.
  if (CurrentPrompter().Ask(question, kKeepChanges, PromptButtons::YesNo) != PromptAnswer::Yes) return;
  const Status replaced = view_.ReplacePdf(pdf);
  if (!replaced) CurrentPrompter().Show(replaced.Reason(), "Error");
}

void COutsideTools::EditPdfInViewer(const std::string& overridePath) {
  const std::string working = WorkingPdf();
  if (working.empty()) return;
  TemporaryFiles temporary;
  // Editing happens on a copy beside the working PDF, so the working file stays as it was unless
  // the user keeps the changes.
  const std::string copy = working + "_tmp.pdf";
  if (!CopyOver(working, copy)) return;
  temporary.paths.push_back(copy);
  // The digest is taken before the viewer opens, so a save in the viewer shows up as a different
  // digest.
  const std::string before = FileDigest(copy);
  // If the user stops waiting, nothing is offered and the copy is deleted on return, even while
  // the viewer still runs.
  if (RunToolAndWait(window_, {PdfViewer(), copy}, "", tr("the PDF viewer")) != ToolRun::Ended) return;
  // The override file is taken only when the user says so; a "No" leaves it where it was.
  if (!overridePath.empty() && IsPlainPdfFile(overridePath)) {
    OfferReplacement(overridePath, "An override file was found. Use this file?");
    return;
  }
  if (FileDigest(copy) != before) OfferReplacement(copy, "Changes have been made. Do you want to keep them?");
}

void COutsideTools::MakeFillablePdf(const TagMap* tags) {
  const FormDocument& doc = view_.Document();
  // The output sits in the form's folder, named after the form without its last suffix. For
  // example, "a.b.xml" gives "a.b_fillable.pdf".
  const std::string output =
      doc.folder + Local(QFileInfo(Local(doc.fileName)).completeBaseName()) + "_fillable.pdf";
  std::string error;
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const bool written = WriteFillablePdf(doc, tags, output, error);
  QApplication::restoreOverrideCursor();
  if (!written) {
    CurrentPrompter().Show(error, "Error");
    return;
  }
  // The result is only shown, detached; nothing waits for the viewer.
  StartTool({PdfViewer(), output}, "");
}

void COutsideTools::ConvertWithPdfUtility() {
  const std::string working = WorkingPdf();
  if (working.empty()) return;
  TemporaryFiles temporary;
  const std::string copy = working + "_tmp.pdf";
  const std::string output = working + "_out.pdf";
  if (!CopyOver(working, copy)) return;
  // Both the copy and the utility's output are deleted on return.
  temporary.paths = {copy, output};
  // Any old output is removed so a leftover file cannot pass for this run's result.
  QFile::remove(Local(output));
  const std::vector<std::string> command = {programFolder_ + "quadrata-cli", "flatten", copy, output};
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const ToolRun run = RunToolAndWait(window_, command, programFolder_, tr("the PDF utility"));
  QApplication::restoreOverrideCursor();
  // The flattened PDF replaces the working one without asking, and only when the utility ended and
  // left a real PDF.
  if (run != ToolRun::Ended || !IsPlainPdfFile(output)) return;
  const Status replaced = view_.ReplacePdf(output);
  if (!replaced) CurrentPrompter().Show(replaced.Reason(), "Error");
}

void COutsideTools::MapCidFonts() {
  const std::string working = WorkingPdf();
  if (working.empty()) return;
  TemporaryFiles temporary;
  const std::string copy = working + "_tmp.pdf";
  // The output name drops the copy's ".pdf". For example, "x.pdf" becomes "x.pdf_tmp.pdf", and the
  // output is "x.pdf_tmp_out.pdf", where the tool is expected to write.
  const std::string output = copy.substr(0, copy.size() - 4) + "_out.pdf";
  if (!CopyOver(working, copy)) return;
  temporary.paths = {copy, output};
  QFile::remove(Local(output));
  if (RunToolAndWait(window_, {programFolder_ + "CidGlyphMap", copy}, "", tr("the CID font mapping tool")) !=
      ToolRun::Ended) {
    return;
  }
  if (IsPlainPdfFile(output)) OfferReplacement(output, "Changes have been made. Do you want to keep them?");
}

void COutsideTools::TestInFormsRuntime() {
  std::string prepared;
  if (!MakeWorkFile(prepared)) {
    CurrentPrompter().Show("No temporary file could be made for the forms runtime.", "Error");
    return;
  }
  if (!WriteRuntimePdf(view_.Document(), prepared)) {
    QFile::remove(Local(prepared));
    CurrentPrompter().Show("The form could not be written for the forms runtime.", "Error");
    return;
  }
  // On success the runtime owns the file; it is removed only if the runtime could not be reached.
  if (!HandToRuntime({prepared})) QFile::remove(Local(prepared));
}

void COutsideTools::TestCopiesInFormsRuntime() {
  std::vector<std::string> copies;
  if (Status written = WriteRuntimeCopies(view_.Document(), copies); !written) {
    CurrentPrompter().Show(written.Reason(), "Error");
    return;
  }
  HandToRuntime(copies);
}

bool COutsideTools::HandToRuntime(const std::vector<std::string>& files) {
  // The runtime is started only once; later calls just write more paths to the same process.
  if (runtime_.state() == QProcess::NotRunning) {
    std::vector<std::string> command = {config_.formsRuntimePath};
    // The parameters go to the runtime as one argument.
    if (!config_.formsRuntimeParams.empty()) command.push_back(config_.formsRuntimeParams);
    if (command.front().empty()) return ReportNotStarted(command);
    Configure(runtime_, command, "");
    // The runtime reads the forms it is handed from its standard input, a path per line: the
    // dropped files of a running window.
    runtime_.setProcessChannelMode(QProcess::ForwardedChannels);
    runtime_.start();
    // A start failure returns false, and the caller then removes its files.
    if (!runtime_.waitForStarted(10000)) return ReportNotStarted(command);
  }
  // The runtime owns the files from here on: it may read them at any time while it runs.
  QByteArray names;
  for (const std::string& file : files) names += QByteArray::fromStdString(file) + '\n';
  // Each path goes on its own line, in the order given.
  runtime_.write(names);
  return true;
}

void COutsideTools::OpenInInteractiveForms(bool pdfOnly) {
  const FormDocument& doc = view_.Document();
  std::string copy;
  if (!MakeWorkFile(copy)) {
    CurrentPrompter().Show("The form could not be copied for Interactive Forms.", "Error");
    return;
  }
  if (Status written =
          WriteFormCopy(doc, copy, pdfOnly ? FormCopyContent::PdfOnly : FormCopyContent::CurrentXml);
      !written) {
    CurrentPrompter().Show("The form could not be copied for Interactive Forms. " + written.Reason(),
                           "Error");
    return;
  }
  std::string workFolder = doc.properties.work_folder;
  // Trailing slashes and backslashes are trimmed, but at least one character is kept, so "/" stays
  // "/".
  while (workFolder.size() > 1 && (workFolder.back() == '/' || workFolder.back() == '\\'))
    workFolder.pop_back();
  const std::string& launcher = config_.interactiveFormsLauncher;
  const std::vector<std::string> command = {launcher,
                                            "--url=" + config_.interactiveFormsUrl,
                                            "--user=" + config_.interactiveFormsUsername,
                                            "--pw=" + config_.interactiveFormsPassword,
                                            "--file=" + copy,
                                            "--work-folder=" + workFolder,
                                            "--workflow-op=" + doc.properties.workflow_op};
  // The launcher runs in its own folder, and the copy is removed only if the launcher did not
  // start.
  const std::string folder = Local(QFileInfo(Local(launcher)).absolutePath());
  if (!StartTool(command, folder)) QFile::remove(Local(copy));
}

void COutsideTools::OpenChangeLog() {
  const std::string address = ChangeLogAddress(config_, mode_);
  // An empty address or a refused browser is reported the same way as a failed start.
  if (address.empty() || !QDesktopServices::openUrl(QUrl(QString::fromStdString(address))))
    ReportNotStarted({address});
}

void COutsideTools::ShowHelp() {
  // Only one help viewer runs at a time; asking again while it runs does nothing.
  if (help_.state() != QProcess::NotRunning) return;
  const std::string helpFile = programFolder_ + "QUADRATA4.CHM";
  if (!QFileInfo::exists(Local(helpFile))) {
    // No compiled help here: the user guide beside the program, in the browser.
    const QString guide = Local(programFolder_ + "help/index.html");
    // If the HTML guide is missing too, or the browser cannot open it, the guide's path is
    // reported as not started.
    if (!QFileInfo::exists(guide) || !QDesktopServices::openUrl(QUrl::fromLocalFile(guide)))
      ReportNotStarted({Local(guide)});
    return;
  }
  std::string viewer;
  for (const char* name : {"xchm", "kchmviewer", "okular"}) {
    // The first viewer found in list order is kept.
    if (viewer.empty()) viewer = FindProgram(name);
  }
  const std::vector<std::string> command = {viewer, helpFile};
  if (viewer.empty()) {
    ReportNotStarted(command);
    return;
  }
  Configure(help_, command, "");
  help_.start();
  // A help viewer that does not start within ten seconds is reported; help_ can be started again
  // on the next request.
  if (!help_.waitForStarted(10000)) ReportNotStarted(command);
}

}  // namespace quadrata
