#pragma once

#include "model/prompter.h"

namespace quadrata {

// Shows the core's messages as message boxes over the active window, with the icon their caption
// suggests ("ERROR" and "Error" an error, "Warning" a warning, questions a question).
class QtPrompter : public Prompter {
 public:
  PromptAnswer Ask(const std::string& text, const std::string& caption, PromptButtons buttons) override;
};

}  // namespace quadrata
