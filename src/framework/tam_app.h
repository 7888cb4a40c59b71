#pragma once

#include <QApplication>
#include <memory>
#include <string>

namespace quadrata {

class CTamFrameWnd;

// The application: owns the Qt application and the main window. Run stores the command line, calls
// InitInstance, runs the event loop while the main window lives, and ends with ExitInstance.
class CTamApp {
 public:
  CTamApp(int& argc, char** argv);
  virtual ~CTamApp();
  CTamApp(const CTamApp&) = delete;
  CTamApp& operator=(const CTamApp&) = delete;

  // The one application object, or nullptr.
  static CTamApp* Instance();

  int Run();

  QApplication& Application() { return application_; }
  // The command line as one text: the program, then the arguments, separated by blanks.
  const std::string& CommandLine() const { return commandLine_; }
  // The program's own file name as it was started (the last part of the command line's first word).
  const std::string& ProgramName() const { return programName_; }
  CTamFrameWnd* MainWindow() const { return mainWindow_.get(); }

 protected:
  // False ends the program at once with exit code 1.
  virtual bool InitInstance() = 0;
  virtual int ExitInstance() { return 0; }
  void SetMainWindow(std::unique_ptr<CTamFrameWnd> window);

 private:
  QApplication application_;
  std::string commandLine_;
  std::string programName_;
  std::unique_ptr<CTamFrameWnd> mainWindow_;
};

}  // namespace quadrata
