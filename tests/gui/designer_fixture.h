#pragma once
// Starts the designer as `quadrata ARGS...` would be started, on the offscreen platform, with its
// settings, configuration and temporary folder in a folder of the test's own and a scripted prompter.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/quadrata_app.h"
#include "model/prompter.h"
#include "support/ruby_form_fixtures.h"
#include "support/temp_folder.h"

namespace quadrata {

// Runs `step` on the first modal dialog (or popup menu) that opens, polling until one does: a modal
// dialog runs its own event loop, so the test's next steps must be queued before it opens.
inline void WhenShown(bool menu, std::function<void(QWidget*)> step, int triesLeft = 300) {
  QTimer::singleShot(10, [=] {
    QWidget* shown = menu ? QApplication::activePopupWidget() : QApplication::activeModalWidget();
    if (shown && shown->isVisible())
      step(shown);
    else if (triesLeft > 0)
      WhenShown(menu, step, triesLeft - 1);
  });
}

class DesignerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", folder_.File("config").c_str(), 1);
    std::filesystem::create_directories(folder_.File("tmp"));
    ASSERT_TRUE(
        test::WriteFile(folder_.File("config.ini"), "[PATHS]\nTempRoot=" + folder_.File("tmp") + "\n"));
    setenv("QUADRATA_CONFIG", folder_.File("config.ini").c_str(), 1);
  }

  // Starts the designer as `quadrata ARGS...` would be started.
  CMainFrame* Start(const std::vector<std::string>& args) {
    args_ = {"/usr/bin/quadrata"};
    args_.insert(args_.end(), args.begin(), args.end());
    argv_.clear();
    for (std::string& arg : args_) argv_.push_back(arg.data());
    argv_.push_back(nullptr);
    argc_ = static_cast<int>(args_.size());
    app_ = std::make_unique<CQuadrata>(argc_, argv_.data());
    app_->UsePrompter(&prompter_);
    if (!app_->InitInstance()) return nullptr;
    return app_->Frame();
  }

  // Writes `form` as `file` in the test's folder and starts the designer on it.
  CMainFrame* StartOn(FormDocument& form, const std::string& file = "Abcd1234.zip") {
    const std::string path = folder_.File(file);
    EXPECT_TRUE(test::WriteRubyFormFile(path, form));
    return Start({path});
  }

  // A Ruby form file of `pages` pages with one text box on each.
  std::string MakeForm(const std::string& name, int pages) {
    FormDocument doc;
    doc.ResetPages(pages);
    for (int page = 1; page <= pages; ++page) test::AddText(doc, page, "box" + std::to_string(page) + "_1");
    const std::string path = folder_.File(name);
    EXPECT_TRUE(test::WriteRubyFormFile(path, doc));
    return path;
  }

  // Gives the window its size and lets the layout hand the view its share before anything is measured:
  // a view resized on its own would be resized again by the layout at the next event.
  static void SizeFrame(CMainFrame* frame, int width, int height) {
    frame->showNormal();
    frame->resize(width, height);
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  }

  static std::string ShownTitle(const CMainFrame& frame) {
    QString title = frame.windowTitle();
    return title.replace(QStringLiteral("[*]"), frame.isWindowModified() ? QStringLiteral("*") : QString())
        .toStdString();
  }
  static std::string Status(const CMainFrame& frame, int part) {
    return frame.StatusWnd()->Text(part).toStdString();
  }
  static bool Enabled(const CMainFrame& frame, int command) { return frame.Action(command)->isEnabled(); }

  test::TempFolder folder_;
  RecordingPrompter prompter_;
  std::vector<std::string> args_;
  std::vector<char*> argv_;
  int argc_ = 0;
  std::unique_ptr<CQuadrata> app_;
};

}  // namespace quadrata
