/*
 * Checks and resolves what the user types into the find-box and go-to-page dialogs, then moves the
 * view. The find dialog enables OK only while FindTextAcceptable matches the form's naming style,
 * which is read once at construction, and on accept it looks up the normalized name in the
 * document. The go-to-page dialog checks its entry with PageFromEntry only when accepted. Both
 * clear the selection before moving and stay open on failure.
 */
#include "dialogs/find_dialogs.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <regex>

#include "model/box_naming.h"
#include "model/prompter.h"
#include "view/pdf_view.h"

namespace quadrata {

bool FindTextAcceptable(const std::string& text, bool newNames) {
  // Matching covers the whole text: with newNames, "box3_12" and "3_12" pass but "box12" fails;
  // without it, "12" passes and "3_12" fails.
  static const std::regex simple("^(box)?[0-9]+$");
  static const std::regex qualified("^(box)?[0-9]+_[0-9]+$");
  return std::regex_match(text, newNames ? qualified : simple);
}

std::string FindBoxName(const std::string& text) {
  // The prefix test is rfind at position 0, so "12" and "box12" both become "box12".
  return "box" + (text.rfind("box", 0) == 0 ? text.substr(3) : text);
}

std::optional<int> PageFromEntry(const std::string& text, int pageCount) {
  // A limit of five digits keeps stoi within int range, and the digit-only test rejects signs,
  // spaces and empty text before stoi could throw.
  if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  const int page = std::stoi(text);
  // A page count of zero accepts nothing; "007" on a five-page form gives page 7.
  if (page < 1 || page > pageCount) return std::nullopt;
  return page;
}

CFindBoxDialog::CFindBoxDialog(CPDFView& view, QWidget* parent)
    : CTamDialog(parent),
      view_(view),
      newNames_(UsesNewNames(view.Document())),
      text_(new QLineEdit(this)),
      status_(new QLabel(this)) {
  setWindowTitle(tr("Find Box"));
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  text_->setObjectName(QStringLiteral("boxNumber"));
  text_->setPlaceholderText(newNames_ ? QStringLiteral("box1_1") : QStringLiteral("box1"));
  form->addRow(tr("Box &number:"), text_);
  layout->addLayout(form);
  status_->setObjectName(QStringLiteral("status"));
  layout->addWidget(status_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  ok_ = buttons->button(QDialogButtonBox::Ok);
  ok_->setEnabled(false);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &CFindBoxDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Editing clears an earlier "Not Found!" and enables OK only for text that matches the form's
  // pattern.
  connect(text_, &QLineEdit::textChanged, this, [this](const QString& text) {
    status_->clear();
    ok_->setEnabled(FindTextAcceptable(text.toStdString(), newNames_));
  });
}

void CFindBoxDialog::accept() {
  const std::string text = text_->text().toStdString();
  // The text is checked again here, so text that OK would refuse never reaches the lookup.
  if (!FindTextAcceptable(text, newNames_)) return;
  Field* box = view_.Document().FindBox(FindBoxName(text));
  if (!box) {
    status_->setText(QStringLiteral("Not Found!"));
    return;
  }
  view_.ClearSelection();
  // The view moves to the box's page before it selects and scrolls, so both happen where the box
  // lies.
  if (box->page != view_.CurrentPage()) view_.GoToPage(box->page);
  view_.Select(box, true);
  view_.ScrollBoxIntoView(*box);
  CTamDialog::accept();
}

CGotoPageDialog::CGotoPageDialog(CPDFView& view, QWidget* parent)
    : CTamDialog(parent), view_(view), page_(new QLineEdit(this)) {
  setWindowTitle(tr("Go to Page"));
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Page Range (1 to %1)").arg(view.PageCount()), this));
  page_->setObjectName(QStringLiteral("page"));
  // This matches the five-digit limit in PageFromEntry.
  page_->setMaxLength(5);
  layout->addWidget(page_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &CGotoPageDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void CGotoPageDialog::accept() {
  const std::optional<int> page = PageFromEntry(page_->text().trimmed().toStdString(), view_.PageCount());
  if (!page) {
    CurrentPrompter().Show("The page you selected is out of range.", "Warning");
    return;
  }
  view_.ClearSelection();
  view_.GoToPage(*page);
  CTamDialog::accept();
}

}  // namespace quadrata
