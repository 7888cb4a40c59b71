#pragma once

#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QString>
#include <functional>
#include <string>
#include <vector>

#include "app/app_config.h"
#include "base/work_files.h"
#include "formats/tag_map.h"

class QWidget;

namespace quadrata {

class CPDFView;

// How a run of an outside tool ended.
enum class ToolRun {
  NotStarted,     // the program could not be started ("Failed to create new process!" was shown)
  Ended,          // the program ended
  StoppedWaiting  // the user stopped waiting; the program goes on without us
};

// The command line as the user would type it, for titles and traces.
std::string CommandLineText(const std::vector<std::string>& command);

// Shows "Failed to create new process!" titled with the command line; always false.
bool ReportNotStarted(const std::vector<std::string>& command);

// A digest of the file's content; empty when it cannot be read.
std::string FileDigest(const std::string& path);

// The first of the usual PDF viewers found by `findOnPath`, or empty.
std::string DefaultPdfViewer(const std::function<std::string(const std::string&)>& findOnPath);

// The change-log address: "/ChangeLogTool" on the change-log host, the sandbox host in every mode
// but the normal one. Empty when that host is not configured.
std::string ChangeLogAddress(const AppConfig& config, RunMode mode);

// Starts `command` (program and arguments, never a shell) in `folder` ("" for ours) and waits for it
// to end with the event loop running. Meanwhile a window-modal "Waiting for ..." box keeps the user
// from changing the form under the tool; its button stops the waiting. A program that cannot be
// started shows "Failed to create new process!" titled with the command line.
ToolRun RunToolAndWait(QWidget* parent, const std::vector<std::string>& command, const std::string& folder,
                       const QString& waitingFor);

// Starts `command` and leaves it running on its own; shows the same message when it cannot start.
bool StartTool(const std::vector<std::string>& command, const std::string& folder);

// The commands that hand the form or its PDF to another program and take its result back.
class COutsideTools : public QObject {
  Q_OBJECT

 public:
  COutsideTools(QWidget* window, CPDFView& view, const AppConfig& config, RunMode mode);
  ~COutsideTools() override;

  // Where the designer's own programs (quadrata-cli, the help) are found; the running program's folder
  // unless a test says otherwise.
  void SetProgramFolder(const std::string& folder) { programFolder_ = folder; }

  // The PDF in the PDF viewer; the edited copy replaces the form's PDF when the user keeps it.
  void EditPdfInViewer(const std::string& overridePath);
  // The form's PDF with a field per text box ("_fillable.pdf" beside the form), shown in the viewer.
  // The fields take their names from `tags` where it maps a box (nullptr: the box names).
  void MakeFillablePdf(const TagMap* tags);
  // The PDF utility's conversion of the form's PDF, which then replaces it.
  void ConvertWithPdfUtility();
  // The CID font mapping tool on a copy of the PDF; its output replaces the PDF when the user keeps it.
  void MapCidFonts();
  // The form handed to the forms runtime as one prepared PDF; the runtime is started first unless it
  // runs already.
  void TestInFormsRuntime();
  // The same with copies of the form file written beside it (the runtime's other way in).
  void TestCopiesInFormsRuntime();
  // The form (or, with pdfOnly, its PDF and properties alone) in the interactive-forms browser.
  void OpenInInteractiveForms(bool pdfOnly);
  void OpenChangeLog();
  // The compiled help in a help viewer, else the user guide in the browser; nothing happens while the
  // help viewer we started still runs.
  void ShowHelp();

  const QProcess& Runtime() const { return runtime_; }
  const QProcess& HelpViewer() const { return help_; }

 private:
  std::string WorkingPdf() const;
  // Asks `question`; Yes puts `pdf` in place of the form's PDF.
  void OfferReplacement(const std::string& pdf, const std::string& question);
  std::string PdfViewer() const;
  // Starts the runtime unless it runs and hands it the files; false when it cannot be started.
  bool HandToRuntime(const std::vector<std::string>& files);

  QWidget* window_;
  CPDFView& view_;
  AppConfig config_;
  RunMode mode_;
  std::string programFolder_;
  QProcess help_;
  QProcess runtime_;
};

}  // namespace quadrata
