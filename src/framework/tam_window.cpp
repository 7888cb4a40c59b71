/*
 * Turns each Qt event into a call of the matching virtual handler: event sends everything through
 * WindowProc, whose default is Dispatch. Dispatch records the modifiers of every input event for
 * IsKeyDown, and it converts keys to virtual-key codes and buttons and modifiers to key flags. It
 * reports an event handled for paint, mouse moves and left or right buttons, or when a bool
 * handler returns true; otherwise Qt's own handling runs too. OnCreate runs on the first show
 * only.
 */
#include "framework/tam_window.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QWheelEvent>

#include "framework/virtual_keys.h"

namespace quadrata {

CTamWindow::CTamWindow(QWidget* parent) : QWidget(parent) {}

// Only the left and right buttons, Shift and Control are mapped, so Alt and the middle button
// leave no flag; for example Shift with the left button held gives 4 | 1 = 5.
uint32_t CTamWindow::KeyFlags(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers) {
  uint32_t flags = 0;
  if (buttons & Qt::LeftButton) flags |= kFlagLeftButton;
  if (buttons & Qt::RightButton) flags |= kFlagRightButton;
  if (modifiers & Qt::ShiftModifier) flags |= kFlagShift;
  if (modifiers & Qt::ControlModifier) flags |= kFlagControl;
  return flags;
}

void CTamWindow::OnPaint(QPainter& /*painter*/, const QRect& /*dirty*/) {}

bool CTamWindow::IsKeyDown(int virtualKey) const {
  switch (virtualKey) {
    case kVkShift:
      return modifiers_ & Qt::ShiftModifier;
    case kVkControl:
      return modifiers_ & Qt::ControlModifier;
    case kVkMenu:
      return modifiers_ & Qt::AltModifier;
    default:
      return false;
  }
}

bool CTamWindow::event(QEvent* event) {
  // A true result stops the event here, so QWidget::event and its per-type handlers never see it.
  if (WindowProc(event)) return true;
  return QWidget::event(event);
}

bool CTamWindow::WindowProc(QEvent* event) { return Dispatch(event); }

bool CTamWindow::Dispatch(QEvent* event) {
  if (auto* input = dynamic_cast<QInputEvent*>(event)) modifiers_ = input->modifiers();
  switch (event->type()) {
    case QEvent::Paint: {
      auto* paint = static_cast<QPaintEvent*>(event);
      // The painter is opened on this widget inside the paint event, and the event is consumed, so
      // QWidget's paintEvent is not called.
      QPainter painter(this);
      OnPaint(painter, paint->rect());
      return true;
    }
    case QEvent::KeyPress: {
      auto* key = static_cast<QKeyEvent*>(event);
      const int vk = VirtualKeyFromQt(key->key());
      const uint32_t flags = KeyFlags(Qt::NoButton, key->modifiers());
      // The repeat count is 2 for an auto-repeated press and 1 otherwise; a key with no
      // virtual-key code goes on to Qt unhandled.
      return vk != 0 && OnKeyDown(vk, key->isAutoRepeat() ? 2 : 1, flags);
    }
    case QEvent::KeyRelease: {
      auto* key = static_cast<QKeyEvent*>(event);
      const int vk = VirtualKeyFromQt(key->key());
      return vk != 0 && OnKeyUp(vk, KeyFlags(Qt::NoButton, key->modifiers()));
    }
    case QEvent::Resize: {
      auto* resize = static_cast<QResizeEvent*>(event);
      OnSize(resize->size().width(), resize->size().height());
      // Resize, Show and activation return false, so QWidget still does its own handling after the
      // handler.
      return false;
    }
    case QEvent::Show:
      if (!created_) {
        created_ = true;
        OnCreate();
      }
      return false;
    case QEvent::MouseMove: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint at = mouse->position().toPoint();
      OnMouseMove(KeyFlags(mouse->buttons(), mouse->modifiers()), at.x(), at.y());
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
      auto* mouse = static_cast<QMouseEvent*>(event);
      const QPoint at = mouse->position().toPoint();
      // The flags tell the state after the event, as the platform's button messages do.
      const uint32_t flags = KeyFlags(mouse->buttons(), mouse->modifiers());
      const bool left = mouse->button() == Qt::LeftButton;
      const bool right = mouse->button() == Qt::RightButton;
      if (event->type() == QEvent::MouseButtonPress) {
        // hadCapture_ marks a press seen by this window, so that the release of the last held
        // button calls OnCaptureChanged once.
        hadCapture_ = true;
        if (left) OnLButtonDown(flags, at.x(), at.y());
        if (right) OnRButtonDown(flags, at.x(), at.y());
      } else if (event->type() == QEvent::MouseButtonRelease) {
        if (left) OnLButtonUp(flags, at.x(), at.y());
        if (right) OnRButtonUp(flags, at.x(), at.y());
        if (mouse->buttons() == Qt::NoButton && hadCapture_) {
          hadCapture_ = false;
          OnCaptureChanged();
        }
      } else if (left) {
        OnLButtonDblClk(flags, at.x(), at.y());
      }
      return left || right;
    }
    case QEvent::Wheel: {
      auto* wheel = static_cast<QWheelEvent*>(event);
      const QPoint at = wheel->position().toPoint();
      // Only the vertical angle delta is passed, in eighths of a degree, where a common wheel
      // notch gives 120.
      return OnMouseWheel(KeyFlags(wheel->buttons(), wheel->modifiers()), wheel->angleDelta().y(), at.x(),
                          at.y());
    }
    case QEvent::WhatsThis:
      return OnHelp();
    case QEvent::WindowActivate:
      OnActivate(true);
      return false;
    case QEvent::WindowDeactivate:
      OnActivate(false);
      return false;
    default:
      return false;
  }
}

}  // namespace quadrata
