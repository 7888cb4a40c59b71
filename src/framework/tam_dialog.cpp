/*
 * Shows a dialog either modal, where exec blocks until an end code comes back, or modeless, where
 * show returns at once. Only the first show runs OnInitDialog, fits the size to the filled
 * controls and centres the dialog on its owner's window.
 */
#include "framework/tam_dialog.h"

#include <QScreen>
#include <QShowEvent>

namespace quadrata {

CTamDialog::CTamDialog(QWidget* parent) : QDialog(parent) {}

int CTamDialog::DoModal() {
  setModal(true);
  return exec();
}

void CTamDialog::Create() {
  setModal(false);
  show();
}

void CTamDialog::showEvent(QShowEvent* event) {
  if (!initialised_) {
    initialised_ = true;
    OnInitDialog();
    adjustSize();
    if (QWidget* owner = parentWidget()) {
      const QRect around = owner->window()->frameGeometry();
      QRect placed = frameGeometry();
      placed.moveCenter(around.center());
      move(placed.topLeft());
    }
  }
  QDialog::showEvent(event);
}

}  // namespace quadrata
