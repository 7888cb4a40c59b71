#pragma once

#include <QString>
#include <functional>

#include "formats/revision_compare.h"
#include "framework/tam_dialog.h"
#include "model/form_document.h"

class QLabel;
class QPushButton;
class QTreeWidget;

namespace quadrata {

class PdfEngine;

// Compares the box names of two form files: the first as the current form, the second as the
// previous one. Its Cancel button starts over without closing; OK, Escape and the window's close
// button close.
class CBoxCompareDialog : public CTamDialog {
  Q_OBJECT

 public:
  // chooseFile asks the user for a form file ("" when cancelled).
  CBoxCompareDialog(PdfEngine& pdf, std::function<QString()> chooseFile, QWidget* parent = nullptr);

  const BoxComparison& Result() const { return result_; }
  QSize sizeHint() const override { return {520, 420}; }
  // The Cancel button: both choices and the result are cleared, and the dialog stays.
  void StartOver();

 private:
  struct Side {
    NameIndex names;
    ReferenceIndex references;
    bool loaded = false;
    QLabel* label = nullptr;
  };
  void Choose(Side& side);
  void Compare();
  void CopyResult();
  void ShowState();

  PdfEngine& pdf_;
  std::function<QString()> chooseFile_;
  Side first_;
  Side second_;
  BoxComparison result_;
  QTreeWidget* list_;
  QPushButton* compare_;
  QPushButton* copy_;
};

}  // namespace quadrata
