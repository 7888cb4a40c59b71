#pragma once

#include <memory>

#include "framework/tam_dialog.h"
#include "model/field.h"

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QSpinBox;

namespace quadrata {

class CPDFView;

// Company-identifier boxes: with identifier boxes selected it edits them (as one undoable edit);
// with nothing selected it places a new one on the current page. The box shows the company identifier
// or its version, in a font, justified, turned by quarter turns, at a width and height in points.
class CApplyCIDDialog : public CTamDialog {
  Q_OBJECT

 public:
  CApplyCIDDialog(CPDFView& view, QWidget* parent = nullptr);
  void accept() override;

  // The identifier name a choice stands for: "cid" for the company identifier, "ver" for its version.
  static const char* IdentifierName(int choice);

 private:
  CPDFView& view_;
  bool editing_;
  // The values the dialog starts from: the first selected box's, or a new box's.
  std::unique_ptr<CID> shown_;
  QComboBox* identifier_;
  QFontComboBox* face_;
  QSpinBox* size_;
  QCheckBox* bold_;
  QCheckBox* italic_;
  QComboBox* justification_;
  QComboBox* rotation_;
  QDoubleSpinBox* left_;
  QDoubleSpinBox* top_;
  QDoubleSpinBox* width_;
  QDoubleSpinBox* height_;
};

}  // namespace quadrata
