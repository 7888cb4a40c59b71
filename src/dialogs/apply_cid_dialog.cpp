/*
 * Edits or places company-identifier boxes. The constructor sets editing from whether the first
 * selected box is a CID, copies that box's values (or defaults for a new box) into shown_, and
 * loads the controls from them. Rectangles are stored in tenths of a point and shown in points.
 * accept writes the controls back. When editing, it clones every selected box, changes the CID
 * clones and replaces the selection in one step; otherwise it creates one box at the entered left
 * and top on the current page and records it for undo.
 */
#include "dialogs/apply_cid_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontComboBox>
#include <QFormLayout>
#include <QSpinBox>
#include <cstdlib>

#include "model/box_naming.h"
#include "model/box_properties.h"
#include "model/undo_stack.h"
#include "view/pdf_view.h"

namespace quadrata {
namespace {

// One decimal place matches the tenth-of-a-point units the dialog divides by 10 to show.
QDoubleSpinBox* Points(QWidget* parent, double value, const char* name) {
  auto* box = new QDoubleSpinBox(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setRange(0, 14400);
  box->setDecimals(1);
  box->setSuffix(QStringLiteral(" pt"));
  box->setValue(value);
  return box;
}

}  // namespace

// Only index 1 gives the version; every other index, including -1 for no selection, gives "cid".
const char* CApplyCIDDialog::IdentifierName(int choice) { return choice == 1 ? "ver" : "cid"; }

CApplyCIDDialog::CApplyCIDDialog(CPDFView& view, QWidget* parent)
    : CTamDialog(parent),
      view_(view),
      editing_(!view.Selection().empty() && AsCid(view.Selection().front())),
      identifier_(new QComboBox(this)),
      face_(new QFontComboBox(this)),
      size_(new QSpinBox(this)),
      bold_(new QCheckBox(tr("&Bold"), this)),
      italic_(new QCheckBox(tr("&Italic"), this)) {
  setWindowTitle(editing_ ? tr("Company Identifier Properties") : tr("Apply Company Identifier"));
  if (editing_) {
    shown_ = std::make_unique<CID>(*AsCid(view.Selection().front()));
  } else {
    shown_ = std::make_unique<CID>();
    // A new identifier box: one line of OCR-A at the top left of the page.
    shown_->cidRef = "cid";
    shown_->fontName = "OCR A Extended";
    shown_->fontSize = 10;
    // In tenths of a point, as {left, top, right, bottom}: 72 pt in from the left and down from
    // the top, 200 pt wide and 12 pt high.
    shown_->rect = {720, view.Geometry().PageHeight() - 720, 720 + 2000, view.Geometry().PageHeight() - 840};
  }
  const Rect r = NormalizedRect(shown_->rect);
  auto* form = new QFormLayout(this);
  identifier_->setObjectName(QStringLiteral("identifier"));
  identifier_->addItems({tr("Company identifier"), tr("Company identifier version")});
  // Shows the version only when cidRef contains "ver" but not "cid"; anything else, an empty ref
  // included, shows the company identifier.
  identifier_->setCurrentIndex(
      shown_->cidRef.find("cid") == std::string::npos && shown_->cidRef.find("ver") != std::string::npos ? 1
                                                                                                         : 0);
  face_->setCurrentFont(QFont(QString::fromLatin1(shown_->fontName)));
  // Puts the stored name itself in the edit field after the font has been chosen.
  face_->setEditText(QString::fromLatin1(shown_->fontName));
  size_->setRange(1, 144);
  // A stored size of 0 or below shows as 10.
  size_->setValue(shown_->fontSize > 0 ? shown_->fontSize : 10);
  size_->setSuffix(QStringLiteral(" pt"));
  bold_->setChecked(shown_->bold);
  italic_->setChecked(shown_->italic);
  justification_ = new QComboBox(this);
  justification_->addItems({tr("Left"), tr("Right"), tr("Centre")});
  // Stored values below 0 show as Left and values above 2 as Centre.
  justification_->setCurrentIndex(std::clamp(shown_->justification, 0, 2));
  rotation_ = new QComboBox(this);
  rotation_->setObjectName(QStringLiteral("rotation"));
  rotation_->addItems(
      {QStringLiteral("0"), QStringLiteral("90"), QStringLiteral("180"), QStringLiteral("270")});
  // Negative angles are made positive before dividing: -90 gives ((-90 % 360) + 360) % 360 = 270,
  // index 3, and 450 gives 90, index 1. Angles that are not whole quarter turns fall to the
  // quarter below.
  rotation_->setCurrentIndex(((shown_->rotate % 360 + 360) % 360) / 90);
  left_ = Points(this, r.left / 10.0, "left");
  top_ = Points(this, r.top / 10.0, "top");
  width_ = Points(this, (r.right - r.left) / 10.0, "width");
  height_ = Points(this, (r.top - r.bottom) / 10.0, "height");
  form->addRow(tr("&Shows:"), identifier_);
  form->addRow(tr("&Font:"), face_);
  form->addRow(tr("Si&ze:"), size_);
  form->addRow(QString(), bold_);
  form->addRow(QString(), italic_);
  form->addRow(tr("&Justification:"), justification_);
  form->addRow(tr("&Rotation:"), rotation_);
  // An edited box keeps its stored position, so only a new box asks for left and top; the hidden
  // spin boxes still exist for accept to read.
  if (!editing_) {
    form->addRow(tr("&Left:"), left_);
    form->addRow(tr("&Top:"), top_);
  } else {
    left_->hide();
    top_->hide();
  }
  form->addRow(tr("&Width:"), width_);
  form->addRow(tr("&Height:"), height_);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  form->addRow(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &CApplyCIDDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  // A quarter turn swaps width and height, so that the box turns on the page.
  connect(rotation_, &QComboBox::currentIndexChanged, this, [this](int index) {
    // Compares the parity of the new index with that of the current rotate, so sizes swap only
    // between upright and sideways: 0→180 keeps them, 90→180 swaps them. Storing rotate afterwards
    // makes the next change compare against this one.
    if ((index % 2) != (((shown_->rotate % 360 + 360) % 360) / 90 % 2)) {
      const double width = width_->value();
      width_->setValue(height_->value());
      height_->setValue(width);
    }
    shown_->rotate = static_cast<int16_t>(index * 90);
  });
}

void CApplyCIDDialog::accept() {
  // Points are rounded to tenths (12.34 pt gives 123). The normalised left and top are kept, so
  // the right edge is left + width and the bottom is top - height.
  auto apply = [this](CID& cid) {
    cid.cidRef = IdentifierName(identifier_->currentIndex());
    cid.fontName = face_->currentText().toLatin1().toStdString();
    cid.fontSize = size_->value();
    cid.bold = bold_->isChecked();
    cid.italic = italic_->isChecked();
    cid.justification = justification_->currentIndex();
    cid.rotate = static_cast<int16_t>(rotation_->currentIndex() * 90);
    const Rect r = NormalizedRect(cid.rect);
    const int32_t width = static_cast<int32_t>(width_->value() * 10 + 0.5);
    const int32_t height = static_cast<int32_t>(height_->value() * 10 + 0.5);
    cid.rect = {r.left, r.top, r.left + width, r.top - height};
  };
  if (editing_) {
    BoxCopies copies;
    // Every selected box is cloned, CID or not, and only the CID clones are changed, so the
    // replacement covers the whole selection as one edit.
    for (const Field* box : view_.Selection()) {
      copies.push_back(box->Clone());
      if (CID* cid = AsCid(copies.back().get())) apply(*cid);
    }
    view_.ReplaceSelectionWith(std::move(copies));
  } else if (view_.CanEdit()) {
    CID values(*shown_);
    const int32_t left = static_cast<int32_t>(left_->value() * 10 + 0.5);
    const int32_t top = static_cast<int32_t>(top_->value() * 10 + 0.5);
    // A zero-size rectangle at the entered corner; apply then sets its right and bottom from the
    // width and height.
    values.rect = {left, top, left, top};
    apply(values);
    // Only a box that was actually created is pushed for undo and selected.
    if (Field* box = AddCidBox(view_.Document(), view_.CurrentPage(), values)) {
      view_.PushUndo(kUndoCreated, {box});
      view_.Select(box, true);
    }
  }
  CTamDialog::accept();
}

}  // namespace quadrata
