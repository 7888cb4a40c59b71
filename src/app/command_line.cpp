#include "app/command_line.h"

#include <string_view>

namespace quadrata {

namespace {

bool EndsWord(const std::string& line, size_t pos) {
  return pos >= line.size() || line[pos] == ' ' || line[pos] == '"';
}

bool StartsWord(const std::string& line, size_t pos) {
  return pos == 0 || line[pos - 1] == ' ' || line[pos - 1] == '"';
}

// A switch counts only as a word of its own. On this platform "/" is also the folder separator, so a
// plain substring search would take "/home/me/training/form.zip" for the "/train" switch; Windows
// paths, written with "\", never held a switch by accident.
size_t FindSwitch(const std::string& line, std::string_view name) {
  for (size_t pos = line.find(name); pos != std::string::npos; pos = line.find(name, pos + 1)) {
    if (StartsWord(line, pos) && EndsWord(line, pos + name.size())) return pos;
  }
  return std::string::npos;
}

// The program's name must be followed by what ended "NAME.exe" on Windows, so that a folder whose
// name merely begins with the program's name ("quadrata-main/") is not taken for it.
size_t FindProgramNameEnd(const std::string& line, const std::string& programName) {
  if (programName.empty()) return std::string::npos;
  for (size_t pos = line.find(programName); pos != std::string::npos; pos = line.find(programName, pos + 1)) {
    size_t end = pos + programName.size();
    if (EndsWord(line, end)) return end;
  }
  return std::string::npos;
}

std::string StripBlanksAndQuotes(const std::string& text) {
  const char* strip = " \"";
  size_t first = text.find_first_not_of(strip);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(strip) - first + 1);
}

}  // namespace

std::string BuildCommandLine(const std::string& argv0, const std::vector<std::string>& args) {
  std::string line = argv0;
  line += ' ';
  for (size_t i = 0; i < args.size(); ++i) {
    if (i > 0) line += ' ';
    line += args[i];
  }
  return line;
}

StartupCommand ParseCommandLine(std::string line, const std::string& programName) {
  StartupCommand command;
  if (!line.empty() && line.front() == '"') {
    line.erase(0, 1);
    if (!line.empty()) line.pop_back();
  }

  struct Switch {
    std::string_view text;
    RunMode mode;
  };
  static constexpr Switch kSwitches[] = {
      {"/debug", RunMode::Debug}, {"/sandbox", RunMode::Sandbox}, {"/train", RunMode::Train}};
  for (const Switch& s : kSwitches) {
    size_t pos = FindSwitch(line, s.text);
    if (pos == std::string::npos) continue;
    command.mode = s.mode;
    if (pos != 0) line.erase(pos);
    break;
  }

  size_t nameEnd = FindProgramNameEnd(line, programName);
  if (nameEnd == std::string::npos) return command;
  std::string argument = StripBlanksAndQuotes(line.substr(nameEnd));
  if (argument.size() >= 2) command.fileArgument = argument;
  return command;
}

}  // namespace quadrata
