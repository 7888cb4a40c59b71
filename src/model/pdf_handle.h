/*
 * Owns one document open in a PdfEngine and closes it through that engine on Reset,
 * move-assignment or destruction. Copying is deleted, so only one object ever closes a given
 * handle.
 */
#pragma once

#include <cstdint>
#include <utility>

#include "model/pdf_engine.h"

namespace quadrata {

// One document open in a PDF engine, closed when the handle goes away.
class PdfHandle {
 public:
  PdfHandle() = default;
  // A zero handle keeps no engine, so a failed Open is never passed to Close.
  PdfHandle(PdfEngine& engine, uint32_t handle) : engine_(handle ? &engine : nullptr), handle_(handle) {}
  ~PdfHandle() { Reset(); }
  PdfHandle(PdfHandle&& other) noexcept
      : engine_(std::exchange(other.engine_, nullptr)), handle_(std::exchange(other.handle_, 0)) {}
  PdfHandle& operator=(PdfHandle&& other) noexcept {
    if (this != &other) {
      // The current document is closed before another one is taken over.
      Reset();
      engine_ = std::exchange(other.engine_, nullptr);
      handle_ = std::exchange(other.handle_, 0);
    }
    return *this;
  }
  PdfHandle(const PdfHandle&) = delete;
  PdfHandle& operator=(const PdfHandle&) = delete;

  uint32_t Get() const { return handle_; }
  explicit operator bool() const { return handle_ != 0; }
  void Reset() {
    if (engine_ && handle_) engine_->Close(handle_);
    engine_ = nullptr;
    handle_ = 0;
  }

 private:
  PdfEngine* engine_ = nullptr;
  uint32_t handle_ = 0;
};

}  // namespace quadrata
