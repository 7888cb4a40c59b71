#pragma once

#include "framework/tam_dialog.h"
#include "model/form_document.h"

class QLineEdit;

namespace quadrata {

// The form's e-file address and form version. OK stores each field that differs from the form's
// value and marks the form changed; Cancel changes nothing.
class CEFileDialog : public CTamDialog {
  Q_OBJECT

 public:
  CEFileDialog(FormDocument& doc, QWidget* parent = nullptr);

  QLineEdit* AddressField() const { return address_; }
  QLineEdit* VersionField() const { return version_; }

 protected:
  void OnInitDialog() override;

 public:
  void accept() override;

 private:
  FormDocument& doc_;
  QLineEdit* address_;
  QLineEdit* version_;
};

}  // namespace quadrata
