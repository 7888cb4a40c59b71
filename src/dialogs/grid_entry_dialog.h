#pragma once

#include <array>
#include <cstdint>

#include "framework/tam_dialog.h"
#include "model/grid_entry.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QWidget;

namespace quadrata {

class CPDFView;

// Places boxes on the current page by typing where they lie on the character grid. Each OK makes one
// box (recorded for undo) and empties the fields for the next; the dialog stays open until Cancel.
class CGridDataEntryDialog : public CTamDialog {
  Q_OBJECT

 public:
  CGridDataEntryDialog(CPDFView& view, int32_t charactersPerInch, int32_t linesPerInch,
                       QWidget* parent = nullptr);

  QLineEdit* LineField() const { return line_; }
  QLineEdit* FirstColumnField() const { return first_; }
  QLineEdit* LastColumnField() const { return last_; }
  QLineEdit* WidthField() const { return width_; }
  QLineEdit* LinesField() const { return lines_; }
  QComboBox* TypeChoice() const { return type_; }
  QComboBox* JustificationChoice() const { return justification_; }
  QPushButton* OkButton() const { return ok_; }
  QPushButton* CancelButton() const { return cancel_; }

 protected:
  void OnInitDialog() override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  GridSize Grid() const;
  GridEntryFields Fields() const;
  void Revalidate();
  void TypeChosen();
  void CreateBox();
  // The control after `from` in the dialog's order that can take the focus now.
  QWidget* NextControl(QWidget* from) const;

  CPDFView& view_;
  int32_t charactersPerInch_;
  int32_t linesPerInch_;
  QLineEdit* line_;
  QLineEdit* first_;
  QLineEdit* last_;
  QLineEdit* width_;
  QLineEdit* lines_;
  QComboBox* type_;
  QComboBox* justification_;
  QPushButton* ok_;
  QPushButton* cancel_;
  std::array<QLineEdit*, 5> numberFields_;
  GridEntry entry_;
};

}  // namespace quadrata
