#pragma once

#include <QMainWindow>
#include <array>
#include <vector>

#include "framework/tam_status_wnd.h"
#include "framework/tam_toolbar.h"
#include "framework/tam_view.h"

namespace quadrata {

// One side of the frame where palettes dock, in rows; the user drags palettes between the sides.
class CTamDockbar {
 public:
  CTamDockbar(QMainWindow* frame, Qt::ToolBarArea side) : frame_(frame), side_(side) {}
  Qt::ToolBarArea Side() const { return side_; }
  // Docks the palette on this side, starting a new row first when asked.
  void Add(CTamToolbar* toolbar, bool newRow = false);
  // The palettes docked here now, wherever the user put them.
  std::vector<CTamToolbar*> Toolbars() const;

 private:
  QMainWindow* frame_;
  Qt::ToolBarArea side_;
};

// The main frame: dock bars on the four sides, the status bar at the bottom and the view in the
// rest. Commands of menus, palettes and shortcuts reach OnCommand as one number.
class CTamFrameWnd : public QMainWindow {
  Q_OBJECT

 public:
  enum Side { kTop, kBottom, kLeft, kRight };

  explicit CTamFrameWnd(QWidget* parent = nullptr);

  CTamDockbar& Dockbar(Side side) { return dockbars_[side]; }
  CTamStatusWnd* StatusWnd() const { return status_; }
  CTamView* View() const { return view_; }
  void SetView(CTamView* view);
  // Insets the view from the top left corner of its area (the rest of the area shrinks with it).
  void SetViewInset(int left, int top);
  // Every palette, in creation order.
  const std::vector<CTamToolbar*>& Toolbars() const { return toolbars_; }
  CTamToolbar* Toolbar(int id) const;
  CTamToolbar* AddToolbar(int id, const QString& title, Side side, bool newRow = false);

  // Runs a command as if chosen from a menu.
  virtual void OnCommand(int command) = 0;

 protected:
  // Asked before the frame closes; false keeps it open.
  virtual bool OnClose() { return true; }
  void closeEvent(QCloseEvent* event) override;

 private:
  std::array<CTamDockbar, 4> dockbars_;
  std::vector<CTamToolbar*> toolbars_;
  CTamStatusWnd* status_;
  CTamView* view_ = nullptr;
  QWidget* viewHolder_ = nullptr;
};

}  // namespace quadrata
