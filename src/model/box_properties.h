#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "model/field.h"

namespace quadrata {

// What the property sheet does to copies of the selected boxes, without a widget in sight. The sheet
// edits copies only; the view swaps them in when the sheet finishes with changes.

using BoxCopies = std::vector<std::unique_ptr<Field>>;

// The font the copies share, part by part: a part on which they differ is left unset, so that applying
// the font page writes only what the designer chose. Barcodes have no font and take no part.
struct MergedFont {
  std::optional<std::string> face;
  std::optional<bool> bold;  // bold and italic differ or agree together, as one style
  std::optional<bool> italic;
  std::optional<int32_t> size;     // points
  std::optional<bool> fontLocked;  // text boxes only
  bool any = false;                // some copy has a font
};
MergedFont MergeFonts(const BoxCopies& copies);

// The font page's choice: each part that is set is written into every copy that has a font.
struct FontChoice {
  std::optional<std::string> face;
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<int32_t> size;
  std::optional<bool> fontLocked;
};
void ApplyFontChoice(BoxCopies& copies, const FontChoice& choice);

// The kinds the general page offers, in its order.
enum BoxKindChoice : int {
  kChoiceText = 0,
  kChoiceCode39 = 1,
  kChoicePdf417 = 2,
  kChoiceInt2of5 = 3,
  kChoiceQrCode = 4,
};
int KindChoiceOf(const Field& box);  // -1 for company identifiers
// The copy as a box of the chosen kind: the shared members (name, place, page, value, previous name)
// stay; a text box becoming a barcode loses its text properties, and the other way round.
std::unique_ptr<Field> WithKind(const Field& box, int choice);

// A left or centred text box takes no number formatting, and the filler may not turn it on: the same
// rule new boxes follow. True when this changed the box.
bool SettleNumberTraits(Text& text);

// The validation page's pattern or message with its numbers filled in: each "%d" takes the next of
// the two numbers (0 once they are used up) and "%%" gives "%". Every other "%" stays as written, so a
// pattern can never make the filling read more than it was given.
std::string FillNumbers(const std::string& format, int32_t first, int32_t second);

}  // namespace quadrata
