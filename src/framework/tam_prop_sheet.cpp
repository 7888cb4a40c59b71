/*
 * Gathers pages into a tab widget above OK, Cancel and Apply buttons. An edit on any page,
 * reported by its Changed signal, sets the sheet's changed flag and enables Apply. ApplyAll runs
 * OnApply on each enabled tab in creation order, stops at the first refusal, and otherwise
 * disables Apply again. OK closes only when ApplyAll succeeds, and every close passes through
 * done, which tells OnFinish whether a successful apply followed a change.
 */
#include "framework/tam_prop_sheet.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quadrata {

CTamPropPage::CTamPropPage(const QString& title, QWidget* parent) : QWidget(parent), title_(title) {}

void CTamPropPage::SetModified(bool modified) {
  modified_ = modified;
  if (modified) emit Changed();
}

CTamPropSheet::CTamPropSheet(const QString& title, QWidget* parent)
    : CTamDialog(parent),
      tabs_(new QTabWidget(this)),
      buttons_(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel | QDialogButtonBox::Apply,
                                    this)) {
  setWindowTitle(title);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(tabs_);
  layout->addWidget(buttons_);
  buttons_->button(QDialogButtonBox::Apply)->setEnabled(false);
  connect(buttons_, &QDialogButtonBox::accepted, this, [this] {
    if (ApplyAll()) accept();
  });
  connect(buttons_, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // Apply ignores the result: a refusal has already switched to the refusing page, and the dialog
  // stays open either way.
  connect(buttons_->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, [this] { ApplyAll(); });
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int index) {
    if (CTamPropPage* page = PageAt(index)) page->OnSetActive();
  });
}

void CTamPropSheet::AddPage(int key, CTamPropPage* page) {
  pages_.push_back(page);
  byKey_[key] = page;
  tabs_->addTab(page, page->Title());
  connect(page, &CTamPropPage::Changed, this, [this] {
    changed_ = true;
    buttons_->button(QDialogButtonBox::Apply)->setEnabled(true);
  });
}

CTamPropPage* CTamPropSheet::Page(int key) const {
  auto found = byKey_.find(key);
  return found == byKey_.end() ? nullptr : found->second;
}

CTamPropPage* CTamPropSheet::PageAt(int index) const {
  // Indexes outside 0..PageCount()-1, including the -1 that an empty tab widget reports as
  // current, give null.
  return index >= 0 && index < PageCount() ? pages_[static_cast<size_t>(index)] : nullptr;
}

int CTamPropSheet::ActiveIndex() const { return tabs_->currentIndex(); }

void CTamPropSheet::SetPageActive(int key, bool active) {
  if (CTamPropPage* page = Page(key)) tabs_->setTabEnabled(tabs_->indexOf(page), active);
}

bool CTamPropSheet::IsPageActive(const CTamPropPage* page) const {
  return tabs_->isTabEnabled(tabs_->indexOf(const_cast<CTamPropPage*>(page)));
}

bool CTamPropSheet::ApplyAll() {
  for (int i = 0; i < PageCount(); ++i) {
    CTamPropPage* page = pages_[static_cast<size_t>(i)];
    // Disabled tabs are neither applied nor cleared of their modified flag.
    if (!IsPageActive(page)) continue;
    if (!page->OnApply()) {
      tabs_->setCurrentIndex(i);
      return false;
    }
    page->SetModified(false);
  }
  // applied_ only ever turns on, so it stays true once any full apply follows a change, even if a
  // later Cancel closes the sheet.
  applied_ = applied_ || changed_;
  buttons_->button(QDialogButtonBox::Apply)->setEnabled(false);
  return true;
}

void CTamPropSheet::OnInitDialog() {
  // Changing the tab activates the start page through currentChanged; otherwise it is done here.
  if (startPage_ >= 0 && startPage_ < PageCount() && startPage_ != tabs_->currentIndex())
    tabs_->setCurrentIndex(startPage_);
  else if (CTamPropPage* page = PageAt(tabs_->currentIndex()))
    page->OnSetActive();
}

void CTamPropSheet::done(int result) {
  // OnFinish runs before the base closes the dialog, whether the end came from OK, Cancel or
  // anything else that calls done.
  OnFinish(applied_);
  CTamDialog::done(result);
}

}  // namespace quadrata
