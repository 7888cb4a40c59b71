#pragma once

#include <QString>

namespace quadrata {

// The designer's string table: the text of resource number id, empty when there is none.
QString LoadResourceString(int id);

inline constexpr int kBoxClipboardFormatString = 3041;

}  // namespace quadrata
