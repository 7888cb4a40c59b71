#pragma once

#include <optional>
#include <string>

#include "framework/tam_dialog.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace quadrata {

class CPDFView;

// Whether the find dialog's text names a box the way the form numbers them: "box12" or "12" on forms
// with simple numbers, "box3_12" or "3_12" on forms with page-qualified numbers.
bool FindTextAcceptable(const std::string& text, bool newNames);
// The box name the text stands for: with or without its leading "box", the same box.
std::string FindBoxName(const std::string& text);
// The page an entry of the go-to-page dialog names, or nothing when it is not a page of the form.
std::optional<int> PageFromEntry(const std::string& text, int pageCount);

// Selects a box by its number and brings it into view; "Not Found!" keeps the dialog open.
class CFindBoxDialog : public CTamDialog {
  Q_OBJECT

 public:
  CFindBoxDialog(CPDFView& view, QWidget* parent = nullptr);
  void accept() override;

 private:
  CPDFView& view_;
  bool newNames_;
  QLineEdit* text_;
  QLabel* status_;
  QPushButton* ok_;
};

// Goes to a page by its number; a number outside the form warns and keeps the dialog open.
class CGotoPageDialog : public CTamDialog {
  Q_OBJECT

 public:
  CGotoPageDialog(CPDFView& view, QWidget* parent = nullptr);
  void accept() override;

 private:
  CPDFView& view_;
  QLineEdit* page_;
};

}  // namespace quadrata
