#pragma once

#include <QColor>
#include <QString>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "app/app_config.h"
#include "framework/tam_prop_sheet.h"

class QAbstractButton;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QFontComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;

namespace quadrata {

class CPDFView;

// Colours are kept in the settings as Windows colour values, 0x00BBGGRR; alpha is not kept.
// ColorFromColorRef (framework/tam_dc.h) reads one back.
uint32_t ColorRefFromColor(const QColor& color);

// The pen width a stored "PenWidth" text stands for, as the spinner shows it: the leading number
// (blanks before it skipped), rounded to one decimal and held to 0.1 .. 1.0; 0.1 for text that holds
// no number. PenWidthText (app_settings.h) makes the text again.
double PenWidthFromText(std::string_view text);

// Whether a program picked as the calculation editor may be kept. It must be a file this user may run
// whose path fits the setting, and the file version it carries must equal [SCITE] Version of
// config.ini exactly. Executables here carry no version data, so their version is the empty text:
// any editor passes when [SCITE] Version is empty, none when it names a version. A refusal comes
// with the message and caption to show.
struct CalcEditorCheck {
  bool accepted = false;
  std::string message;
  std::string caption;
};
CalcEditorCheck CheckCalcEditor(const std::string& path, const std::string& requiredVersion);

// The base of the option pages: the values are loaded from the settings the first time the page is
// shown, and written when the sheet is applied. A page that was never shown has loaded nothing and so
// writes nothing. Load sets the controls without marking the page modified.
class COptionsPage : public CTamPropPage {
  Q_OBJECT

 public:
  explicit COptionsPage(const QString& title, QWidget* parent = nullptr);
  void OnSetActive() final;
  bool OnApply() final;
  bool IsLoaded() const { return loaded_; }
  // The sheet makes its first tab current while it adds the pages, long before anything is shown;
  // activations count only once the sheet says it opens.
  void SheetOpening() { sheetOpen_ = true; }

 protected:
  virtual void Load() = 0;
  // Writes the values in order and stops at the first write that fails; false then.
  virtual bool Save() = 0;
  // For the controls' signals: an edit by the user, not the loading.
  void Edited();
  // Connects the button's clicks to Edited.
  void WatchButton(QAbstractButton* button);

 private:
  bool sheetOpen_ = false;
  bool loaded_ = false;
  bool loading_ = false;
};

// "NotifyAutoSave".
class CGeneralOptionsDialog : public COptionsPage {
  Q_OBJECT

 public:
  explicit CGeneralOptionsDialog(QWidget* parent = nullptr);

 protected:
  void Load() override;
  bool Save() override;

 private:
  QCheckBox* notifyAutoSave_;
};

// "Units" (1001 points, 1002 inches, 1003 character grid) and the character grid's "Grid Characters",
// "Grid Lines" and "Grid Offset", which can be edited only while the grid is chosen.
class CGridOptionsDialog : public COptionsPage {
  Q_OBJECT

 public:
  explicit CGridOptionsDialog(QWidget* parent = nullptr);

 protected:
  void Load() override;
  bool Save() override;

 private:
  void EnableGridFields();

  QButtonGroup* units_;
  QSpinBox* characters_;
  QSpinBox* lines_;
  QSpinBox* offset_;
};

// "Calc Editor Path", picked through an open dialog and checked by CheckCalcEditor, and
// "Converter Setting" (0 convert without asking, 2 ask, 4 never convert).
class CCalcOptionsDialog : public COptionsPage {
  Q_OBJECT

 public:
  CCalcOptionsDialog(const AppConfig& config, QWidget* parent = nullptr);

  // Asks for a program, starting in `folder`; an empty answer is a cancel. The open dialog by
  // default; a test puts its own choice here instead of racing a file dialog it cannot see coming.
  using ProgramChooser = std::function<QString(QWidget* parent, const QString& folder)>;
  void SetProgramChooser(ProgramChooser chooser) { chooseProgram_ = std::move(chooser); }

 protected:
  void Load() override;
  bool Save() override;

 private:
  void Browse();
  static QString ChooseWithOpenDialog(QWidget* parent, const QString& folder);

  ProgramChooser chooseProgram_ = &CCalcOptionsDialog::ChooseWithOpenDialog;
  std::string requiredVersion_;
  QLineEdit* path_;
  QPushButton* browse_;
  QButtonGroup* converter_;
};

// The view's default font for new text boxes; it lives in the view, not in the settings.
class CFontOptionsDialog : public COptionsPage {
  Q_OBJECT

 public:
  explicit CFontOptionsDialog(CPDFView& view, QWidget* parent = nullptr);

 protected:
  void Load() override;
  bool Save() override;

 private:
  CPDFView& view_;
  QFontComboBox* face_;
  QComboBox* style_;
  QComboBox* size_;
  QCheckBox* locked_;
  int32_t shownSize_ = 10;
};

// "PrintAsImage" and "HonorDropColorFlag".
class CPrintOptionsDialog : public COptionsPage {
  Q_OBJECT

 public:
  explicit CPrintOptionsDialog(QWidget* parent = nullptr);

 protected:
  void Load() override;
  bool Save() override;

 private:
  QCheckBox* printAsImage_;
  QCheckBox* honorDropColor_;
};

// "TextAlign ExtendType" (one check box per bit 1, 2, 4, 8) and "TextAlign Characters" (1 to 10).
class CTextAlignOptionsDialog : public COptionsPage {
  Q_OBJECT

 public:
  explicit CTextAlignOptionsDialog(QWidget* parent = nullptr);

 protected:
  void Load() override;
  bool Save() override;

 private:
  QCheckBox* extend_[4];
  QSpinBox* characters_;
};

// How the PDF template draws the boxes: "FieldRenderType" (8107 to 8110), "FillFields", the colours
// "FillColor", "OutlineColor" and "TextColor", and "PenWidth".
class CDistillerOptionsDialog : public COptionsPage {
  Q_OBJECT

 public:
  explicit CDistillerOptionsDialog(QWidget* parent = nullptr);

 protected:
  void Load() override;
  bool Save() override;

 private:
  struct Swatch {
    std::string_view setting;
    QPushButton* button = nullptr;
    QColor color;
  };
  void ShowSwatch(Swatch& swatch);
  void ChooseColor(Swatch& swatch);

  QButtonGroup* style_;
  QCheckBox* fill_;
  Swatch swatches_[3];
  QDoubleSpinBox* penWidth_;
};

// The "Options" sheet. The frame re-reads the measurement settings and the print flags into the view
// once it closes; the font page sets the view's default font itself.
class COptionsPropSheet : public CTamPropSheet {
  Q_OBJECT

 public:
  // Page keys, which are also the pages' places in the sheet.
  enum PageKey {
    kGeneralPage = 0,
    kGridPage = 1,
    kCalcPage = 2,
    kFontPage = 3,
    kPrintPage = 4,
    kTextAlignPage = 5,
    kDistillerPage = 6,
  };

  // `startPage` is the place of the page shown first (a PageKey).
  COptionsPropSheet(CPDFView& view, int startPage, const AppConfig& config, QWidget* parent = nullptr);

 protected:
  void OnInitDialog() override;
  void OnFinish(bool changed) override;

 private:
  CPDFView& view_;
};

}  // namespace quadrata
