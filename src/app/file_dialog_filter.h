#pragma once

#include <QString>

class QWidget;

namespace quadrata {

// What an open or save dialog is given: the Qt name filter and the extension added to a name typed
// without one ("" for none).
struct FileDialogFilter {
  QString filter;
  QString defaultSuffix;
};

// Builds the filter from display names and extensions, each a "|"-separated list with one entry per
// file type ("Zip File|All Files" and "zip|*"), paired in order; extra entries of the longer list are
// dropped. The default suffix is the first extension.
FileDialogFilter BuildFileDialogFilter(const QString& names, const QString& extensions);

// A file to open, through a dialog filtered as `names` / `extensions` ("Zip File|Form File", "zip|form");
// empty when cancelled.
QString AskOpenPath(QWidget* parent, const QString& title, const QString& names, const QString& extensions);

// A file to save, suggested as `base` with the first extension, which a name typed without one gets.
QString AskSavePath(QWidget* parent, const QString& title, const QString& names, const QString& extensions,
                    const QString& base);

}  // namespace quadrata
