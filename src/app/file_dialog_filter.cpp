/*
 * Turns two paired "|"-separated lists, display names and extensions, into one Qt name filter and
 * a default suffix. It then uses that result two ways: an open dialog through QFileDialog's static
 * helper, and a save dialog built by hand so that the suffix can be set on it.
 */
#include "app/file_dialog_filter.h"

#include <QFileDialog>
#include <QStringList>
#include <algorithm>

namespace quadrata {

namespace {
QStringList SplitList(const QString& list) {
  return list.isEmpty() ? QStringList() : list.split(QLatin1Char('|'));
}
}  // namespace

FileDialogFilter BuildFileDialogFilter(const QString& names, const QString& extensions) {
  const QStringList nameList = SplitList(names);
  const QStringList extensionList = SplitList(extensions);
  // Pairing stops at the shorter list: names "Zip File|All Files" with extensions "zip" give only
  // "Zip File (*.zip)". An empty string splits to no entries, so either list empty gives an empty
  // filter.
  const qsizetype count = std::min(nameList.size(), extensionList.size());
  QStringList entries;
  for (qsizetype i = 0; i < count; ++i) {
    // The pattern is always "*." and the extension, so "*" makes "*.*", as the original's did.
    entries.append(QStringLiteral("%1 (*.%2)").arg(nameList[i], extensionList[i]));
  }
  FileDialogFilter result;
  // Qt separates filter entries with ";;", for example "Zip File (*.zip);;All Files (*.*)".
  result.filter = entries.join(QStringLiteral(";;"));
  // A first extension of "*" leaves the suffix empty, so a name typed without an extension gets
  // nothing appended rather than ".*".
  if (count > 0 && extensionList[0] != QLatin1String("*")) result.defaultSuffix = extensionList[0];
  return result;
}

QString AskOpenPath(QWidget* parent, const QString& title, const QString& names, const QString& extensions) {
  return QFileDialog::getOpenFileName(parent, title, QString(),
                                      BuildFileDialogFilter(names, extensions).filter);
}

QString AskSavePath(QWidget* parent, const QString& title, const QString& names, const QString& extensions,
                    const QString& base) {
  const FileDialogFilter filter = BuildFileDialogFilter(names, extensions);
  // The suggested file name joins `base` and the default suffix with a dot.
  QFileDialog dialog(parent, title, base + '.' + filter.defaultSuffix, filter.filter);
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix(filter.defaultSuffix);
  // Both a cancel and an accepted dialog that reports no file give an empty string.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return {};
  return dialog.selectedFiles().front();
}

}  // namespace quadrata
