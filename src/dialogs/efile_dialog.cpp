/*
 * Edits two strings of the FormDocument, the e-file address and the form version, in line edits
 * limited to 255 characters. OnInitDialog fills them from the document. accept writes back only
 * the values that differ and marks the document dirty once, and only when something changed.
 */
#include "dialogs/efile_dialog.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>

namespace quadrata {
namespace {
constexpr int kFieldLength = 255;
}

CEFileDialog::CEFileDialog(FormDocument& doc, QWidget* parent)
    : CTamDialog(parent), doc_(doc), address_(new QLineEdit(this)), version_(new QLineEdit(this)) {
  setWindowTitle(tr("E-File"));
  address_->setMaxLength(kFieldLength);
  version_->setMaxLength(kFieldLength);
  address_->setMinimumWidth(360);
  auto* form = new QFormLayout(this);
  form->addRow(tr("E-file &address:"), address_);
  form->addRow(tr("Form &version:"), version_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  form->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &CEFileDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &CEFileDialog::reject);
}

void CEFileDialog::OnInitDialog() {
  // The document keeps these as byte strings, which are read as Latin-1 for display.
  address_->setText(QString::fromLatin1(doc_.efileUrl));
  version_->setText(QString::fromLatin1(doc_.formVersion));
  address_->setFocus();
}

void CEFileDialog::accept() {
  // toLatin1 turns characters outside Latin-1 into '?', so such text is stored that way.
  const std::string address = address_->text().toLatin1().toStdString();
  const std::string version = version_->text().toLatin1().toStdString();
  // If OK is pressed with no edits, the document is not marked dirty.
  bool changed = false;
  if (address != doc_.efileUrl) {
    doc_.efileUrl = address;
    changed = true;
  }
  if (version != doc_.formVersion) {
    doc_.formVersion = version;
    changed = true;
  }
  if (changed) doc_.MarkDirty();
  CTamDialog::accept();
}

}  // namespace quadrata
