#pragma once

#include <optional>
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

// A value, or the reason there is none.
template <typename T>
class [[nodiscard]] Result {
 public:
  Result(T value) : value_(std::move(value)) {}            // NOLINT: a value converts to its result
  Result(Status failure) : status_(std::move(failure)) {}  // NOLINT: so does a failed status

  bool IsOk() const { return value_.has_value(); }
  explicit operator bool() const { return value_.has_value(); }
  const T& Value() const& { return *value_; }
  T& Value() & { return *value_; }
  T&& Value() && { return std::move(*value_); }
  const Status& Error() const { return status_; }
  const std::string& Reason() const { return status_.Reason(); }

 private:
  std::optional<T> value_;
  Status status_;
};

}  // namespace quadrata
