#pragma once

#include <array>
#include <string>
#include <vector>

#include "framework/tam_dialog.h"
#include "model/auto_fill.h"
#include "model/form_document.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;
class QTableWidgetItem;

namespace quadrata {

// The form's auto-fill rules, one justification at a time. Every choice is kept in the dialog's own
// copy of the rules at once; OK puts that copy in the form's place, Cancel drops it.
class CAutoFillDialog : public CTamDialog {
  Q_OBJECT

 public:
  // The rule buttons' ids: 0 is "none", 1 to 8 the rule kinds.
  static constexpr int kNoRule = 0;

  CAutoFillDialog(FormDocument& doc, QWidget* parent = nullptr);

  // What OK would store.
  const AutoFillSettings& Settings() const { return settings_; }

  QListWidget* Justifications() const { return justifications_; }
  QAbstractButton* RuleButton(int kind) const;
  QLineEdit* CharacterField() const { return character_; }
  QLineEdit* NumberField() const { return number_; }
  QLineEdit* TextField() const { return text_; }
  QCheckBox* FlagBox() const { return flag_; }
  QCheckBox* OptionBox(size_t index) const { return options_.at(index); }
  QPushButton* ExceptionsButton() const { return exceptionsButton_; }

  void accept() override;

 protected:
  void OnInitDialog() override;

 private:
  // The justification name chosen in the list; empty when none is.
  std::string Chosen() const;
  void ShowRule();
  void RuleChosen(int kind);
  void CharacterEdited(const QString& typed);
  // Stores the chosen rule again with the fields' texts and the flag box, when it is of the kind.
  void StoreFields(int kind);
  void FlagClicked(bool on);
  void OptionClicked(size_t index, bool on);
  void ShowOptions();
  void EnableFields(int kind);
  void EditExceptions();

  FormDocument& doc_;
  AutoFillSettings settings_;
  QListWidget* justifications_;
  QButtonGroup* rules_;
  QLineEdit* character_;
  QLineEdit* number_;
  QLineEdit* text_;
  QCheckBox* flag_;
  std::array<QCheckBox*, AutoFillSettings::kOptionCount> options_{};
  QPushButton* exceptionsButton_;
};

// The boxes that take data of their own instead of their justification's rule: a list of box references
// and data, edited in place. OK stores the list (rows left wholly empty are dropped); Cancel keeps the
// one it was given.
class CAutoFillExceptionsDialog : public CTamDialog {
  Q_OBJECT

 public:
  enum Column { kReferenceColumn = 0, kDataColumn = 1 };

  CAutoFillExceptionsDialog(std::vector<AutoFillException>& exceptions, QWidget* parent = nullptr);

  QTableWidget* List() const { return list_; }
  QPushButton* AddButton() const { return add_; }
  QPushButton* DeleteButton() const { return delete_; }

  void accept() override;

 protected:
  void OnInitDialog() override;

 private:
  void AddRow();
  void DeleteRow();
  void ItemEdited(QTableWidgetItem* item);
  void AppendRow(const AutoFillException& exception);

  std::vector<AutoFillException>& exceptions_;
  std::vector<AutoFillException> edited_;
  QTableWidget* list_;
  QPushButton* add_;
  QPushButton* delete_;
  // Rows being filled by the dialog itself are no edits.
  bool filling_ = false;
};

}  // namespace quadrata
