/*
 * Owns a list of paths and deletes each file with std::remove when the list is cleared or the
 * owner destroyed; moves transfer the list.
 */
#pragma once

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace quadrata {

// Scratch files that belong to one owner and are deleted when it lets them go.
class ScratchFiles {
 public:
  ScratchFiles() = default;
  ~ScratchFiles() { RemoveAll(); }
  // The source is left with no paths, so its destructor deletes nothing.
  ScratchFiles(ScratchFiles&& other) noexcept : paths_(std::exchange(other.paths_, {})) {}
  ScratchFiles& operator=(ScratchFiles&& other) noexcept {
    if (this != &other) {
      // Files already held are deleted before the other's list is taken.
      RemoveAll();
      paths_ = std::exchange(other.paths_, {});
    }
    return *this;
  }
  ScratchFiles(const ScratchFiles&) = delete;
  ScratchFiles& operator=(const ScratchFiles&) = delete;

  void Add(std::string path) { paths_.push_back(std::move(path)); }
  const std::string& operator[](size_t index) const { return paths_[index]; }
  size_t size() const { return paths_.size(); }
  bool empty() const { return paths_.empty(); }
  const std::vector<std::string>& Paths() const { return paths_; }

  void RemoveAll() {
    // Failures of std::remove are ignored and the list is emptied either way.
    for (const std::string& path : paths_) std::remove(path.c_str());
    paths_.clear();
  }

 private:
  std::vector<std::string> paths_;
};

}  // namespace quadrata
