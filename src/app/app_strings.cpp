/*
 * Looks up numbered texts in a strings.ini resource that is parsed once, on the first call; a
 * resource that cannot be opened leaves the table empty.
 */
#include "app/app_strings.h"

#include <QFile>

#include "base/ini_file.h"

namespace quadrata {

QString LoadResourceString(int id) {
  static const IniFile table = [] {
    QFile file(QStringLiteral(":/strings.ini"));
    IniFile ini;
    if (file.open(QIODevice::ReadOnly)) ini.Parse(file.readAll().toStdString());
    return ini;
  }();
  return QString::fromLatin1(table.Get("Strings", std::to_string(id)));
}

}  // namespace quadrata
