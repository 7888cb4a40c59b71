/*
 * Shows a fixed About box: the program icon at 64×64 beside a word-wrapped rich-text description,
 * with one OK button that accepts.
 */
#include "dialogs/about_dialog.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QVBoxLayout>

namespace quadrata {

CAboutDialog::CAboutDialog(QWidget* parent) : CTamDialog(parent) {
  setWindowTitle(tr("About Quadrata"));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout();
  auto* icon = new QLabel(this);
  icon->setPixmap(QIcon(QStringLiteral(":/icons/quadrata.svg")).pixmap(64, 64));
  row->addWidget(icon, 0, Qt::AlignTop);
  // The heading and the description form one translatable string; the minimum width keeps the
  // wrapped text from collapsing into a narrow column.
  auto* text = new QLabel(tr("<h3>Quadrata 7.01</h3>"
                             "<p>The designer of fill-in PDF forms: boxes, their properties and their "
                             "calculations, saved as form files for the forms-filling product.</p>"),
                          this);
  text->setWordWrap(true);
  text->setMinimumWidth(320);
  // Stretch factor 1 gives the text all the extra width, and the icon keeps its size.
  row->addWidget(text, 1);
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  layout->addWidget(buttons);
  connect(buttons, &QDialogButtonBox::accepted, this, &CAboutDialog::accept);
}

}  // namespace quadrata
