#include "framework/tam_app.h"

#include <QThreadPool>

#include "framework/background_task.h"
#include "framework/tam_frame_wnd.h"

namespace quadrata {
namespace {
CTamApp* gApp = nullptr;
}

CTamApp::CTamApp(int& argc, char** argv) : application_(argc, argv) {
  gApp = this;
  if (argc > 0) {
    programName_ = argv[0];
    programName_.erase(0, programName_.find_last_of('/') + 1);
  }
  for (int i = 0; i < argc; ++i) {
    if (i > 0) commandLine_ += ' ';
    commandLine_ += argv[i];
  }
}

CTamApp::~CTamApp() {
  mainWindow_.reset();
  // Work still running on the pool (page pictures) hands its results to the application: it ends
  // before the application does.
  QThreadPool::globalInstance()->waitForDone();
  WorkerPool().waitForDone();
  if (gApp == this) gApp = nullptr;
}

CTamApp* CTamApp::Instance() { return gApp; }

void CTamApp::SetMainWindow(std::unique_ptr<CTamFrameWnd> window) { mainWindow_ = std::move(window); }

int CTamApp::Run() {
  if (!InitInstance()) {
    ExitInstance();
    return 1;
  }
  const int loop = mainWindow_ ? QApplication::exec() : 0;
  mainWindow_.reset();
  const int exit = ExitInstance();
  return loop != 0 ? loop : exit;
}

}  // namespace quadrata
