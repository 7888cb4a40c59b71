#pragma once

#include "framework/tam_dialog.h"

class QSpinBox;

namespace quadrata {

class CPDFView;

// Links the selected text boxes to a page of the form (0 for none), as one undoable edit; with nothing
// selected on a form whose properties say it is no form, it sets the form's tax-tables value instead.
class CLinkToDialog : public CTamDialog {
  Q_OBJECT

 public:
  CLinkToDialog(CPDFView& view, QWidget* parent = nullptr);

  // False, with "You must select fields of the same type." or "You must select text fields." (caption
  // "Error"), when the selection cannot be linked.
  static bool SelectionCanBeLinked(const CPDFView& view);
  void accept() override;

 private:
  CPDFView& view_;
  bool tables_;
  QSpinBox* number_;
};

}  // namespace quadrata
