#pragma once

#include <QRect>

#include "framework/tam_window.h"

class QScrollBar;

namespace quadrata {

// The client view of a frame: a window with its own scroll bars, whose moves reach OnHScroll and
// OnVScroll (action as QAbstractSlider::SliderAction, and the new position).
class CTamView : public CTamWindow {
  Q_OBJECT

 public:
  explicit CTamView(QWidget* parent = nullptr);

  // The area left for drawing: the window less the scroll bars, in device pixels.
  QRect ClientRect() const;

  // Positions 0..maximum with `page` visible; a bar with nothing to scroll is disabled.
  void SetScrollRange(Qt::Orientation orientation, int maximum, int page);
  void SetScrollPos(Qt::Orientation orientation, int position);
  int ScrollPos(Qt::Orientation orientation) const;
  int ScrollMax(Qt::Orientation orientation) const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QScrollBar* Bar(Qt::Orientation orientation) const;
  void PlaceBars();

  QScrollBar* horizontal_;
  QScrollBar* vertical_;
};

}  // namespace quadrata
