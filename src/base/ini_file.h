#pragma once

#include <map>
#include <string>
#include <string_view>

namespace quadrata {

// An INI text read the way private-profile lookups read it: section and key names compare without
// regard to case, a missing key reads as empty, values are taken as they stand (trimmed of the
// blanks around them, nothing unquoted or split). Serves config.ini and doc.link.
class IniFile {
 public:
  IniFile() = default;
  explicit IniFile(std::string_view text) { Parse(text); }

  void Parse(std::string_view text);
  bool LoadFile(const std::string& path);

  // The value, or `fallback` when the section or key is absent.
  std::string Get(std::string_view section, std::string_view key, std::string_view fallback = "") const;
  bool Has(std::string_view section, std::string_view key) const;
  // Like GetPrivateProfileInt: the leading decimal number of the value, or fallback when absent.
  int GetInt(std::string_view section, std::string_view key, int fallback) const;

 private:
  static std::string Fold(std::string_view s);
  // Section, then key, both folded to lower case. The first occurrence of a key wins.
  std::map<std::string, std::map<std::string, std::string>> sections_;
};

}  // namespace quadrata
