#pragma once

#include "framework/tam_dialog.h"

namespace quadrata {

// The program's name, version and what it is for.
class CAboutDialog : public CTamDialog {
  Q_OBJECT

 public:
  explicit CAboutDialog(QWidget* parent = nullptr);
};

}  // namespace quadrata
