#pragma once

#include <QDialog>

namespace quadrata {

// A dialog of the application: modal (DoModal gives the end code) or modeless (Create keeps it
// open beside its parent). It centres itself on its parent when it is first shown.
class CTamDialog : public QDialog {
  Q_OBJECT

 public:
  explicit CTamDialog(QWidget* parent = nullptr);

  int DoModal();
  void Create();

 protected:
  // Called once before the dialog is first shown: fill the controls, set the focus.
  virtual void OnInitDialog() {}
  void showEvent(QShowEvent* event) override;

 private:
  bool initialised_ = false;
};

}  // namespace quadrata
