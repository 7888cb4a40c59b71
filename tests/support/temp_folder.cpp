/*
 * Gives tests a private scratch folder that is removed with its contents when the TempFolder is
 * destroyed. It also provides whole-file read and write helpers, and a reader for golden files
 * under the source tree's tests/data.
 */
#include "support/temp_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace quadrata::test {

TempFolder::TempFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "quadrata-test-XXXXXX").string();
  // mkdtemp rewrites the trailing XXXXXX in place, so the mutable buffer is passed. On failure
  // path stays empty, and Path() returns "".
  if (::mkdtemp(pattern.data()) != nullptr) {
    path = pattern;
  }
}

TempFolder::~TempFolder() {
  if (!path.empty()) {
    // The error_code overload keeps the destructor from throwing; a failed removal is ignored.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  // A missing or unreadable file yields "" because the stream reads nothing.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  // True only if the file opened and both the write and the flush succeeded, since a failed state
  // persists on the stream.
  return static_cast<bool>(out.flush());
}

std::string TestData(const std::string& name) {
  // Rooted at QUADRATA_SOURCE_DIR, so the file is found whatever the tests' working directory.
  const std::string path = std::string(QUADRATA_SOURCE_DIR) + "/tests/data/" + name;
  std::ifstream in(path, std::ios::binary);
  // ADD_FAILURE marks the test failed but lets it go on, and "" is returned.
  if (!in) ADD_FAILURE() << "no test data file " << path;
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace quadrata::test
