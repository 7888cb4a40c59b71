/*
 * Sets up and tears down the designer application. The constructor registers resources and the
 * program's identity; InitInstance installs the prompter, reads configuration and the command
 * line, registers the OCR font, makes work folders and shows the main frame; ExitInstance removes
 * the font again. The prompter InitInstance installs stays until the destructor puts back the one
 * it replaced. InitInstance returns false, leaving no frame, when the clipboard format string is
 * empty or the font cannot be loaded.
 */
#include "app/quadrata_app.h"

#include <QFileInfo>
#include <QFontDatabase>
#include <filesystem>

#include "app/app_strings.h"
#include "app/command_icons.h"
#include "app/command_line.h"
#include "app/instance_id.h"
#include "base/child_process.h"
#include "document/program_config.h"
#include "model/prompter.h"
#include "view/pdf_view.h"

// The designer's resources live in a static library, whose resource objects are linked only when
// something refers to them.
static void InitDesignerResources() {
  // Q_INIT_RESOURCE cannot be used inside a namespace, which is why this function sits outside
  // namespace quadrata.
  Q_INIT_RESOURCE(designer);
  Q_INIT_RESOURCE(font);
}

namespace quadrata {
namespace {

constexpr const char* kOcrFamily = "OCR A Extended";

}  // namespace

// Resources are registered first so the ":/icons" path of the window icon below can be found.
CQuadrata::CQuadrata(int& argc, char** argv) : CTamApp(argc, argv) {
  InitDesignerResources();
  QApplication::setOrganizationName(QStringLiteral("Tam Services Corporation"));
  QApplication::setApplicationName(QStringLiteral("Quadrata v4.0"));
  QApplication::setApplicationDisplayName(QString::fromLatin1(CMainFrame::kTitle));
  QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/quadrata.svg")));
}

CQuadrata::~CQuadrata() {
  // Restores only when InitInstance installed a prompter, so an application that never started
  // leaves the global prompter alone.
  if (prompterInstalled_) SetPrompter(previousPrompter_);
}

CMainFrame* CQuadrata::Frame() const { return static_cast<CMainFrame*>(MainWindow()); }

bool CQuadrata::RegisterOcrFont() {
  // Registered from the compiled-in copy, for this process only: nothing is written beside the program.
  ocrFontId_ = QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/OCRAEXT.TTF"));
  // A negative id means the font was not added; the id stays negative and ExitInstance skips the
  // removal.
  if (ocrFontId_ < 0) return false;
  // The boxes name the font by the family the forms use, whatever the font file calls itself.
  const QStringList families = QFontDatabase::applicationFontFamilies(ocrFontId_);
  // When the font file reports another family, a substitution lets kOcrFamily resolve to it.
  if (!families.isEmpty() && families.front() != QLatin1String(kOcrFamily))
    QFont::insertSubstitution(QString::fromLatin1(kOcrFamily), families.front());
  return true;
}

bool CQuadrata::InitInstance() {
  ChooseIconTheme();
  // A scripted prompter wins and prompter_ is made only without one; the prompter in place before
  // is kept for the destructor.
  if (!scripted_) prompter_ = std::make_unique<QtPrompter>();
  previousPrompter_ = SetPrompter(scripted_ ? scripted_ : prompter_.get());
  prompterInstalled_ = true;
  StartupState startup;
  startup.instanceId = NewInstanceId();
  startup.clipboardFormat = LoadResourceString(kBoxClipboardFormatString);
  // An empty clipboard format stops start-up before the configuration is read, without a message.
  if (startup.clipboardFormat.isEmpty()) return false;

  const IniFile ini = LoadProgramConfig();
  const std::string programFolder = QApplication::applicationDirPath().toStdString() + "/";
  startup.config = ReadAppConfig(ini, programFolder, FindProgram);

  const StartupCommand command = ParseCommandLine(CommandLine(), ProgramName());
  startup.mode = command.mode;
  // The mode goes into the frame's start-up state and the global setting, and picks the work
  // folder made below.
  SetRunMode(command.mode);

  if (!RegisterOcrFont()) {
    CurrentPrompter().Show("An error occurred loading OCRAEXT.TTF!  Exiting.", "ERROR");
    return false;
  }
  std::error_code ignored;
  // With an error_code, create_directories does not throw; failures are ignored and an existing
  // folder is no error.
  std::filesystem::create_directories(TempRoot(), ignored);
  std::filesystem::create_directories(RunModeWorkFolder(command.mode), ignored);

  auto frame = std::make_unique<CMainFrame>(std::move(startup));
  frame->resize(1280, 900);
  frame->showMaximized();
  // The reference is taken before ownership moves to SetMainWindow, so the command-line file can
  // still be opened in that frame.
  CMainFrame& shown = *frame;
  SetMainWindow(std::move(frame));
  if (!command.fileArgument.empty()) OpenCommandLineFile(shown, command.fileArgument);
  return true;
}

void CQuadrata::OpenCommandLineFile(CMainFrame& frame, const std::string& argument) {
  frame.OpenPath(QString::fromLatin1(argument));
  frame.SetOpenedFromCommandLine();
}

int CQuadrata::ExitInstance() {
  // Removes the font only when registration succeeded; resetting the id makes a second call do
  // nothing.
  if (ocrFontId_ >= 0) QFontDatabase::removeApplicationFont(ocrFontId_);
  ocrFontId_ = -1;
  return 0;
}

}  // namespace quadrata
