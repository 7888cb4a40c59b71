/*
 * Builds the main window from four dock bars (one per tool bar area), a status bar and a central
 * view wrapped in a holder whose margins give the inset. AddToolbar creates each palette and
 * records it in a creation-ordered list, which Toolbar searches by id. It then hands the palette
 * to the dock bar of the chosen side, and that dock bar's Toolbars later asks the frame where each
 * palette sits now. Closing the window first asks OnClose.
 */
#include "framework/tam_frame_wnd.h"

#include <QCloseEvent>
#include <QVBoxLayout>

namespace quadrata {

void CTamDockbar::Add(CTamToolbar* toolbar, bool newRow) {
  if (newRow) frame_->addToolBarBreak(side_);
  frame_->addToolBar(side_, toolbar);
}

std::vector<CTamToolbar*> CTamDockbar::Toolbars() const {
  std::vector<CTamToolbar*> docked;
  for (CTamToolbar* toolbar : frame_->findChildren<CTamToolbar*>())
    if (frame_->toolBarArea(toolbar) == side_) docked.push_back(toolbar);
  return docked;
}

// The array order must match the Side enum, because Dockbar and AddToolbar index it by Side: kTop
// is slot 0 and must hold the top area.
CTamFrameWnd::CTamFrameWnd(QWidget* parent)
    : QMainWindow(parent),
      dockbars_{CTamDockbar(this, Qt::TopToolBarArea), CTamDockbar(this, Qt::BottomToolBarArea),
                CTamDockbar(this, Qt::LeftToolBarArea), CTamDockbar(this, Qt::RightToolBarArea)},
      status_(new CTamStatusWnd(this)) {
  setStatusBar(status_);
}

void CTamFrameWnd::SetView(CTamView* view) {
  view_ = view;
  viewHolder_ = new QWidget(this);
  auto* layout = new QVBoxLayout(viewHolder_);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view);
  setCentralWidget(viewHolder_);
}

void CTamFrameWnd::SetViewInset(int left, int top) {
  if (viewHolder_) viewHolder_->layout()->setContentsMargins(left, top, 0, 0);
}

CTamToolbar* CTamFrameWnd::Toolbar(int id) const {
  for (CTamToolbar* toolbar : toolbars_)
    if (toolbar->Id() == id) return toolbar;
  return nullptr;
}

CTamToolbar* CTamFrameWnd::AddToolbar(int id, const QString& title, Side side, bool newRow) {
  auto* toolbar = new CTamToolbar(id, title, this);
  toolbars_.push_back(toolbar);
  dockbars_[side].Add(toolbar, newRow);
  return toolbar;
}

void CTamFrameWnd::closeEvent(QCloseEvent* event) {
  if (OnClose())
    event->accept();
  else
    event->ignore();
}

}  // namespace quadrata
