/*
 * Runs work on its own thread while the calling thread spins a local event loop, so windows keep
 * repainting. A progress dialog appears only if the work is still running after kProgressDelayMs.
 * The worker reports completion through an atomic flag and a queued quit, and the caller joins it
 * before returning. WorkerPool lazily creates a separate pool owned by the application object.
 */
#include "framework/background_task.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <limits>
#include <thread>

namespace quadrata {
namespace {
constexpr int kProgressDelayMs = 1000;
}

// Without an application object every thread counts as the interface thread.
bool OnUserInterfaceThread() { return !qApp || QThread::currentThread() == qApp->thread(); }

void RunWithProgress(QWidget* parent, const QString& label, const std::function<void()>& work) {
  // Without an application there is no event loop to spin, so the work runs inline.
  if (!qApp) {
    work();
    return;
  }
  QApplication::setOverrideCursor(Qt::WaitCursor);
  QEventLoop loop;
  std::atomic<bool> done{false};
  std::thread worker([&] {
    work();
    done = true;
    // Posted, so quit runs on the loop's thread; one posted before exec starts is delivered once
    // the loop runs.
    QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
  });

  QProgressDialog progress(label, QString(), 0, 0, parent);
  progress.setWindowModality(Qt::WindowModal);
  // Shown by the timer below only: the dialog's own timer would show it even after the work ended.
  progress.setMinimumDuration(std::numeric_limits<int>::max());
  progress.setAutoClose(false);
  progress.setAutoReset(false);
  QTimer showLater;
  showLater.setSingleShot(true);
  QObject::connect(&showLater, &QTimer::timeout, &progress, [&] {
    if (!done) progress.show();
  });
  showLater.start(kProgressDelayMs);
  if (!done) loop.exec(QEventLoop::ExcludeUserInputEvents);
  // Needed before returning because the worker's lambda refers to locals of this frame.
  worker.join();
  showLater.stop();
  progress.hide();
  QApplication::restoreOverrideCursor();
}

QThreadPool& WorkerPool() {
  // QPointer becomes null if the application destroys the pool, so a later call creates a new one;
  // it always allows at least two threads.
  static QPointer<QThreadPool> pool;
  if (!pool) {
    pool = new QThreadPool(QCoreApplication::instance());
    pool->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
  }
  return *pool;
}

}  // namespace quadrata
