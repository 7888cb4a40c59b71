#include "framework/background_task.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressDialog>
#include <QTimer>
#include <chrono>
#include <thread>

namespace quadrata {
namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "background_task_test";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt's own globals may be gone by the time statics are torn down.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

TEST(BackgroundTask, WorkRunsOffTheWindowThreadAndHandsItsResultBack) {
  App();
  QWidget window;
  bool onWorker = false;
  const int result = RunWithProgressFor<int>(&window, "Working", [&] {
    onWorker = !OnUserInterfaceThread();
    return 42;
  });
  EXPECT_TRUE(onWorker);
  EXPECT_EQ(result, 42);
  EXPECT_TRUE(OnUserInterfaceThread());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the busy cursor is gone";
}

// Work that takes longer than a second gets a progress dialog; the window keeps handling its events.
TEST(BackgroundTask, LongWorkShowsProgressWhileTheWindowStaysAlive) {
  App();
  QWidget window;
  window.show();
  bool progressShown = false;
  int timerTicks = 0;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    ++timerTicks;
    for (QProgressDialog* dialog : window.findChildren<QProgressDialog*>())
      progressShown = progressShown || dialog->isVisible();
  });
  watch.start(100);
  RunWithProgress(&window, "Working", [] { std::this_thread::sleep_for(std::chrono::milliseconds(1600)); });
  EXPECT_TRUE(progressShown);
  EXPECT_GT(timerTicks, 5) << "the event loop ran while the work went on";
  for (QProgressDialog* dialog : window.findChildren<QProgressDialog*>()) EXPECT_FALSE(dialog->isVisible());
}

}  // namespace
}  // namespace quadrata
