#pragma once

#include <QWidget>
#include <cstdint>

class QPainter;

namespace quadrata {

// A window whose events arrive at virtual handlers, in the framework's slot order: the application's
// windows override the handlers they need and leave the rest to the default handling. Mouse handlers
// get the key flags (kFlagLeftButton, ...) and the position in device pixels; key handlers get
// virtual-key codes.
class CTamWindow : public QWidget {
  Q_OBJECT

 public:
  explicit CTamWindow(QWidget* parent = nullptr);

  // The key flags of a Qt button and modifier state.
  static uint32_t KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);

 protected:
  // Handlers in slot order. Those returning bool return true when they consumed the event; the
  // defaults consume nothing.
  virtual void OnPaint(QPainter& painter, const QRect& dirty);
  virtual void OnCaptureChanged() {}
  virtual bool OnCommand(int /*command*/) { return false; }
  virtual bool OnKeyDown(int /*key*/, int /*repeat*/, uint32_t /*flags*/) { return false; }
  virtual bool OnKeyUp(int /*key*/, uint32_t /*flags*/) { return false; }
  virtual void OnSize(int /*width*/, int /*height*/) {}
  // The window procedure: every event passes here first; the default dispatches to the handlers.
  virtual bool WindowProc(QEvent* event);
  virtual void OnCreate() {}
  virtual void OnMouseMove(uint32_t /*flags*/, int /*x*/, int /*y*/) {}
  virtual void OnHScroll(int /*action*/, int /*position*/) {}
  virtual void OnVScroll(int /*action*/, int /*position*/) {}
  virtual void OnLButtonDown(uint32_t /*flags*/, int /*x*/, int /*y*/) {}
  virtual void OnLButtonUp(uint32_t /*flags*/, int /*x*/, int /*y*/) {}
  virtual void OnRButtonDown(uint32_t /*flags*/, int /*x*/, int /*y*/) {}
  virtual void OnRButtonUp(uint32_t /*flags*/, int /*x*/, int /*y*/) {}
  virtual void OnLButtonDblClk(uint32_t /*flags*/, int /*x*/, int /*y*/) {}
  virtual bool OnMouseWheel(uint32_t /*flags*/, int /*delta*/, int /*x*/, int /*y*/) { return false; }
  virtual bool OnHelp() { return false; }
  virtual void OnActivate(bool /*active*/) {}

  bool event(QEvent* event) override;

  // Whether Shift, Control or Alt (kVkShift, kVkControl, kVkMenu) was held at the last input event this
  // window received, as the platform's key-state query tells it during a message.
  bool IsKeyDown(int virtualKey) const;

 private:
  Qt::KeyboardModifiers modifiers_ = Qt::NoModifier;
  bool Dispatch(QEvent* event);
  bool created_ = false;
  bool hadCapture_ = false;
};

}  // namespace quadrata
