#pragma once

#include <QIcon>

namespace quadrata {

// The icon of a command: the theme's icon of that name, else one drawn from the command's text (its
// first letters on a tile), so that no button is ever blank.
QIcon CommandIcon(const char* themeName, const QString& text);

// Makes Breeze the icon theme when the desktop names none, so the designer looks the same everywhere.
void ChooseIconTheme();

}  // namespace quadrata
