/*
 * Keeps the status bar's parts as labels. Part 0 is an ordinary, stretching widget on the left,
 * and the others are permanent widgets on the right with minimum widths. SetParts replaces every
 * label, so texts set earlier are lost. SetText ignores an index out of range, and Text gives an
 * empty string for one.
 */
#include "framework/tam_status_wnd.h"

#include <QLabel>

namespace quadrata {

CTamStatusWnd::CTamStatusWnd(QWidget* parent) : QStatusBar(parent) { SetParts({}); }

void CTamStatusWnd::SetParts(const std::vector<int>& widths) {
  for (QLabel* part : parts_) {
    removeWidget(part);
    delete part;
  }
  parts_.clear();
  auto* first = new QLabel(this);
  first->setObjectName(QStringLiteral("statusPart0"));
  addWidget(first, 1);
  parts_.push_back(first);
  for (size_t i = 0; i < widths.size(); ++i) {
    auto* part = new QLabel(this);
    part->setObjectName(QStringLiteral("statusPart%1").arg(i + 1));
    part->setMinimumWidth(widths[i]);
    part->setAlignment(Qt::AlignCenter);
    addPermanentWidget(part);
    parts_.push_back(part);
  }
}

void CTamStatusWnd::SetText(int part, const QString& text) {
  if (part >= 0 && part < PartCount()) parts_[static_cast<size_t>(part)]->setText(text);
}

QString CTamStatusWnd::Text(int part) const {
  return part >= 0 && part < PartCount() ? parts_[static_cast<size_t>(part)]->text() : QString();
}

}  // namespace quadrata
