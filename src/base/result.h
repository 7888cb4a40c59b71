#pragma once

#include <string>
#include <utility>

namespace quadrata {

// The outcome of a call between modules that can fail for a reason the user should hear: success, or
// the reason in words ("No space left on device"). Outside libraries' exceptions stop at the boundary
// of the module that calls them and come back as one of these.
class [[nodiscard]] Status {
 public:
  Status() = default;
  static Status Failure(std::string reason) { return Status(std::move(reason)); }

  bool IsOk() const { return !failed_; }
  explicit operator bool() const { return !failed_; }
  // Empty on success.
  const std::string& Reason() const { return reason_; }

 private:
  explicit Status(std::string reason) : failed_(true), reason_(std::move(reason)) {}

  bool failed_ = false;
  std::string reason_;
};

}  // namespace quadrata
