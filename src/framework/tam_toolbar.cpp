/*
 * Keeps a palette's buttons as two parallel lists, command numbers and their actions, so each
 * button is addressed by its command, and lookups take the first match for a repeated command.
 * Check style makes the buttons toggles. With a group it also places them in an exclusive-optional
 * action group, which buttons added later join as well.
 */
#include "framework/tam_toolbar.h"

#include <QAction>
#include <QActionGroup>

namespace quadrata {

CTamToolbar::CTamToolbar(int id, const QString& title, QWidget* parent) : QToolBar(title, parent), id_(id) {
  setObjectName(QStringLiteral("toolbar%1").arg(id));
  setIconSize(QSize(22, 22));
  // A palette without a title of its own still needs a name in the tool bars' menu.
  if (title.isEmpty()) setWindowTitle(QStringLiteral("Toolbar %1").arg(id));
}

void CTamToolbar::AddButton(int command, QAction* action) {
  commands_.push_back(command);
  actions_.push_back(action);
  addAction(action);
  if (group_) {
    action->setCheckable(true);
    group_->addAction(action);
  }
}

QAction* CTamToolbar::Button(int command) const {
  for (size_t i = 0; i < commands_.size(); ++i)
    if (commands_[i] == command) return actions_[i];
  return nullptr;
}

void CTamToolbar::SetCheckStyle(bool group) {
  if (group && !group_) {
    group_ = new QActionGroup(this);
    // ExclusiveOptional lets a click uncheck the checked button, so the group can be left with
    // none pressed.
    group_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
  }
  for (QAction* action : actions_) {
    action->setCheckable(true);
    if (group_) group_->addAction(action);
  }
}

void CTamToolbar::EnableButton(int command, bool enable) {
  for (size_t i = 0; i < commands_.size(); ++i)
    if (command == -1 || commands_[i] == command) actions_[i]->setEnabled(enable);
}

void CTamToolbar::SetPressed(int command, bool pressed) {
  if (QAction* action = Button(command)) {
    // The action is made checkable first, since setChecked has no effect on an action that is not
    // checkable.
    action->setCheckable(true);
    action->setChecked(pressed);
  }
}

bool CTamToolbar::IsPressed(int command) const {
  QAction* action = Button(command);
  return action && action->isChecked();
}

void CTamToolbar::SetImagePair(int command, const QIcon& icon) {
  if (QAction* action = Button(command)) action->setIcon(icon);
}

}  // namespace quadrata
