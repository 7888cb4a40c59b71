#pragma once

#include <QString>
#include <QThreadPool>
#include <functional>

class QWidget;

namespace quadrata {

// Runs work on a worker thread while the window stays drawn: a busy cursor at once and, when the
// work takes longer than a second, a modal progress dialog with `label`. The user's input waits
// until the work is done (it is not dropped). Returns when the work has finished.
//
// The work must not touch widgets; whatever it changes must not be read by painting meanwhile
// (the caller marks its view busy), and messages it shows must be marshalled to the user-interface
// thread (the designer's prompter does that).
void RunWithProgress(QWidget* parent, const QString& label, const std::function<void()>& work);

// The pool for background work that may wait on a lock the user-interface thread holds while it
// paints (page pictures). It is not Qt's global pool, which Qt's own painting hands work to: were such
// work waiting there, that painting would wait for it. The application waits for it before it ends.
QThreadPool& WorkerPool();

// The same, handing back what the work computed.
template <typename Result>
Result RunWithProgressFor(QWidget* parent, const QString& label, const std::function<Result()>& work) {
  Result result{};
  RunWithProgress(parent, label, [&] { result = work(); });
  return result;
}

// True on the thread that runs the widgets.
bool OnUserInterfaceThread();

}  // namespace quadrata
