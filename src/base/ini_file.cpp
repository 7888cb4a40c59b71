/*
 * Parses INI text line by line into a two-level map of folded section and key names, which Get,
 * Has and GetInt look up after folding their arguments the same way.
 */
#include "base/ini_file.h"

#include <fstream>
#include <sstream>

#include "base/ascii_text.h"

namespace quadrata {

namespace {
std::string_view Trim(std::string_view s) {
  const char* blanks = " \t\r\n";
  size_t first = s.find_first_not_of(blanks);
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}
}  // namespace

std::string IniFile::Fold(std::string_view s) { return AsciiLower(std::string(s)); }

void IniFile::Parse(std::string_view text) {
  sections_.clear();
  std::string section;
  bool inSection = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string_view::npos) end = text.size();
    // Trimming also drops a '\r', so CRLF text reads like LF text.
    std::string_view line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (line.empty() || line[0] == ';') continue;
    if (line[0] == '[') {
      size_t close = line.find(']');
      // A header without ']' takes the rest of the line: "[ Main" names the section "main".
      section = Fold(Trim(line.substr(1, close == std::string_view::npos ? line.size() - 1 : close - 1)));
      inSection = true;
      continue;
    }
    size_t eq = line.find('=');
    // Lines before the first header, or without '=', are skipped; "a = b = c" gives key "a" and
    // value "b = c".
    if (!inSection || eq == std::string_view::npos) continue;
    auto& keys = sections_[section];
    keys.emplace(Fold(Trim(line.substr(0, eq))), std::string(Trim(line.substr(eq + 1))));
  }
}

bool IniFile::LoadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  Parse(text.str());
  return true;
}

std::string IniFile::Get(std::string_view section, std::string_view key, std::string_view fallback) const {
  auto s = sections_.find(Fold(section));
  if (s == sections_.end()) return std::string(fallback);
  auto k = s->second.find(Fold(key));
  return k == s->second.end() ? std::string(fallback) : k->second;
}

bool IniFile::Has(std::string_view section, std::string_view key) const {
  auto s = sections_.find(Fold(section));
  return s != sections_.end() && s->second.count(Fold(key)) > 0;
}

int IniFile::GetInt(std::string_view section, std::string_view key, int fallback) const {
  if (!Has(section, key)) return fallback;
  // Has is asked first because an absent key gives fallback, while a present value with no leading
  // number reads as 0.
  return ParseDecimal(Get(section, key).c_str());
}

}  // namespace quadrata
