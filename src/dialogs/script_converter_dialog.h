#pragma once

#include <string>

#include "framework/tam_dialog.h"
#include "model/form_document.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace quadrata {

// The script converter on its own: the form's Ruby calculations beside the JavaScript they convert
// to, or the converter's reason when they do not. The form is not changed; the JavaScript can be
// copied.
class CScriptConverterDialog : public CTamDialog {
  Q_OBJECT

 public:
  CScriptConverterDialog(const FormDocument& doc, QWidget* parent = nullptr);

  bool Converted() const { return converted_; }
  QString JavaScript() const;
  QString Status() const;

 private:
  void Convert(const FormDocument& doc);

  QPlainTextEdit* ruby_;
  QPlainTextEdit* javaScript_;
  QLabel* status_;
  QPushButton* copy_;
  bool converted_ = false;
};

}  // namespace quadrata
