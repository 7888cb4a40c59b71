/*
 * Sends messages to a program-wide prompter kept in a file-local pointer, falling back to a
 * function-local StderrPrompter while none is installed. Default answers choose the dialog's first
 * button.
 */
#include "model/prompter.h"

#include <cstdio>

namespace quadrata {

namespace {
PromptAnswer FirstButton(PromptButtons buttons) {
  // Ok and OkCancel both answer Ok.
  return buttons == PromptButtons::YesNo || buttons == PromptButtons::YesNoCancel ? PromptAnswer::Yes
                                                                                  : PromptAnswer::Ok;
}

StderrPrompter& DefaultPrompter() {
  static StderrPrompter prompter;
  return prompter;
}

Prompter* g_prompter = nullptr;
}  // namespace

PromptAnswer StderrPrompter::Ask(const std::string& text, const std::string& caption, PromptButtons buttons) {
  std::fprintf(stderr, "%s\n(%s)\n", text.c_str(), caption.c_str());
  return FirstButton(buttons);
}

PromptAnswer RecordingPrompter::Ask(const std::string& text, const std::string& caption,
                                    PromptButtons buttons) {
  messages.push_back({text, caption, buttons});
  if (answers.empty()) return FirstButton(buttons);
  PromptAnswer a = answers.front();
  // Queued answers are used oldest first.
  answers.erase(answers.begin());
  return a;
}

Prompter& CurrentPrompter() { return g_prompter ? *g_prompter : DefaultPrompter(); }

Prompter* SetPrompter(Prompter* p) {
  Prompter* old = g_prompter;
  // The pointer is only stored, not owned: the caller keeps the prompter alive while it is
  // installed.
  g_prompter = p;
  return old;
}

}  // namespace quadrata
