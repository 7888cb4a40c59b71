#pragma once

#include <QToolBar>
#include <vector>

class QActionGroup;

namespace quadrata {

// A palette: a tool bar of command buttons that the user can drag to any side of its frame. Each
// button shows an action of the frame's command table and is addressed by its command number.
class CTamToolbar : public QToolBar {
  Q_OBJECT

 public:
  CTamToolbar(int id, const QString& title, QWidget* parent = nullptr);

  int Id() const { return id_; }

  // Appends one button per entry, in order: the command number it is addressed by and its action.
  void AddButton(int command, QAction* action);
  const std::vector<int>& Commands() const { return commands_; }
  QAction* Button(int command) const;

  // Check style makes every button a toggle; with group, pressing one releases the others (none
  // pressed stays possible, as when a tool of another palette is current).
  void SetCheckStyle(bool group);

  // Enables or disables one button, or every button with command -1.
  void EnableButton(int command, bool enable);
  void SetPressed(int command, bool pressed);
  bool IsPressed(int command) const;
  // Replaces the button's images (normal and hot are one icon here: its Normal and Active modes).
  void SetImagePair(int command, const QIcon& icon);

 private:
  int id_;
  std::vector<int> commands_;
  std::vector<QAction*> actions_;
  QActionGroup* group_ = nullptr;
};

}  // namespace quadrata
