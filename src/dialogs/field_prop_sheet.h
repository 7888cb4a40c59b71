#pragma once

#include <memory>
#include <vector>

#include "framework/tam_prop_sheet.h"
#include "model/field.h"

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace quadrata {

class CPDFView;

// The general page: the box's name (one box only), and for text boxes the justification and whether
// the box is visible and editable. Check boxes are three-state when the boxes differ, and the middle
// state leaves each box's own value.
class CFieldPropsDialog : public CTamPropPage {
  Q_OBJECT

 public:
  CFieldPropsDialog(std::vector<std::unique_ptr<Field>>& copies, const CPDFView& view,
                    QWidget* parent = nullptr);
  bool OnApply() override;

 private:
  std::vector<std::unique_ptr<Field>>& copies_;
  const CPDFView& view_;
  QLineEdit* name_ = nullptr;
  QComboBox* justification_ = nullptr;
  QCheckBox* visible_ = nullptr;
  QCheckBox* editable_ = nullptr;
};

// The property sheet of the selected boxes. It edits copies; when it finishes with changes the copies
// take the boxes' places through the view, as one undoable edit.
class CFieldPropSheet : public CTamPropSheet {
  Q_OBJECT

 public:
  enum PageKey { kFieldProps = 0 };

  // The caller checks first that boxes are selected and are all of one kind.
  CFieldPropSheet(CPDFView& view, QWidget* parent = nullptr);

  // "You must select fields of the same type." when the selection mixes kinds; false then.
  static bool SelectionCanBeEdited(const CPDFView& view);

 protected:
  void OnFinish(bool changed) override;

 private:
  CPDFView& view_;
  std::vector<std::unique_ptr<Field>> copies_;
};

}  // namespace quadrata
