#pragma once

#include <string>
#include <vector>

namespace quadrata {

enum class PromptButtons { Ok, YesNo, YesNoCancel, OkCancel };
enum class PromptAnswer { Ok, Yes, No, Cancel };

// A message the user must see, with its caption and buttons. The designer shows a message box;
// the command-line tool prints; tests record.
class Prompter {
 public:
  virtual ~Prompter() = default;
  virtual PromptAnswer Ask(const std::string& text, const std::string& caption, PromptButtons buttons) = 0;
  void Show(const std::string& text, const std::string& caption) { Ask(text, caption, PromptButtons::Ok); }
};

// Prints "text" then "(caption)" on stderr and answers with the first button (Ok or Yes).
class StderrPrompter : public Prompter {
 public:
  PromptAnswer Ask(const std::string& text, const std::string& caption, PromptButtons buttons) override;
};

// Keeps every message; answers from a queue, then with the first button.
class RecordingPrompter : public Prompter {
 public:
  struct Message {
    std::string text;
    std::string caption;
    PromptButtons buttons;
  };
  PromptAnswer Ask(const std::string& text, const std::string& caption, PromptButtons buttons) override;
  std::vector<Message> messages;
  std::vector<PromptAnswer> answers;  // consumed front to back
};

// The program-wide prompter (the designer installs its own at start-up). Never null.
Prompter& CurrentPrompter();
// Installs p (nullptr restores the stderr prompter) and returns the previous one.
Prompter* SetPrompter(Prompter* p);

// Installs a prompter for as long as it lives and puts the previous one back on every way out.
class ScopedPrompter {
 public:
  explicit ScopedPrompter(Prompter* p) : previous_(SetPrompter(p)) {}
  ~ScopedPrompter() { SetPrompter(previous_); }
  ScopedPrompter(const ScopedPrompter&) = delete;
  ScopedPrompter& operator=(const ScopedPrompter&) = delete;

 private:
  Prompter* previous_;
};

}  // namespace quadrata
