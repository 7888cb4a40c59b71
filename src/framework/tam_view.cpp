#include "framework/tam_view.h"

#include <QResizeEvent>
#include <QScrollBar>

namespace quadrata {

CTamView::CTamView(QWidget* parent)
    : CTamWindow(parent),
      horizontal_(new QScrollBar(Qt::Horizontal, this)),
      vertical_(new QScrollBar(Qt::Vertical, this)) {
  // The bars stay in place and are only disabled when the page fits: bars that came and went would
  // change the client size and with it the zoom that fits.
  horizontal_->setEnabled(false);
  vertical_->setEnabled(false);
  connect(horizontal_, &QScrollBar::actionTriggered, this, [this](int action) {
    // actionTriggered comes before the bar moves; the handler wants the position it moves to.
    OnHScroll(action, horizontal_->sliderPosition());
  });
  connect(vertical_, &QScrollBar::actionTriggered, this,
          [this](int action) { OnVScroll(action, vertical_->sliderPosition()); });
}

QScrollBar* CTamView::Bar(Qt::Orientation orientation) const {
  return orientation == Qt::Horizontal ? horizontal_ : vertical_;
}

QRect CTamView::ClientRect() const {
  QRect area = rect();
  area.setRight(area.right() - vertical_->sizeHint().width());
  area.setBottom(area.bottom() - horizontal_->sizeHint().height());
  return area;
}

void CTamView::SetScrollRange(Qt::Orientation orientation, int maximum, int page) {
  QScrollBar* bar = Bar(orientation);
  const QSignalBlocker quiet(bar);
  bar->setRange(0, std::max(0, maximum));
  bar->setPageStep(std::max(1, page));
  bar->setSingleStep(std::max(1, page / 10));
  bar->setEnabled(maximum > 0);
}

void CTamView::SetScrollPos(Qt::Orientation orientation, int position) {
  QScrollBar* bar = Bar(orientation);
  const QSignalBlocker quiet(bar);
  bar->setValue(position);
}

int CTamView::ScrollPos(Qt::Orientation orientation) const { return Bar(orientation)->value(); }
int CTamView::ScrollMax(Qt::Orientation orientation) const { return Bar(orientation)->maximum(); }

void CTamView::resizeEvent(QResizeEvent* event) {
  PlaceBars();
  CTamWindow::resizeEvent(event);
}

void CTamView::PlaceBars() {
  const int thickV = vertical_->sizeHint().width();
  const int thickH = horizontal_->sizeHint().height();
  vertical_->setGeometry(width() - thickV, 0, thickV, height() - thickH);
  horizontal_->setGeometry(0, height() - thickH, width() - thickV, thickH);
}

}  // namespace quadrata
