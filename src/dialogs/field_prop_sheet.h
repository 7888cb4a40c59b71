#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/tam_dialog.h"
#include "framework/tam_prop_sheet.h"
#include "model/box_properties.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFontComboBox;
class QLineEdit;
class QSpinBox;
class QTreeWidget;

namespace quadrata {

class CPDFView;
class CFieldPropSheet;

// One ready-made rule of the validation list, as the validation page offers it.
struct ValidationChoice {
  std::string ref;
  std::string description;
  std::string regex;
  std::string message;
};

// The QR settings of the general page: the error-correction level (none checked when the boxes
// differ) and the quiet zone (three states when they differ).
class CAdvancedSettingsDialog : public CTamDialog {
  Q_OBJECT

 public:
  CAdvancedSettingsDialog(int eccLevel, Qt::CheckState quietZone, bool qrCode, QWidget* parent = nullptr);
  int EccLevel() const;  // -1 when none is checked
  Qt::CheckState QuietZone() const;

 private:
  QButtonGroup* levels_;
  QCheckBox* quietZone_;
};

// General properties: name (one box), kind, justification, case, alignment, link, value, rotation, and
// the QR settings behind "Advanced...".
class CFieldPropsDialog : public CTamPropPage {
  Q_OBJECT

 public:
  CFieldPropsDialog(CFieldPropSheet& sheet, BoxCopies& copies, const CPDFView& view);
  bool OnApply() override;
  int KindChoice() const;

 private:
  void ShowAdvanced();

  CFieldPropSheet& sheet_;
  BoxCopies& copies_;
  const CPDFView& view_;
  QLineEdit* name_ = nullptr;
  QComboBox* kind_ = nullptr;
  QComboBox* justification_ = nullptr;
  QComboBox* fontCase_ = nullptr;
  QComboBox* alignment_ = nullptr;
  QSpinBox* link_ = nullptr;
  QLineEdit* value_ = nullptr;
  QComboBox* rotation_ = nullptr;
  bool linkTouched_ = false;  // the boxes' links may differ: only a link typed is written
  int eccLevel_ = -1;
  Qt::CheckState quietZone_ = Qt::PartiallyChecked;
  bool qrChanged_ = false;
};

// Face, style, size and the font lock; a part the boxes differ on shows empty and is left alone unless
// the designer sets it.
class CChooseFontDialog : public CTamPropPage {
  Q_OBJECT

 public:
  CChooseFontDialog(BoxCopies& copies, const MergedFont& merged);
  bool OnApply() override;

 private:
  BoxCopies& copies_;
  MergedFont shown_;
  QFontComboBox* face_;
  QComboBox* style_;
  QComboBox* size_;
  QCheckBox* locked_;
  QString faceAtOpening_;
  QString styleAtOpening_;
  QString sizeAtOpening_;
  Qt::CheckState lockAtOpening_;
};

// The validation rule: chosen from the validation list or typed, with two numbers for its "%d" places,
// and whether the box must be filled in.
class CCustomValidationDialog : public CTamPropPage {
  Q_OBJECT

 public:
  CCustomValidationDialog(BoxCopies& copies, std::vector<ValidationChoice> list);
  bool OnApply() override;

 private:
  void Choose(int index);
  void UpdateNumbers();

  BoxCopies& copies_;
  std::vector<ValidationChoice> list_;
  QTreeWidget* rules_;
  QLineEdit* name_;
  QLineEdit* pattern_;
  QLineEdit* description_;
  QSpinBox* first_;
  QSpinBox* second_;
  QCheckBox* required_;
};

// The traits of text boxes: visible, editable, multi-line, check box and the number formatting with
// its locks.
class CFieldTraitsDialog : public CTamPropPage {
  Q_OBJECT

 public:
  explicit CFieldTraitsDialog(BoxCopies& copies);
  bool OnApply() override;

 private:
  // Only the traits the designer clicked are written, so that the general page's changes to the
  // number formatting survive.
  struct Trait {
    bool Text::*member;
    QCheckBox* box;
    bool touched = false;
  };
  BoxCopies& copies_;
  std::vector<Trait> traits_;
};

// The property sheet of the selected boxes. It edits copies; when it finishes with changes the copies
// take the boxes' places through the view, as one undoable edit.
class CFieldPropSheet : public CTamPropSheet {
  Q_OBJECT

 public:
  enum PageKey { kFieldProps = 0, kChooseFont = 1, kValidation = 2, kFieldTraits = 3 };

  // The caller checks first with SelectionCanBeEdited.
  CFieldPropSheet(CPDFView& view, std::vector<ValidationChoice> validations, QWidget* parent = nullptr);

  // False, with "You must select fields of the same type." when the selection mixes kinds, and when
  // nothing is selected.
  static bool SelectionCanBeEdited(const CPDFView& view);
  // The general page's kind choice turns the text-only pages on and off.
  void KindChosen(int choice);
  const BoxCopies& Copies() const { return copies_; }

 protected:
  void OnFinish(bool changed) override;

 private:
  CPDFView& view_;
  BoxCopies copies_;
};

}  // namespace quadrata
