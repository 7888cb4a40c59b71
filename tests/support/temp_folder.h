#pragma once

#include <string>

namespace quadrata::test {

// A fresh folder under the system temporary folder, removed with everything in it on destruction.
class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& Path() const { return path; }
  std::string File(const std::string& name) const { return path + "/" + name; }

 private:
  std::string path;
};

// Whole-file helpers for tests; ReadFile gives "" for a missing file.
std::string ReadFile(const std::string& path);
bool WriteFile(const std::string& path, const std::string& bytes);

// The bytes of a golden file under tests/data of the source tree; a missing file fails the test.
std::string TestData(const std::string& name);

}  // namespace quadrata::test
