/*
 * Lets the user pick two form files through the chooseFile callback, loads each file's box names
 * and references with LoadFormBoxes, and lists the names that CompareBoxSets reports under
 * "Deleted" and "Added". Each Side holds one file's indexes, whether it loaded and the label that
 * shows its file name. After every change ShowState runs again, so Compare is enabled only once
 * both sides have loaded, and Copy and the list only once there is a result. The button box's
 * Cancel signal goes to StartOver, which clears both sides and the result but leaves the dialog
 * open.
 */
#include "dialogs/box_compare_dialog.h"

#include <QApplication>
#include <QClipboard>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include "document/previous_version.h"

namespace quadrata {
namespace {
// Shown on a side's label before a file loads, after a failed load and after StartOver.
const QString kNoFile = QStringLiteral("No file chosen");
}

CBoxCompareDialog::CBoxCompareDialog(PdfEngine& pdf, std::function<QString()> chooseFile, QWidget* parent)
    : CTamDialog(parent),
      pdf_(pdf),
      chooseFile_(std::move(chooseFile)),
      list_(new QTreeWidget(this)),
      compare_(new QPushButton(tr("Co&mpare"), this)),
      copy_(new QPushButton(tr("&Copy"), this)) {
  setWindowTitle(tr("Compare Boxes"));
  auto* grid = new QGridLayout(this);
  auto* chooseFirst = new QPushButton(tr("&Current Form..."), this);
  auto* chooseSecond = new QPushButton(tr("&Previous Form..."), this);
  chooseFirst->setObjectName(QStringLiteral("chooseFirst"));
  chooseSecond->setObjectName(QStringLiteral("chooseSecond"));
  compare_->setObjectName(QStringLiteral("compare"));
  copy_->setObjectName(QStringLiteral("copy"));
  first_.label = new QLabel(kNoFile, this);
  second_.label = new QLabel(kNoFile, this);
  first_.label->setObjectName(QStringLiteral("firstFile"));
  second_.label->setObjectName(QStringLiteral("secondFile"));
  grid->addWidget(chooseFirst, 0, 0);
  grid->addWidget(first_.label, 0, 1);
  grid->addWidget(chooseSecond, 1, 0);
  grid->addWidget(second_.label, 1, 1);
  list_->setHeaderLabels({tr("Deleted"), tr("Added")});
  list_->setRootIsDecorated(false);
  list_->header()->setSectionResizeMode(QHeaderView::Stretch);
  grid->addWidget(list_, 2, 0, 1, 2);
  grid->setRowStretch(2, 1);
  grid->setColumnStretch(1, 1);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->addButton(compare_, QDialogButtonBox::ActionRole);
  buttons->addButton(copy_, QDialogButtonBox::ActionRole);
  grid->addWidget(buttons, 3, 0, 1, 2);
  // The lambdas pass the member Side by reference, so Choose fills first_ or second_ in place.
  connect(chooseFirst, &QPushButton::clicked, this, [this] { Choose(first_); });
  connect(chooseSecond, &QPushButton::clicked, this, [this] { Choose(second_); });
  connect(compare_, &QPushButton::clicked, this, &CBoxCompareDialog::Compare);
  connect(copy_, &QPushButton::clicked, this, &CBoxCompareDialog::CopyResult);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  // Routing rejected to StartOver keeps the Cancel button from closing the dialog. Escape goes
  // through QDialog::reject directly, so it still closes.
  connect(buttons, &QDialogButtonBox::rejected, this, &CBoxCompareDialog::StartOver);
  // The first size is the least it may shrink to; the list, labels and buttons follow its edges.
  setMinimumSize(sizeHint());
  ShowState();
}

void CBoxCompareDialog::Choose(Side& side) {
  const QString path = chooseFile_();
  // An empty path means the chooser was cancelled, and the side keeps its earlier file and state.
  if (path.isEmpty()) return;
  // When the load fails, loaded is false and the label goes back to kNoFile. result_ from an
  // earlier comparison stays as it was.
  side.loaded = LoadFormBoxes(path.toStdString(), side.names, side.references, pdf_);
  side.label->setText(side.loaded ? QFileInfo(path).fileName() : kNoFile);
  ShowState();
}

void CBoxCompareDialog::Compare() {
  // This guard repeats the button's enabled state, so a direct call cannot compare half-loaded
  // sides.
  if (!first_.loaded || !second_.loaded) return;
  result_ = CompareBoxSets(first_.names, second_.names);
  list_->clear();
  // Each row fills one column and leaves the other empty. Deleted names come first, then added
  // ones, each in the order the result holds them.
  if (auto deleted = result_.find("Deleted"); deleted != result_.end())
    for (const std::string& name : deleted->second)
      new QTreeWidgetItem(list_, {QString::fromLatin1(name), QString()});
  if (auto added = result_.find("Added"); added != result_.end())
    for (const std::string& name : added->second)
      new QTreeWidgetItem(list_, {QString(), QString::fromLatin1(name)});
  ShowState();
}

void CBoxCompareDialog::CopyResult() {
  // There is nothing to copy before a comparison or after StartOver.
  if (result_.empty()) return;
  QApplication::clipboard()->setText(QString::fromLatin1(ComparisonCopyText(result_)));
}

void CBoxCompareDialog::StartOver() {
  // Only the label pointer is carried over, because the labels are widgets made once in the
  // constructor; the indexes and the loaded flag start fresh.
  first_ = Side{{}, {}, false, first_.label};
  second_ = Side{{}, {}, false, second_.label};
  first_.label->setText(kNoFile);
  second_.label->setText(kNoFile);
  result_.clear();
  list_->clear();
  ShowState();
}

void CBoxCompareDialog::ShowState() {
  compare_->setEnabled(first_.loaded && second_.loaded);
  copy_->setEnabled(!result_.empty());
  list_->setEnabled(!result_.empty());
}

}  // namespace quadrata
