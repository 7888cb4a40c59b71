#pragma once

#include <memory>

#include "app/main_frame.h"
#include "app/qt_prompter.h"
#include "framework/tam_app.h"

namespace quadrata {

// The designer's application object: sets up fonts, configuration, settings and work folders,
// makes the main frame, opens a file named on the command line, and tears it all down at the end.
class CQuadrata : public CTamApp {
 public:
  CQuadrata(int& argc, char** argv);
  ~CQuadrata() override;

  CMainFrame* Frame() const;
  // Messages go to `prompter` instead of message boxes (tests script the answers). Call before
  // InitInstance; the prompter must outlive the application.
  void UsePrompter(Prompter* prompter) { scripted_ = prompter; }

  // Start-up without the event loop: what Run does before the loop (tests drive the frame
  // themselves). False when the program cannot go on.
  bool InitInstance() override;
  int ExitInstance() override;

 private:
  bool RegisterOcrFont();
  void OpenCommandLineFile(CMainFrame& frame, const std::string& argument);

  std::unique_ptr<QtPrompter> prompter_;
  Prompter* scripted_ = nullptr;
  bool prompterInstalled_ = false;
  Prompter* previousPrompter_ = nullptr;
  int ocrFontId_ = -1;
};

}  // namespace quadrata
