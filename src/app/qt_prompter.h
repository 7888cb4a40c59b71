#pragma once

#include "model/prompter.h"

class QWidget;

namespace quadrata {

// Shows the core's messages as message boxes over the main window, with the icon their caption
// suggests ("ERROR" and "Error" an error, "Warning" a warning, questions a question).
class QtPrompter : public Prompter {
 public:
  explicit QtPrompter(QWidget* parent) : parent_(parent) {}
  PromptAnswer Ask(const std::string& text, const std::string& caption, PromptButtons buttons) override;

 private:
  QWidget* parent_;
};

}  // namespace quadrata
