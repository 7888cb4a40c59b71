/*
 * Implements the Prompter interface with QMessageBox, mapping PromptButtons to standard buttons
 * and the clicked button back to a PromptAnswer. Calls from other threads are forwarded to the
 * user-interface thread and block until answered.
 */
#include "app/qt_prompter.h"

#include <QApplication>
#include <QMessageBox>

#include "framework/background_task.h"

namespace quadrata {

PromptAnswer QtPrompter::Ask(const std::string& text, const std::string& caption, PromptButtons buttons) {
  // Work running in the background asks through the user-interface thread, and waits for the answer.
  if (!OnUserInterfaceThread()) {
    // The blocking connection keeps this frame alive until the lambda has run, which is why it may
    // capture the locals by reference; answer stays Cancel if invokeMethod cannot deliver the
    // call.
    PromptAnswer answer = PromptAnswer::Cancel;
    QMetaObject::invokeMethod(
        qApp, [&] { answer = Ask(text, caption, buttons); }, Qt::BlockingQueuedConnection);
    return answer;
  }
  QMessageBox::StandardButtons shown = QMessageBox::Ok;
  QMessageBox::Icon icon = QMessageBox::Information;
  switch (buttons) {
    case PromptButtons::Ok:
      shown = QMessageBox::Ok;
      break;
    case PromptButtons::OkCancel:
      shown = QMessageBox::Ok | QMessageBox::Cancel;
      break;
    case PromptButtons::YesNo:
      shown = QMessageBox::Yes | QMessageBox::No;
      break;
    case PromptButtons::YesNoCancel:
      shown = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
      break;
  }
  // Captions match exactly, so "error" or "ERROR:" get no error icon; a prompt with more than an
  // OK button that is neither error nor warning gets the question icon.
  if (caption == "ERROR" || caption == "Error")
    icon = QMessageBox::Critical;
  else if (caption == "Warning")
    icon = QMessageBox::Warning;
  else if (buttons != PromptButtons::Ok)
    icon = QMessageBox::Question;
  QMessageBox box(icon, QString::fromLatin1(caption), QString::fromLatin1(text), shown,
                  QApplication::activeWindow());
  // A busy cursor of a long task must not hide that the program now waits for an answer.
  const bool busy = QApplication::overrideCursor() != nullptr;
  // The arrow is pushed on the override-cursor stack and popped after exec, so the busy cursor
  // returns once the box closes.
  if (busy) QApplication::setOverrideCursor(Qt::ArrowCursor);
  const int answer = box.exec();
  if (busy) QApplication::restoreOverrideCursor();
  switch (answer) {
    case QMessageBox::Yes:
      return PromptAnswer::Yes;
    case QMessageBox::No:
      return PromptAnswer::No;
    case QMessageBox::Cancel:
      return PromptAnswer::Cancel;
    // Any result other than Yes, No or Cancel is reported as Ok.
    default:
      return PromptAnswer::Ok;
  }
}

}  // namespace quadrata
