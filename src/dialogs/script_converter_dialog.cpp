/*
 * Shows a form's Ruby calculations beside their JavaScript conversion without changing the form.
 * The constructor builds two read-only panes and runs Convert. Convert writes the converter's
 * input file, runs the converter, removes the file and reads the output script. The status label
 * and the copy button's enabled state report whether this worked.
 */
#include "dialogs/script_converter_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <vector>

#include "converter/script_converter.h"
#include "scripts/js/js_script.h"

namespace quadrata {

namespace {

QPlainTextEdit* CodePane(QWidget* parent, const char* name) {
  auto* pane = new QPlainTextEdit(parent);
  pane->setObjectName(QString::fromLatin1(name));
  pane->setReadOnly(true);
  pane->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Each pane uses the system's fixed-width font and does not wrap, so columns of code line up.
  pane->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  // The scripts indent with tabs; at four columns their depth still fits the pane.
  pane->setTabStopDistance(QFontMetricsF(pane->font()).horizontalAdvance(QLatin1Char(' ')) * 4);
  return pane;
}

// Scripts hold CR LF line ends; the panes show lines.
QString Shown(const std::string& latin1) {
  // The text is decoded as Latin-1, one character per byte.
  return QString::fromLatin1(latin1).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

}  // namespace

CScriptConverterDialog::CScriptConverterDialog(const FormDocument& doc, QWidget* parent)
    : CTamDialog(parent),
      ruby_(CodePane(this, "ruby")),
      javaScript_(CodePane(this, "javaScript")),
      status_(new QLabel(this)),
      copy_(new QPushButton(tr("&Copy JavaScript"), this)) {
  setWindowTitle(tr("Script Converter"));
  status_->setObjectName(QStringLiteral("status"));
  status_->setWordWrap(true);
  status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  copy_->setObjectName(QStringLiteral("copy"));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  buttons->addButton(copy_, QDialogButtonBox::ActionRole);
  // Close sends rejected, which closes the dialog.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(copy_, &QPushButton::clicked, this,
          [this] { QApplication::clipboard()->setText(javaScript_->toPlainText()); });

  auto* layout = new QGridLayout(this);
  layout->addWidget(new QLabel(tr("Ruby calculations"), this), 0, 0);
  layout->addWidget(new QLabel(tr("JavaScript"), this), 0, 1);
  layout->addWidget(ruby_, 1, 0);
  layout->addWidget(javaScript_, 1, 1);
  layout->addWidget(status_, 2, 0, 1, 2);
  layout->addWidget(buttons, 3, 0, 1, 2);
  layout->setRowStretch(1, 1);
  // Scripts are long and wide: the panes get room to read them in.
  ruby_->setMinimumSize(420, 420);
  javaScript_->setMinimumSize(520, 420);
  // Conversion runs before the dialog is shown, so Converted, JavaScript and Status hold the
  // result once the constructor returns.
  Convert(doc);
}

void CScriptConverterDialog::Convert(const FormDocument& doc) {
  ruby_->setPlainText(Shown(RubyCalculationsForConversion(doc)));
  ScriptConverter converter;
  // A first call with no buffer returns the size the path needs, and the second call writes the
  // path. Zero from either call means the input file could not be made.
  const size_t size = converter.CreateInputFile(doc, nullptr, 0);
  std::vector<char> path(size);
  if (size == 0 || converter.CreateInputFile(doc, path.data(), path.size()) == 0) {
    status_->setText(tr("The converter's input could not be written to the temporary folder."));
  } else {
    const int result = converter.OTConverter(path.data(), "", true, true, false);
    // The input file is removed right after the run, whatever the result.
    ScriptConverter::RemoveInputFile(path.data());
    std::vector<char> script(converter.GetOutputScript(nullptr, 0));
    // The output is also fetched in two calls. Success needs a zero result, a nonempty buffer and
    // a nonzero second read.
    if (result == 0 && !script.empty() && converter.GetOutputScript(script.data(), script.size()) > 0) {
      converted_ = true;
      javaScript_->setPlainText(Shown(script.data()));
      // The converted calculations follow the template's last calculations landmark: that is what the
      // designer wants to see first (a plain text pane scrolls by lines).
      const QTextBlock landmark =
          javaScript_->document()
              ->find(QString::fromLatin1(kJsCalculationsLandmark.data(), kJsCalculationsLandmark.size()),
                     javaScript_->document()->characterCount(), QTextDocument::FindBackward)
              .block();
      // When the landmark is missing, the block is invalid and the pane stays at the top.
      if (landmark.isValid()) javaScript_->verticalScrollBar()->setValue(landmark.blockNumber());
      status_->setText(tr("The calculations convert to JavaScript. The form is not changed."));
    } else {
      // The converter's own error is preferred; the generic text is used only when the converter
      // gives none.
      status_->setText(QString::fromLatin1(converter.LastError().empty()
                                               ? "The calculations could not be converted."
                                               : converter.LastError()));
    }
  }
  // converted_ starts false and is set only on success, so the copy button stays disabled after a
  // failed conversion.
  copy_->setEnabled(converted_);
}

QString CScriptConverterDialog::JavaScript() const { return javaScript_->toPlainText(); }
QString CScriptConverterDialog::Status() const { return status_->text(); }

}  // namespace quadrata
